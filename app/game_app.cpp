#include "app/game_app.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/playback.hpp"
#include "app/recorder.hpp"
#include "app/text_dump.hpp"
#include "engine/core/rng.hpp"
#include "engine/core/runtime.hpp"
#include "engine/core/trace.hpp"
#include "engine/draw/render_tree.hpp"
#include "engine/io/asset_path.hpp"
#include "engine/io/background_load.hpp"
#include "engine/platform/frame_loop.hpp"
#include "engine/platform/signals.hpp"
#include "engine/ui/scriptable.hpp"

namespace vw::app {

namespace {

Node* find_named(SceneTree& tree, const std::string& name) {
    Node* hit = nullptr;
    tree.for_each_node([&](Node* n) {
        if (!hit && n->name() == name && !n->is_queued_for_deletion()) hit = n;
    });
    return hit;
}
} // namespace

void act_on_named_node(SceneTree& tree, const ScriptAction& a) {
    using K = ScriptAction::Kind;
    Node* n = find_named(tree, a.name);
    if (a.kind == K::Press || a.kind == K::Slider) {
        if (auto* s = dynamic_cast<Scriptable*>(n))
            a.kind == K::Press ? s->script_press() : s->script_slide(a.value);
        return;
    }
    TraceLine line("dump");
    line.str("node", a.name);
    if (n)
        n->describe(line);
    else
        line.boolean("found", false);
}

bool GameApp::init(std::vector<ScriptAction> script, std::unique_ptr<Backend> backend) {
    script_ = std::move(script);
    runtime().seed_sequence = opts_.seed;
    if (opts_.seed) visual_rng().seed(*opts_.seed);
    if (!opts_.trace.empty() && !Trace::get().open(opts_.trace)) {
        trace_failed();
        return false;
    }
    if (backend) {
        backend_ = std::move(backend);
        io::BackgroundLoad::set_paced(backend_->headless());
        return true;
    }
    if (opts_.headless) {
        if (!opts_.screenshot.empty()) {
            std::fprintf(stderr, "vortel-wizard: --screenshot needs a window (run under Xvfb)\n");
            exit_code_ = 2;
            return false;
        }
        backend_ = make_headless_backend();
        io::BackgroundLoad::set_paced(true);
        return true;
    }
    WindowOptions w;
    w.fullscreen = opts_.fullscreen;
    w.vsync = !opts_.uncapped;
    w.icon_path = io::asset_path("Art/icon.png");
    std::string error;
    backend_ = make_sdl_backend(w, error);
    if (!backend_) {
        std::fprintf(stderr, "vortel-wizard: cannot open a window: %s\n", error.c_str());
        exit_code_ = 2;
        return false;
    }
    // Frames here are real time, so a load need not keep step with them (a screenshot's frames
    // follow the virtual clock, and its loads keep step as a headless run's do).
    io::BackgroundLoad::set_paced(!opts_.screenshot.empty());
    return true;
}

void GameApp::apply(const ScriptAction& a) {
    using K = ScriptAction::Kind;
    switch (a.kind) {
    case K::Tap:
        tree_.push_input({InputEvent::Type::TouchDown, {a.x, a.y}, false});
        break;
    case K::FocusLost:
        tree_.push_input({InputEvent::Type::FocusLost, {}, false});
        break;
    case K::FocusGained:
        tree_.push_input({InputEvent::Type::FocusGained, {}, false});
        break;
    case K::Key:
        tree_.push_input(*key_event(a.name));
        break;
    case K::Quit:
        quit_ = true;
        break;
    case K::Press:
    case K::Slider:
        if (recorder_) recorder_->action(tree_.frame_count(), a);
        [[fallthrough]];
    case K::Dump:
        act_on_named_node(tree_, a);
        break;
    case K::DumpTexts:
        dump_shown_texts(tree_);
        break;
    }
}

void GameApp::run_script_for(int64_t frame) {
    while (script_pos_ < script_.size() && script_[script_pos_].frame <= frame)
        apply(script_[script_pos_++]);
}

// A trace that can no longer be written would lose lines without a word: the game stops.
bool GameApp::trace_failed() {
    int err = Trace::get().error();
    if (err == 0) return false;
    if (exit_code_ != 2)
        std::fprintf(stderr, "vortel-wizard: cannot write the trace file '%s': %s\n",
                     opts_.trace.c_str(), std::strerror(err));
    exit_code_ = 2;
    return true;
}

// One shot keeps its name; a run of shots numbers each by its frame.
std::string GameApp::shot_file(int64_t frame) const {
    if (opts_.shots <= 1) return opts_.screenshot;
    const std::string& f = opts_.screenshot;
    size_t dot = f.rfind('.');
    if (dot == std::string::npos || f.find('/', dot) != std::string::npos) dot = f.size();
    return f.substr(0, dot) + "-" + std::to_string(frame) + f.substr(dot);
}

bool GameApp::step(double dt) {
    if (trace_failed()) return false;
    auto frame = static_cast<int64_t>(tree_.frame_count());
    Trace::get().set_frame(tree_.frame_count());
    run_script_for(frame);
    events_.clear();
    if (!backend_->poll(events_) || stop_signalled()) quit_ = true;
    if (playback_) playback_->input(frame, tree_, events_);
    for (auto& ev : events_)
        tree_.push_input(ev);
    if (quit_) return false;
    if (recorder_) recorder_->frame(frame, dt, tree_.pending_input());
    tree_.frame(dt);
    // Headless runs and screenshots replay exactly: the loader's stage begun in this frame ends
    // before the next, so frame N holds the same load however fast the worker is.
    if (backend_->headless() || !opts_.screenshot.empty()) io::BackgroundLoad::wait_all_stages();
    if (!backend_->headless()) {
        bool shoot = !opts_.screenshot.empty() && opts_.at_frame && frame >= *opts_.at_frame &&
                     frame < *opts_.at_frame + opts_.shots;
        std::string error;
        if (shoot) backend_->save_screenshot(shot_file(frame), error);
        render_tree(tree_, queue_);
        backend_->present(queue_);
        if (shoot && !backend_->screenshot_result(error)) {
            std::fprintf(stderr, "vortel-wizard: screenshot failed: %s\n", error.c_str());
            exit_code_ = 1;
        }
    } else {
        backend_->present(queue_);
    }
    if (playback_ && playback_->over()) return false;
    return !tree_.quit_requested() && !(opts_.frames && frame + 1 >= *opts_.frames);
}

int GameApp::run(const std::function<std::unique_ptr<Node>()>& first_scene) {
    tree_.set_current_scene(first_scene());
    // A screenshot names a frame, so it runs on the virtual clock too: frame N then shows what a
    // headless trace says of frame N, however fast the machine draws. A traced page keeps it for
    // the same reason: a browser runs no headless game, and its trace must replay like one.
    bool virtual_clock = backend_->headless() || !opts_.screenshot.empty() ||
                         (frames_paced_by_host() && !opts_.trace.empty());
    double last = backend_->now();
    auto frame = [this, virtual_clock, last]() mutable {
        if (quit_) return false;
        double now = backend_->now();
        double dt = virtual_clock ? 1.0 / 60.0 : std::clamp(now - last, 0.0, MAX_FRAME_TIME);
        last = now;
        if (playback_ && !playback_->next_dt(dt)) return false;
        if (!step(dt)) return false;
        if (!frames_paced_by_host()) backend_->pace(now);
        return true;
    };
    auto finish = [this] {
        if (playback_) exit_code_ = std::max(exit_code_, playback_->finish(tree_.frame_count()));
        tree_.set_current_scene(nullptr);
        Trace::get().close();
        trace_failed();
        return exit_code_;
    };
    return run_frame_loop({opts_.uncapped}, frame, finish);
}

} // namespace vw::app
