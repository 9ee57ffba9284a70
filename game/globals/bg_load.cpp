#include "game/globals/bg_load.hpp"

#include <algorithm>

#include "engine/core/scene_tree.hpp"
#include "engine/core/trace.hpp"
#include "engine/draw/camera2d.hpp"
#include "engine/draw/texture.hpp"
#include "engine/io/asset_path.hpp"
#include "engine/io/late_files.hpp"
#include "engine/ui/backdrop.hpp"
#include "game/globals/art.hpp"
#include "game/globals/layers.hpp"
#include "game/globals/popups.hpp"
#include "game/globals/settings.hpp"

namespace vw::game {

namespace {
constexpr Vec2 SCREEN = Settings::MAIN_RES;
constexpr Vec2 BAR_SIZE{520, 22};
// The loader comes in over the screen it covers and goes out over the one it brought.
constexpr double OVERLAY_FADE_TIME = 0.25;

// A page fetches the play field after the title, and the stages wait for their own files. The
// scene handed over goes on to build a run at once, drawing the wizard and its effects and
// playing every sound, so the hand-over waits for those too; the music starts when it comes.
bool run_files_pending() {
    for (const char* dir : {"Art/Wizards", "Art/Fx", "Audio/Sounds"})
        if (io::late_file_pending(io::asset_path(dir))) return true;
    return false;
}
} // namespace

// The "loading" animation: a ring of sparks with a bright head chasing round.
class LoadingSpinner : public Node2D {
  public:
    static constexpr int SPARKS = 10;
    static constexpr double RADIUS = 46.0;
    static constexpr double TURN_SECONDS = 1.1;

    LoadingSpinner() : Node2D("loading") {}
    void play() { playing_ = true; }
    void stop() { playing_ = false; }
    bool playing() const { return playing_; }

    void process(double dt) override {
        if (playing_) phase_ = std::fmod(phase_ + dt / TURN_SECONDS, 1.0);
    }
    void draw(RenderQueue& q, const Transform2D& xf, const Color& mod) override {
        static const Color head = Color::from_hex("ffd25d"), tail = Color::from_hex("8f7cff");
        for (int i = 0; i < SPARKS; ++i) {
            double behind = std::fmod(phase_ * SPARKS - i + SPARKS, SPARKS) / SPARKS;
            double size = 22.0 - 12.0 * behind;
            Vec2 at = Vec2::from_angle(TAU * i / SPARKS - PI / 2) * RADIUS - Vec2{size, size} / 2.0;
            Color c = head.lerp(tail, static_cast<float>(behind));
            c.a = static_cast<float>(1.0 - 0.75 * behind);
            q.push_quad(disc_texture().get(), xf, at, {size, size}, 0, 0, 1, 1, mod * c, z_index(),
                        Blend::Add);
        }
    }

  private:
    bool playing_ = false;
    double phase_ = 0.0;
};

BgLoad::BgLoad() : Node("BG_LOAD") {
    reports_.reserve(16);
    auto* layer = make_child<CanvasLayer>("overlay", layer_number(LAYER::LOADER));
    // Covers the screen while shown and keeps every touch from the scene below.
    backdrop_ = layer->make_child<FadingBackdrop>(
        "backdrop", Color::from_hex("120a2a") * Color{1, 1, 1, 0.94f}, OVERLAY_FADE_TIME);
    spinner_ = backdrop_->make_child<LoadingSpinner>();
    spinner_->set_position({SCREEN.x / 2, SCREEN.y / 2 - 70});
    text_ = backdrop_->make_child<Label>("text", "", FONT_BUTTON);
    text_->set_align(Align::Center);
    text_->set_shadow(true);
    text_->set_position({0, SCREEN.y / 2 + 10});
    text_->set_size({SCREEN.x, 40});
    bar_ = backdrop_->make_child<ProgressBar>("progress");
    bar_->set_size(BAR_SIZE);
    bar_->set_position({(SCREEN.x - BAR_SIZE.x) / 2, SCREEN.y / 2 + 70});
}

BgLoad::~BgLoad() = default;

bool BgLoad::overlay_shown() const {
    return backdrop_->up();
}

bool BgLoad::animation_playing() const {
    return spinner_->playing();
}

void BgLoad::load_node(const std::string& path, LOAD_TYPE _load_type) {
    start(path, _load_type, LOAD_HAT_TEXT);
}

void BgLoad::retry_load(const std::string& path) {
    start(path, LOAD_TYPE::WIZARD, LOAD_RETRY_TEXT);
}

void BgLoad::start(const std::string& path, LOAD_TYPE type, const char* text) {
    // A second worker would orphan the first and its hand-over.
    if (thread_) return;
    load_type = type;
    text_->set_text(text);
    io::StagedLoader loader(path);
    trace("loader").str("text", text).integer("stages", loader.stage_count());
    bar_->set_range(0, 0);
    started_frame_ = tree() ? tree()->frame_count() : 0;
    thread_ = std::make_unique<io::BackgroundLoad>(std::move(loader));
    backdrop_->fade_in();
    spinner_->play();
}

// Reports are picked up from the frame after the start, when the worker has certainly posted
// its first ones; each is handed on by a deferred call, in the order it was posted.
void BgLoad::process(double) {
    if (!thread_ || tree()->frame_count() == started_frame_) return;
    if (held_done_) return hand_over_when_ready();
    reports_.clear();
    thread_->take_reports(reports_);
    for (const auto& r : reports_)
        tree()->call_deferred([self = handle<BgLoad>(), r] {
            if (BgLoad* s = self.get()) s->on_report(r);
        });
    thread_->allow_stage();
}

void BgLoad::on_report(const io::BackgroundLoad::Report& r) {
    using K = io::BackgroundLoad::Report::Kind;
    switch (r.kind) {
    case K::StageCount:
        bar_->set_range(0, r.value);
        break;
    case K::Stage:
        bar_->set_value(r.value);
        trace("loader_progress").integer("value", r.value).num("max", bar_->max_value());
        break;
    case K::Done:
        held_done_ = r.value == 1 && run_files_pending();
        if (!held_done_) _thread_done(r.value == 1);
        break;
    }
}

void BgLoad::hand_over_when_ready() {
    if (run_files_pending()) return;
    held_done_ = false;
    tree()->call_deferred([self = handle<BgLoad>()] {
        if (BgLoad* s = self.get()) s->_thread_done(true);
    });
}

void BgLoad::_thread_done(bool finished) {
    if (!thread_) return;
    thread_->join();
    std::shared_ptr<io::PackedScene> scene = finished ? thread_->result() : nullptr;
    thread_.reset();
    if (!scene || !hand_over(scene)) return fail();
    trace("done_bg_loading");
    done_bg_loading.emit();
}

bool BgLoad::hand_over(const std::shared_ptr<io::PackedScene>& scene) {
    if (load_type == LOAD_TYPE::HAT_DIMENSION) {
        hat_scene_loaded.emit(scene);
        text_->set_text(LOAD_CALLING_TEXT);
        return true;
    }
    std::unique_ptr<Node> fresh = scene->instance();
    if (!fresh) return false;
    // The old scene goes before the new one enters, so its creation never meets the old one; it
    // fades out under the overlay instead of cutting to the new one there.
    art::fade_out_scene(*tree());
    tree()->set_current_scene(nullptr);
    tree()->set_current_scene(std::move(fresh));
    return true;
}

void BgLoad::fail() {
    s_error(LOAD_ERROR_TEXT);
    hide();
    load_failed.emit();
}

void BgLoad::describe(TraceLine& line) const {
    line.boolean("visible", overlay_shown())
        .str("text", overlay_text())
        .integer("load_type", static_cast<int64_t>(load_type))
        .boolean("loading", loading())
        .boolean("animation", animation_playing())
        .num("value", bar_->value())
        .num("max", bar_->max_value());
}

void BgLoad::hide() {
    if (!backdrop_->up()) return;
    spinner_->stop();
    backdrop_->fade_out();
    trace("loader_hidden");
}

} // namespace vw::game
