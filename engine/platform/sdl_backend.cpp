#include <SDL.h>
#include <SDL_image.h>

#include <cstddef>
#include <cstring>

#include "engine/draw/camera2d.hpp"
#include "engine/platform/backend.hpp"

namespace vw {

static_assert(sizeof(Vertex) == sizeof(SDL_Vertex));
static_assert(offsetof(Vertex, r) == offsetof(SDL_Vertex, color));
static_assert(offsetof(Vertex, u) == offsetof(SDL_Vertex, tex_coord));

namespace {
constexpr int CANVAS_W = static_cast<int>(Camera2D::CANVAS_W);
constexpr int CANVAS_H = static_cast<int>(Camera2D::CANVAS_H);

SDL_BlendMode to_sdl(Blend b) {
    return b == Blend::Add      ? SDL_BLENDMODE_ADD
           : b == Blend::Opaque ? SDL_BLENDMODE_NONE
                                : SDL_BLENDMODE_BLEND;
}

class SdlBackend final : public Backend {
  public:
    bool open(const WindowOptions& opts, std::string& error);
    ~SdlBackend() override;

    bool headless() const override { return false; }
    bool poll(std::vector<InputEvent>& out) override;
    void present(const RenderQueue& queue) override;
    double now() override {
        return static_cast<double>(SDL_GetPerformanceCounter()) /
               static_cast<double>(SDL_GetPerformanceFrequency());
    }
    bool save_screenshot(const std::string& path, std::string& error) override;
    void pace(double frame_start) override;
    bool screenshot_result(std::string& error) const override {
        error = shot_error_;
        return shot_ok_;
    }

  private:
    SDL_Texture* upload(TextureData* tex);
    void set_sampling(TextureData& data, SDL_Texture* tex, bool nearest);
    void write_screenshot();
    void push_touch(std::vector<InputEvent>& out, InputEvent::Type type, float x, float y);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::string shot_path_;
    std::string shot_error_;
    bool shot_ok_ = false;
    std::vector<int> batch_;
    double frame_period_ = 0.0; // 0: uncapped
};

// With no display to reach, SDL picks its offscreen driver by itself and the game would run
// unseen until killed. A driver the user names is obeyed, whatever it shows.
constexpr const char* NO_DISPLAY = "no display to show it on (DISPLAY and WAYLAND_DISPLAY reach "
                                   "none); run with --headless, or name a driver in "
                                   "SDL_VIDEODRIVER";

bool video_driver_named() {
    const char* named = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return named && *named;
}

// Looked at before SDL starts, so that its probing says nothing of its own.
bool no_display_set() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    auto unset = [](const char* name) {
        const char* v = SDL_getenv(name);
        return !(v && *v);
    };
    return unset("DISPLAY") && unset("WAYLAND_DISPLAY");
#else
    return false;
#endif
}

bool SdlBackend::open(const WindowOptions& opts, std::string& error) {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // SDL's software renderer would otherwise present through OpenGL on x11 at a heavy cost.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!video_driver_named() && no_display_set()) {
        error = NO_DISPLAY;
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        return false;
    }
    if (!video_driver_named() && std::strcmp(SDL_GetCurrentVideoDriver(), "offscreen") == 0) {
        error = NO_DISPLAY;
        return false;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (opts.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(opts.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               CANVAS_W, CANVAS_H, flags);
    if (!window_) {
        error = SDL_GetError();
        return false;
    }
    if (!opts.icon_path.empty())
        if (SDL_Surface* icon = IMG_Load(opts.icon_path.c_str())) {
            SDL_SetWindowIcon(window_, icon);
            SDL_FreeSurface(icon);
        }
    Uint32 rflags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
    if (opts.vsync) rflags |= SDL_RENDERER_PRESENTVSYNC;
    renderer_ = SDL_CreateRenderer(window_, -1, rflags);
    if (!renderer_) {
        rflags = SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE;
        renderer_ = SDL_CreateRenderer(window_, -1, rflags);
    }
    if (!renderer_) {
        error = SDL_GetError();
        return false;
    }
    // Letterboxing and the mapping of touches back to the canvas both come from this.
    if (SDL_RenderSetLogicalSize(renderer_, CANVAS_W, CANVAS_H) != 0) {
        error = std::string("cannot letterbox the canvas: ") + SDL_GetError();
        return false;
    }
    batch_.reserve(1 << 14);
    if (opts.vsync) {
        SDL_DisplayMode mode{};
        int hz = SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0
                     ? mode.refresh_rate
                     : 60;
        frame_period_ = 1.0 / hz;
    }
    return true;
}

SdlBackend::~SdlBackend() {
    if (renderer_) {
        SDL_DestroyRenderer(renderer_);
        ++renderer_generation();
    }
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlBackend::push_touch(std::vector<InputEvent>& out, InputEvent::Type type, float x, float y) {
    out.push_back({type, {x, y}, false});
}

bool SdlBackend::poll(std::vector<InputEvent>& out) {
    SDL_Event e;
    bool running = true;
    int w = 0, h = 0;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            running = false;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                push_touch(out, InputEvent::Type::TouchDown, static_cast<float>(e.button.x),
                           static_cast<float>(e.button.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                push_touch(out, InputEvent::Type::TouchUp, static_cast<float>(e.button.x),
                           static_cast<float>(e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                push_touch(out, InputEvent::Type::Motion, static_cast<float>(e.motion.x),
                           static_cast<float>(e.motion.y));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // Finger positions are normalised to the window; map them through the letterbox.
            SDL_GetWindowSize(window_, &w, &h);
            float lx = 0, ly = 0;
            SDL_RenderWindowToLogical(renderer_, static_cast<int>(e.tfinger.x * w),
                                      static_cast<int>(e.tfinger.y * h), &lx, &ly);
            auto type = e.type == SDL_FINGERDOWN ? InputEvent::Type::TouchDown
                        : e.type == SDL_FINGERUP ? InputEvent::Type::TouchUp
                                                 : InputEvent::Type::Motion;
            push_touch(out, type, lx, ly);
            break;
        }
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_SPACE && !e.key.repeat)
                push_touch(out, InputEvent::Type::TouchDown, CANVAS_W / 2.0f, CANVAS_H / 2.0f);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                out.push_back({InputEvent::Type::FocusLost, {}, false});
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                out.push_back({InputEvent::Type::FocusGained, {}, false});
            break;
        default:
            break;
        }
    }
    return running;
}

SDL_Texture* SdlBackend::upload(TextureData* tex) {
    if (tex->gpu && tex->gpu_generation == renderer_generation()) return tex->gpu;
    if (!tex->surface) return nullptr;
    // A failed upload keeps the pixels and is tried again next frame; the batch draws untextured.
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, tex->surface);
    if (!t) return nullptr;
    SDL_FreeSurface(tex->surface);
    tex->surface = nullptr;
    tex->gpu = t;
    tex->gpu_generation = renderer_generation();
    return t;
}

// Filtering costs the software rasterizer most of a full-screen pass; a texture drawn one texel
// to one pixel looks the same without it. Changed only when it differs from the last frame's.
void SdlBackend::set_sampling(TextureData& data, SDL_Texture* tex, bool nearest) {
    if (data.gpu_nearest == nearest) return;
    if (SDL_SetTextureScaleMode(tex, nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear) == 0)
        data.gpu_nearest = nearest;
}

void SdlBackend::present(const RenderQueue& q) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    // Letterbox bars stay black; the canvas shows the clear colour unless a picture hides it.
    if (!q.canvas_covered()) {
        const Color& c = q.clear_color;
        SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(c.r * 255),
                               static_cast<Uint8>(c.g * 255), static_cast<Uint8>(c.b * 255), 255);
        SDL_Rect canvas{0, 0, CANVAS_W, CANVAS_H};
        SDL_RenderFillRect(renderer_, &canvas);
    }
    float sx = 0, sy = 0;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    bool one_to_one = sx == 1.0f && sy == 1.0f;
    const auto* verts = reinterpret_cast<const SDL_Vertex*>(q.vertices().data());
    auto nverts = static_cast<int>(q.vertices().size());
    const auto& cmds = q.commands();
    const auto& idx = q.indices();
    // Consecutive commands with the same texture, blend and sampling go out as one geometry call.
    for (size_t i = 0; i < cmds.size();) {
        size_t j = i;
        batch_.clear();
        while (j < cmds.size() && cmds[j].texture == cmds[i].texture &&
               cmds[j].blend == cmds[i].blend && cmds[j].unscaled == cmds[i].unscaled) {
            batch_.insert(batch_.end(), idx.begin() + cmds[j].first_index,
                          idx.begin() + cmds[j].first_index + cmds[j].index_count);
            ++j;
        }
        SDL_Texture* tex = cmds[i].texture ? upload(cmds[i].texture) : nullptr;
        if (tex) {
            SDL_SetTextureBlendMode(tex, to_sdl(cmds[i].blend));
            set_sampling(*cmds[i].texture, tex, one_to_one && cmds[i].unscaled);
        }
        SDL_RenderGeometry(renderer_, tex, verts, nverts, batch_.data(),
                           static_cast<int>(batch_.size()));
        i = j;
    }
    if (!shot_path_.empty()) write_screenshot();
    SDL_RenderPresent(renderer_);
}

// Some renderers (software, virtual displays) ignore vsync; the cap keeps them from spinning.
void SdlBackend::pace(double frame_start) {
    if (frame_period_ <= 0.0) return;
    double left = frame_period_ - (now() - frame_start);
    if (left > 0.001) SDL_Delay(static_cast<Uint32>(left * 1000.0));
}

// Read back before the present, while the back buffer still holds the frame.
void SdlBackend::write_screenshot() {
    std::string path;
    shot_path_.swap(path);
    int w = 0, h = 0;
    SDL_Surface* s = SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && w > 0 && h > 0
                         ? make_rgba_surface(w, h)
                         : nullptr;
    if (!s) {
        shot_ok_ = false;
        shot_error_ = std::string("cannot read the frame back: ") + SDL_GetError();
        return;
    }
    SDL_RenderSetLogicalSize(renderer_, 0, 0);
    int rc = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch);
    SDL_RenderSetLogicalSize(renderer_, CANVAS_W, CANVAS_H);
    if (rc == 0) rc = IMG_SavePNG(s, path.c_str());
    shot_ok_ = rc == 0;
    shot_error_ = shot_ok_ ? "" : SDL_GetError();
    SDL_FreeSurface(s);
}

bool SdlBackend::save_screenshot(const std::string& path, std::string& error) {
    shot_path_ = path;
    error = "no frame was presented";
    return true;
}
} // namespace

std::unique_ptr<Backend> make_sdl_backend(const WindowOptions& opts, std::string& error) {
    auto b = std::make_unique<SdlBackend>();
    if (!b->open(opts, error)) return nullptr;
    return b;
}

} // namespace vw
