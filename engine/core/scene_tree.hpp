#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/input_event.hpp"
#include "engine/core/node.hpp"

namespace vw {

// The frame loop: input, fixed steps, per-frame updates, deferred calls, frees, in that order.
class SceneTree {
  public:
    static constexpr double FIXED_STEP = 1.0 / 60.0;
    // Backlog cap: after a stall the simulation drops time instead of spiralling.
    static constexpr int MAX_STEPS_PER_FRAME = 8;

    SceneTree();
    ~SceneTree();

    // The persistent root: services hang here and outlive every scene change.
    Node* root() const { return root_.get(); }
    Node* current_scene() const { return current_.get(); }

    // Replaces the current scene at the end of the frame; the old one is freed then.
    void change_scene(std::unique_ptr<Node> scene);
    // Sets the first scene, or replaces the current one now.
    void set_current_scene(std::unique_ptr<Node> scene);

    void frame(double dt);
    void push_input(const InputEvent& ev);
    // What the next frame will dispatch, in order.
    const std::vector<InputEvent>& pending_input() const { return inputs_; }

    // While paused there are no fixed steps, the clock and the frame waits stand still, and only
    // the nodes that run when paused get process() and input; deferred calls and frees go on.
    void set_paused(bool on) { paused_ = on; }
    bool paused() const { return paused_; }
    // Whether `n` stands still now: the tree is paused and nothing above it runs when paused.
    bool stopped(const Node* n) const;

    // The frame loop ends after this frame.
    void quit() { quit_requested_ = true; }
    bool quit_requested() const { return quit_requested_; }

    void call_deferred(std::function<void()> fn);
    // Runs fn at the end of the frame `frames` frames from now, unless owner is freed first.
    void wait_frames(int frames, const Node* owner, std::function<void()> fn);
    // Runs fn once `seconds` of frame time have passed, unless owner is freed first.
    void wait_seconds(double seconds, const Node* owner, std::function<void()> fn);

    // Stays the same list for the tree's life once the group has had a member.
    const std::vector<Node*>& group(std::string_view name) const;
    // Room for `members` in the group, so that joining it in play never allocates.
    void reserve_group(const std::string& name, size_t members);

    uint64_t frame_count() const { return frame_; }
    // True from the start of frame() to its end: input, fixed steps, process, deferred calls.
    bool in_frame() const { return in_frame_; }
    double time() const { return time_; }
    size_t node_count() const;

    // Walks every node in tree order (root first, then the current scene).
    void for_each_node(const std::function<void(Node*)>& fn) const;

    Signal<> frame_ended;
    // After every fixed step, once each node's physics_process has run: overlap detection.
    Signal<> physics_step_ended;
    // The window gained (true) or lost the focus; raised in the input phase, in order.
    Signal<bool> window_focus_changed;

  private:
    friend class Node;
    struct Wait {
        uint64_t frame = 0;
        double time = 0.0;
        bool by_time = false;
        NodeRegistry::Id owner;
        bool owned = false;
        std::function<void()> fn;
    };

    std::vector<Node*>& group_members(const std::string& name);
    void group_add(const std::string& name, Node* node);
    void group_remove(const std::string& name, Node* node);
    void enqueue_free(Node* node);
    void dispatch_input();
    bool offer_gui(InputEvent& ev);
    void process_all(Node* n, double dt, bool frozen);
    void physics_all(Node* n, double dt);
    void run_waits();
    void flush_deferred();
    void flush_frees();
    bool deliver_gui(Node* n, InputEvent& ev, bool frozen);
    void collect_layers(Node* n);
    void sort_layers_front_first();
    void deliver_unhandled(Node* n, const InputEvent& ev, bool frozen);

    std::unique_ptr<Node> root_;
    std::unique_ptr<Node> current_;
    std::unique_ptr<Node> pending_scene_;
    bool scene_change_pending_ = false;
    std::map<std::string, std::vector<Node*>, std::less<>> groups_;
    std::vector<std::function<void()>> deferred_;
    std::vector<NodeRegistry::Id> free_queue_;
    std::vector<Wait> waits_;
    std::vector<InputEvent> inputs_;
    std::vector<InputEvent> inputs_now_;
    std::vector<Node*> layers_;
    double accumulator_ = 0.0;
    double time_ = 0.0;
    uint64_t frame_ = 0;
    // Frames that ran unpaused: what frame waits count.
    uint64_t ticks_ = 0;
    bool in_frame_ = false;
    bool paused_ = false;
    bool quit_requested_ = false;
};

} // namespace vw
