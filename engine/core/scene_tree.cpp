/*
 * Runs each frame over two trees, the lasting root and the replaceable current scene. A frame
 * hands out queued input, takes fixed physics steps, calls process, then runs due waits, deferred
 * calls, queued frees and last a pending scene change. Frees and scene changes are queued so that
 * nodes are not destroyed by them in the middle of a walk. Groups hold plain pointers, which nodes
 * add on entering and take back on exiting.
 */
#include "engine/core/scene_tree.hpp"

#include <algorithm>

namespace vw {

namespace {
const std::vector<Node*> EMPTY_GROUP;
}

SceneTree::SceneTree() : root_(std::make_unique<Node>("root")) {
    deferred_.reserve(64);
    free_queue_.reserve(64);
    waits_.reserve(16);
    layers_.reserve(32);
    inputs_.reserve(16);
    inputs_now_.reserve(16);
    root_->propagate_enter(this);
    root_->propagate_ready();
}

SceneTree::~SceneTree() {
    // The scene exits before the root, so its callbacks can still reach the root's nodes. Exit has
    // to come before reset(), because a node's destructor sends no exit calls.
    if (current_) current_->propagate_exit();
    current_.reset();
    root_->propagate_exit();
    root_.reset();
}

void SceneTree::change_scene(std::unique_ptr<Node> scene) {
    pending_scene_ = std::move(scene);
    // The flag is separate from the pointer because a null scene is a valid request: it leaves no
    // current scene. A second request before the swap replaces the first.
    scene_change_pending_ = true;
}

void SceneTree::set_current_scene(std::unique_ptr<Node> scene) {
    if (current_) {
        current_->propagate_exit();
        current_.reset();
    }
    current_ = std::move(scene);
    if (current_) {
        current_->propagate_enter(this);
        current_->propagate_ready();
    }
}

void SceneTree::push_input(const InputEvent& ev) {
    inputs_.push_back(ev);
}

void SceneTree::frame(double dt) {
    in_frame_ = true;
    dispatch_input();
    // Read once, after input: a pause set by an input handler holds for this frame, while one set
    // in process() stops the clock and the waits from the next.
    const bool running = !paused_;
    int steps = 0;
    if (running) {
        accumulator_ += dt;
        while (accumulator_ >= FIXED_STEP && steps < MAX_STEPS_PER_FRAME) {
            physics_all(root_.get(), FIXED_STEP);
            if (current_) physics_all(current_.get(), FIXED_STEP);
            physics_step_ended.emit();
            accumulator_ -= FIXED_STEP;
            ++steps;
        }
        // When the step limit is reached with a whole step or more left over, the backlog is
        // dropped, so a long stall is not caught up in later frames.
        if (steps == MAX_STEPS_PER_FRAME && accumulator_ >= FIXED_STEP) accumulator_ = 0.0;
        time_ += dt;
    }
    process_all(root_.get(), dt, !running);
    if (current_) process_all(current_.get(), dt, !running);
    if (running) run_waits();
    flush_deferred();
    flush_frees();
    if (scene_change_pending_) {
        // Cleared before the swap, so that a change_scene() made in the new scene's ready() stays
        // pending for the next frame.
        scene_change_pending_ = false;
        set_current_scene(std::move(pending_scene_));
        flush_deferred();
    }
    frame_ended.emit();
    ++frame_;
    if (running) ++ticks_;
    in_frame_ = false;
}

// Climbs from the node to its topmost ancestor; gives the same answer as the `frozen` flag that
// the walks below pass downwards.
bool SceneTree::stopped(const Node* n) const {
    if (!paused_) return false;
    for (; n; n = n->parent_)
        if (n->runs_when_paused_) return false;
    return true;
}

void SceneTree::collect_layers(Node* n) {
    for (auto& c : n->children_) {
        if (c->draw_kind() == Node::DrawKind::Layer) layers_.push_back(c.get());
        collect_layers(c.get());
    }
}

// Insertion sort: stable and allocation-free; a later layer of equal order draws on top.
void SceneTree::sort_layers_front_first() {
    for (size_t i = 1; i < layers_.size(); ++i) {
        Node* n = layers_[i];
        size_t j = i;
        // `<=` puts the later of two equals in front: A(1), B(1), C(2) becomes C, B, A.
        while (j > 0 && layers_[j - 1]->layer_order() <= n->layer_order()) {
            layers_[j] = layers_[j - 1];
            --j;
        }
        layers_[j] = n;
    }
}

// Focus changes go to their signal. The rest goes front to back as things are drawn: the
// highest screen layer first (popups above the loader's overlay above the HUD), then the world,
// the services' before the scene's. An Accept no control takes is a touch-down at its point.
void SceneTree::dispatch_input() {
    using T = InputEvent::Type;
    // Input pushed by a handler lands in the other buffer and waits for the next frame, so the
    // loop's own list never grows under it.
    inputs_now_.swap(inputs_);
    for (auto& ev : inputs_now_) {
        if (ev.type == T::FocusLost || ev.type == T::FocusGained) {
            window_focus_changed.emit(ev.type == T::FocusGained);
            continue;
        }
        if (offer_gui(ev)) continue;
        if (ev.type == T::Accept) {
            ev.type = T::TouchDown;
            if (offer_gui(ev)) continue;
        }
        deliver_unhandled(root_.get(), ev, paused_);
        if (current_) deliver_unhandled(current_.get(), ev, paused_);
    }
    inputs_now_.clear();
}

bool SceneTree::offer_gui(InputEvent& ev) {
    layers_.clear();
    collect_layers(root_.get());
    if (current_) collect_layers(current_.get());
    sort_layers_front_first();
    // Frees wait for the end of the frame, so the collected layers stay valid here.
    for (Node* layer : layers_)
        if (layer->layer_shown() && deliver_gui(layer, ev, stopped(layer))) return true;
    return deliver_gui(root_.get(), ev, paused_) ||
           (current_ && deliver_gui(current_.get(), ev, paused_));
}

// Front to back: later siblings draw on top, so they see the touch first. Screen layers are
// offered the touch on their own turn, by stacking order.
bool SceneTree::deliver_gui(Node* n, InputEvent& ev, bool frozen) {
    frozen = frozen && !n->runs_when_paused_;
    for (size_t i = n->children_.size(); i-- > 0;) {
        // A handler that did not take the event may still have removed siblings, so the index is
        // checked again.
        if (i >= n->children_.size()) continue;
        Node* c = n->children_[i].get();
        if (c->draw_kind() == Node::DrawKind::Layer) continue;
        if (!c->queued_free_ && deliver_gui(c, ev, frozen)) return true;
    }
    return !frozen && !n->queued_free_ && n->gui_input(ev);
}

void SceneTree::deliver_unhandled(Node* n, const InputEvent& ev, bool frozen) {
    if (n->queued_free_) return;
    frozen = frozen && !n->runs_when_paused_;
    if (!frozen) n->unhandled_input(ev);
    for (size_t i = 0; i < n->children_.size(); ++i)
        deliver_unhandled(n->children_[i].get(), ev, frozen);
}

void SceneTree::process_all(Node* n, double dt, bool frozen) {
    frozen = frozen && !n->runs_when_paused_;
    if (!frozen && !n->queued_free_) n->process(dt);
    // The size is read anew on each turn, so children appended during the walk are processed in
    // the same pass.
    for (size_t i = 0; i < n->children_.size(); ++i)
        process_all(n->children_[i].get(), dt, frozen);
}

void SceneTree::physics_all(Node* n, double dt) {
    if (n->physics_on_ && !n->queued_free_) n->physics_process(dt);
    for (size_t i = 0; i < n->children_.size(); ++i)
        physics_all(n->children_[i].get(), dt);
}

void SceneTree::call_deferred(std::function<void()> fn) {
    deferred_.push_back(std::move(fn));
}

void SceneTree::wait_frames(int frames, const Node* owner, std::function<void()> fn) {
    Wait w;
    // ticks_ counts unpaused frames and rises after run_waits(): a wait of 1 made at tick 10 runs
    // at tick 11. Zero and negative counts act as 1.
    w.frame = ticks_ + static_cast<uint64_t>(std::max(frames, 1));
    w.owner = node_id_of(owner);
    // Tells a wait made without an owner, which always runs, from one whose owner is gone, which
    // is dropped; the id alone reads null for both.
    w.owned = owner != nullptr;
    w.fn = std::move(fn);
    waits_.push_back(std::move(w));
}

void SceneTree::wait_seconds(double seconds, const Node* owner, std::function<void()> fn) {
    Wait w;
    w.by_time = true;
    w.time = time_ + seconds;
    w.owner = node_id_of(owner);
    w.owned = owner != nullptr;
    w.fn = std::move(fn);
    waits_.push_back(std::move(w));
}

void SceneTree::run_waits() {
    if (waits_.empty()) return;
    // Due waits run in the order they were made; new waits made by them start counting now.
    size_t n = waits_.size();
    for (size_t i = 0; i < n; ++i) {
        Wait& w = waits_[i];
        // The small margin absorbs rounding in the summed frame times.
        bool due = w.by_time ? time_ + 1e-9 >= w.time : ticks_ >= w.frame;
        if (!due) continue;
        // The callback is moved out and its entry emptied before the call, because fn() may add
        // waits and reallocate waits_, leaving `w` dangling. The empty entry is also the mark by
        // which erase_if removes it.
        std::function<void()> fn = std::move(w.fn);
        bool alive = !w.owned || runtime().nodes.get(w.owner);
        w.fn = nullptr;
        if (alive && fn) fn();
    }
    std::erase_if(waits_, [](const Wait& w) { return !w.fn; });
}

void SceneTree::flush_deferred() {
    // Calls issued while flushing run in this same flush, after the ones before them.
    for (size_t i = 0; i < deferred_.size(); ++i) {
        // Moved out first, since a call that defers another may reallocate deferred_ while it is
        // still running.
        std::function<void()> fn = std::move(deferred_[i]);
        fn();
    }
    deferred_.clear();
}

void SceneTree::enqueue_free(Node* node) {
    // The id is stored, not the pointer, so a node destroyed or renewed before the flush is passed
    // over.
    free_queue_.push_back(node->id());
}

void SceneTree::flush_frees() {
    // Frees queued by exit callbacks are appended and handled in this same pass.
    for (size_t i = 0; i < free_queue_.size(); ++i) {
        Node* n = runtime().nodes.get(free_queue_[i]);
        // Happens, for example, when a queued node's parent was destroyed earlier in the pass.
        if (!n) continue;
        if (n == current_.get()) {
            current_->propagate_exit();
            current_.reset();
        } else {
            // Only the current scene and the root stand without a parent, and the root is
            // never freed.
            VW_ASSERT(n->parent_);
            std::unique_ptr<Node> out = n->parent_->remove_child(n);
            // Without a keeper, `out` destroys the node and its subtree at the end of this block.
            if (NodeKeeper* keeper = out->keeper_) keeper->keep(std::move(out));
        }
    }
    free_queue_.clear();
}

std::vector<Node*>& SceneTree::group_members(const std::string& name) {
    auto it = groups_.find(name);
    // The entry is made on first use and stays when its last member leaves, so space from
    // reserve_group() is kept.
    if (it == groups_.end()) it = groups_.emplace(name, std::vector<Node*>{}).first;
    return it->second;
}

void SceneTree::group_add(const std::string& name, Node* node) {
    group_members(name).push_back(node);
}

void SceneTree::reserve_group(const std::string& name, size_t members) {
    group_members(name).reserve(members);
}

void SceneTree::group_remove(const std::string& name, Node* node) {
    auto it = groups_.find(name);
    if (it == groups_.end()) return;
    std::erase(it->second, node);
}

// The result is the live list, not a copy: nodes entering or leaving the group change it, so a
// loop whose body can cause that needs its own copy.
const std::vector<Node*>& SceneTree::group(std::string_view name) const {
    auto it = groups_.find(name);
    return it == groups_.end() ? EMPTY_GROUP : it->second;
}

namespace {
// Visits parents before children. `fn` must not add or remove children of a node being walked, as
// that would invalidate the loop's iterators.
void walk(Node* n, const std::function<void(Node*)>& fn) {
    fn(n);
    for (auto& c : n->children())
        walk(c.get(), fn);
}
} // namespace

void SceneTree::for_each_node(const std::function<void(Node*)>& fn) const {
    walk(root_.get(), fn);
    if (current_) walk(current_.get(), fn);
}

// Counts the root itself and the current scene; a scene still waiting to be swapped in is left
// out.
size_t SceneTree::node_count() const {
    size_t n = 0;
    for_each_node([&n](Node*) { ++n; });
    return n;
}

} // namespace vw
