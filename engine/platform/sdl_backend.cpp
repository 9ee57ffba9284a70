#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>

#include "engine/draw/camera2d.hpp"
#include "engine/draw/scene_fade.hpp"
#include "engine/platform/backend.hpp"
#include "engine/platform/sdl_events.hpp"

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
    bool made_here(const TextureData& tex) const {
        return !tex.gpu_renderer.owner_before(life_) && !life_.owner_before(tex.gpu_renderer);
    }
    SDL_Texture* upload(TextureData* tex);
    void set_sampling(TextureData& data, SDL_Texture* tex, bool nearest);
    void write_screenshot();
    void update_mapping();
    bool fills_output() const {
        const Letterbox& b = mapping_.box;
        return b.x == 0 && b.y == 0 && b.w == mapping_.pixel_w && b.h == mapping_.pixel_h;
    }
    void draw_canvas(const RenderQueue& q);
    void draw_list(const RenderQueue& q, bool one_to_one);
    Texture picture(const RenderQueue& q);
    void act(WindowAction action, const SDL_Event& e);
    void toggle_fullscreen();
    void finish_opening();
    void draw_refused();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::shared_ptr<const RendererLife> life_ = std::make_shared<RendererLife>();
    std::string shot_path_;
    std::string shot_error_;
    bool shot_ok_ = false;
    bool frame_whole_ = true;
    bool told_refusal_ = false;
    std::vector<int> batch_;
    double frame_period_ = 0.0; // 0: uncapped
    WindowMapping mapping_;
    // Controllers plugged in, at start or later; each is opened as SDL reports it.
    std::vector<SDL_GameController*> controllers_;
    bool controllers_on_ = false;
    StickNavigation stick_;
    bool opening_ = true; // until the first frame is shown
    std::string icon_path_;
};

// With no display to reach, SDL picks its offscreen driver by itself and the game would run
// unseen until killed. A driver the user names is obeyed, whatever it shows.
constexpr const char* NO_DISPLAY = "no display to show it on (DISPLAY and WAYLAND_DISPLAY reach "
                                   "none); run with --headless, or name a driver in "
                                   "SDL_VIDEODRIVER";

constexpr Uint32 SUBSYSTEMS = SDL_INIT_VIDEO | SDL_INIT_EVENTS;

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
    if (SDL_InitSubSystem(SUBSYSTEMS) != 0) {
        error = SDL_GetError();
        return false;
    }
    if (!video_driver_named() && std::strcmp(SDL_GetCurrentVideoDriver(), "offscreen") == 0) {
        error = NO_DISPLAY;
        return false;
    }
    // Nothing here tests depth. Without a depth buffer a software rasterizer (llvmpipe) shades
    // plain fills and covered tiles on its fast path, and a GPU keeps the memory.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (opts.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(opts.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               CANVAS_W, CANVAS_H, flags);
    if (!window_) {
        error = SDL_GetError();
        return false;
    }
    icon_path_ = opts.icon_path;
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
    update_mapping();
    batch_.reserve(1 << 14);
    scene_fade().set_picture_maker([this](const RenderQueue& q) { return picture(q); });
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
    scene_fade().set_picture_maker(nullptr);
    for (SDL_GameController* c : controllers_)
        SDL_GameControllerClose(c);
    if (renderer_) {
        SDL_DestroyRenderer(renderer_);
        life_.reset();
    }
    if (window_) SDL_DestroyWindow(window_);
    if (controllers_on_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(SUBSYSTEMS);
}

// Neither is needed to show the first frame, which would wait some 5 ms for them. Controllers
// plugged in already are reported as the subsystem starts, like any plugged in later.
void SdlBackend::finish_opening() {
    opening_ = false;
    controllers_on_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (icon_path_.empty()) return;
    if (SDL_Surface* icon = IMG_Load(icon_path_.c_str())) {
        SDL_SetWindowIcon(window_, icon);
        SDL_FreeSurface(icon);
    }
}

// Sizes are read each frame: the window may have been resized, moved to another screen or
// minimised since.
void SdlBackend::update_mapping() {
    SDL_GetWindowSize(window_, &mapping_.window_w, &mapping_.window_h);
    if (SDL_GetRendererOutputSize(renderer_, &mapping_.pixel_w, &mapping_.pixel_h) != 0)
        mapping_.pixel_w = mapping_.pixel_h = 0;
    mapping_.box = fit_canvas(mapping_.pixel_w, mapping_.pixel_h, CANVAS_W, CANVAS_H);
}

bool SdlBackend::poll(std::vector<InputEvent>& out) {
    SDL_Event e;
    bool running = true;
    while (SDL_PollEvent(&e)) {
        WindowAction action = translate_event(e, mapping_, out);
        if (action == WindowAction::Quit) running = false;
        stick_.feed(e);
        act(action, e);
    }
    stick_.poll(now(), out);
    return running;
}

void SdlBackend::act(WindowAction action, const SDL_Event& e) {
    if (action == WindowAction::ToggleFullscreen) toggle_fullscreen();
    if (action == WindowAction::ControllerAdded && SDL_IsGameController(e.cdevice.which))
        if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which))
            controllers_.push_back(c);
    if (action == WindowAction::ControllerRemoved) {
        SDL_GameController* gone = SDL_GameControllerFromInstanceID(e.cdevice.which);
        auto it = std::find(controllers_.begin(), controllers_.end(), gone);
        if (gone && it != controllers_.end()) {
            SDL_GameControllerClose(gone);
            controllers_.erase(it);
        }
    }
}

// Desktop fullscreen: the screen keeps its mode, so the switch is quick and nothing flickers.
void SdlBackend::toggle_fullscreen() {
    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    // Refused, the window stays as it was; the player is told why.
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        SDL_LogError(SDL_LOG_CATEGORY_VIDEO, "cannot switch fullscreen: %s", SDL_GetError());
}

SDL_Texture* SdlBackend::upload(TextureData* tex) {
    if (tex->gpu && made_here(*tex)) return tex->gpu;
    if (!tex->surface) return nullptr;
    // A failed upload keeps the pixels and is tried again next frame; the batch draws untextured.
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, tex->surface);
    if (!t) return nullptr;
    SDL_FreeSurface(tex->surface);
    tex->surface = nullptr;
    tex->gpu = t;
    tex->gpu_renderer = life_;
    return t;
}

// Filtering costs the software rasterizer most of a full-screen pass; a texture drawn one texel
// to one pixel looks the same without it. Changed only when it differs from the last frame's.
void SdlBackend::set_sampling(TextureData& data, SDL_Texture* tex, bool nearest) {
    if (data.gpu_nearest == nearest) return;
    // SDL sets the mode at once, so the batches it holds of this frame would take it too.
    SDL_RenderFlush(renderer_);
    if (SDL_SetTextureScaleMode(tex, nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear) == 0)
        data.gpu_nearest = nearest;
}

void SdlBackend::present(const RenderQueue& q) {
    update_mapping();
    frame_whole_ = true;
    // Only bars need the clear: a covered canvas filling the output would pay a whole pass of
    // the rasterizer for pixels drawn over at once.
    if (!q.canvas_covered() || !fills_output()) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    // A minimised window has no pixels to draw into.
    if (!mapping_.box.empty()) draw_canvas(q);
    // Left so between frames: SDL's renderer rewrites a finger as a fraction of its viewport,
    // and the mapping takes fingers as fractions of the whole output, as the mouse is.
    SDL_RenderSetScale(renderer_, 1.0f, 1.0f);
    SDL_RenderSetViewport(renderer_, nullptr);
    if (!shot_path_.empty()) write_screenshot();
    SDL_RenderPresent(renderer_);
    if (opening_) finish_opening();
}

// The canvas at its letterbox: the viewport in output pixels, then one scale both ways, so the
// pictures are sampled at the screen's own resolution, high-DPI included.
void SdlBackend::draw_canvas(const RenderQueue& q) {
    const Letterbox& box = mapping_.box;
    SDL_Rect viewport{box.x, box.y, box.w, box.h};
    SDL_RenderSetViewport(renderer_, &viewport);
    auto scale = static_cast<float>(box.scale);
    SDL_RenderSetScale(renderer_, scale, scale);
    draw_list(q, scale == 1.0f);
}

// The list over the canvas as the renderer's viewport and scale place it.
void SdlBackend::draw_list(const RenderQueue& q, bool one_to_one) {
    // Letterbox bars stay black; the canvas shows the clear colour unless a picture hides it.
    if (!q.canvas_covered()) {
        Color c = q.canvas_color();
        SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(c.r * 255),
                               static_cast<Uint8>(c.g * 255), static_cast<Uint8>(c.b * 255), 255);
        SDL_Rect canvas{0, 0, CANVAS_W, CANVAS_H};
        SDL_RenderFillRect(renderer_, &canvas);
    }
    const TextureData* white = white_texture().get();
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
        // Plain shapes go untextured: the rasterizer fills those fastest.
        bool plain = cmds[i].texture == white;
        SDL_Texture* tex = cmds[i].texture && !plain ? upload(cmds[i].texture) : nullptr;
        if (tex) {
            SDL_SetTextureBlendMode(tex, to_sdl(cmds[i].blend));
            set_sampling(*cmds[i].texture, tex, one_to_one && cmds[i].unscaled);
        } else {
            SDL_SetRenderDrawBlendMode(renderer_, to_sdl(cmds[i].blend));
        }
        if (SDL_RenderGeometry(renderer_, tex, verts, nverts, batch_.data(),
                               static_cast<int>(batch_.size())) != 0)
            draw_refused();
        i = j;
    }
}

// Drawn at the canvas's size on the screen, so that the picture shows as sharp as the frame it
// stands for. The window's drawing state is left as the next frame finds it anyway.
Texture SdlBackend::picture(const RenderQueue& q) {
    update_mapping();
    const Letterbox& box = mapping_.box;
    if (box.empty()) return nullptr;
    SDL_Texture* target = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                            SDL_TEXTUREACCESS_TARGET, box.w, box.h);
    if (!target) return nullptr;
    auto pic = std::make_shared<TextureData>();
    pic->width = box.w;
    pic->height = box.h;
    pic->gpu = target;
    pic->gpu_renderer = life_;
    pic->path = "scene picture";
    if (SDL_SetRenderTarget(renderer_, target) != 0) return nullptr;
    auto scale = static_cast<float>(box.scale);
    SDL_RenderSetScale(renderer_, scale, scale);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    draw_list(q, scale == 1.0f);
    SDL_SetRenderTarget(renderer_, nullptr);
    return pic;
}

// A batch the renderer refuses leaves the frame with a hole: said once, and a screenshot of that
// frame fails instead of saving it.
void SdlBackend::draw_refused() {
    if (frame_whole_ && !shot_path_.empty())
        shot_error_ = std::string("the frame was not drawn whole: ") + SDL_GetError();
    frame_whole_ = false;
    if (!told_refusal_)
        SDL_LogError(SDL_LOG_CATEGORY_RENDER, "the renderer refused a draw: %s", SDL_GetError());
    told_refusal_ = true;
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
    // The whole output, bars and all (the viewport is left on it after drawing).
    int rc = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch);
    if (rc == 0 && frame_whole_) rc = IMG_SavePNG(s, path.c_str());
    shot_ok_ = rc == 0 && frame_whole_;
    if (frame_whole_) shot_error_ = shot_ok_ ? "" : SDL_GetError();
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
