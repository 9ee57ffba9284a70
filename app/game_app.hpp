#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "app/options.hpp"
#include "app/script.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/draw/render_queue.hpp"
#include "engine/platform/backend.hpp"

namespace vw::app {

class Recorder;
class Playback;

// The script's actions on a control by name: press, slider, dump (written to the trace).
void act_on_named_node(SceneTree& tree, const ScriptAction& a);

// Owns the backend and the tree and runs the frame loop the same way with or without a window.
class GameApp {
  public:
    // A frame that takes longer than this (a stall, a debugger) counts as this long: every frame
    // time the clock gives is from 0 to this.
    static constexpr double MAX_FRAME_TIME = 0.25;

    explicit GameApp(Options opts) : opts_(std::move(opts)) {}

    // Sets up the backend (`backend`, or the one the options pick), trace and script; false
    // with a printed error and exit code 2.
    bool init(std::vector<ScriptAction> script, std::unique_ptr<Backend> backend = nullptr);
    int run(const std::function<std::unique_ptr<Node>()>& first_scene);

    SceneTree& tree() { return tree_; }
    // The session's recording, or the recording it plays back instead of the machine's input
    // and clock; either outlives the app.
    void attach(Recorder* recorder, Playback* playback) {
        recorder_ = recorder;
        playback_ = playback;
    }
    void request_quit() { quit_ = true; }

  private:
    void run_script_for(int64_t frame);
    void apply(const ScriptAction& a);
    bool step(double dt);
    std::string shot_file(int64_t frame) const;
    bool trace_failed();

    Options opts_;
    std::unique_ptr<Backend> backend_;
    SceneTree tree_;
    RenderQueue queue_;
    std::vector<InputEvent> events_;
    std::vector<ScriptAction> script_;
    size_t script_pos_ = 0;
    Recorder* recorder_ = nullptr;
    Playback* playback_ = nullptr;
    bool quit_ = false;
    int exit_code_ = 0;
};

} // namespace vw::app
