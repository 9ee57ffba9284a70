#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/assert.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/input_event.hpp"
#include "engine/core/signal.hpp"

namespace vw {

class SceneTree;
class RenderQueue;
class NodeKeeper;
struct DrawState;

// A node of the scene tree. Parents own their children; a node leaves the tree only through
// queue_free (at the end of the frame) or remove_child.
class Node {
  public:
    Node();
    explicit Node(std::string name);
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    NodeRegistry::Id id() const { return id_; }
    // A handle that reads the node as a T, which it must be.
    template <class T = Node> Handle<T> handle() const {
        if constexpr (!std::is_same_v<T, Node>) VW_ASSERT(dynamic_cast<const T*>(this));
        return Handle<T>(id_);
    }

    Node* parent() const { return parent_; }
    SceneTree* tree() const { return tree_; }
    bool is_inside_tree() const { return tree_ != nullptr; }
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    size_t child_count() const { return children_.size(); }
    Node* child(size_t i) const {
        VW_ASSERT(i < children_.size());
        return children_[i].get();
    }

    template <class T> T* add_child(std::unique_ptr<T> child) {
        T* raw = child.get();
        attach(std::move(child));
        return raw;
    }
    template <class T, class... A> T* make_child(A&&... args) {
        return add_child(std::make_unique<T>(std::forward<A>(args)...));
    }
    std::unique_ptr<Node> remove_child(Node* child);
    void move_child(Node* child, size_t index);

    // Depth-first search by name; "a/b" walks a path of direct children.
    Node* find(std::string_view name_or_path) const;
    template <class T> T* find_as(std::string_view name_or_path) const {
        return dynamic_cast<T*>(find(name_or_path));
    }

    void queue_free();
    bool is_queued_for_deletion() const { return queued_free_; }
    // Where this node goes when it is freed, instead of being destroyed (see NodePool).
    void set_keeper(NodeKeeper* keeper) { keeper_ = keeper; }
    // For a node out of the tree that is kept for reuse: it and its subtree become new nodes,
    // so handles to them read null, listeners they owned are dropped, and ready() runs again
    // when they next enter the tree.
    void renew();

    void add_to_group(const std::string& group);
    bool is_in_group(std::string_view group) const;

    void set_physics_process(bool on) { physics_on_ = on; }
    // This node and everything below it go on while the tree is paused (the pause screen).
    void set_runs_when_paused(bool on) { runs_when_paused_ = on; }

    // Touch offered to controls first, front to back; true takes it.
    virtual bool gui_input(const InputEvent&) { return false; }
    // Touch no control took.
    virtual void unhandled_input(const InputEvent&) {}

    // Adds this node's readable state to a `dump` trace line.
    virtual void describe(class TraceLine&) const {}

    Signal<> tree_exiting;

    // What the renderer sees in this node, known without a cast on the per-frame path.
    enum class DrawKind : uint8_t { None, Item, Layer };
    DrawKind draw_kind() const { return draw_kind_; }
    // For screen layers: where they stack, and whether they are shown (and so take touches).
    virtual int layer_order() const { return 0; }
    virtual bool layer_shown() const { return true; }

  protected:
    DrawKind draw_kind_ = DrawKind::None;
    friend class SceneTree;
    virtual void enter_tree() {}
    virtual void ready() {}
    virtual void exit_tree() {}
    virtual void process(double) {}
    virtual void physics_process(double) {}

  private:
    void attach(std::unique_ptr<Node> child);
    void propagate_enter(SceneTree* tree);
    void propagate_ready();
    void propagate_exit();

    std::string name_;
    NodeRegistry::Id id_;
    Node* parent_ = nullptr;
    SceneTree* tree_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::string> groups_;
    NodeKeeper* keeper_ = nullptr;
    bool physics_on_ = true;
    bool runs_when_paused_ = false;
    bool queued_free_ = false;
    bool ready_done_ = false;
};

// Takes in freed nodes instead of destroying them.
class NodeKeeper {
  public:
    virtual void keep(std::unique_ptr<Node> node) = 0;

  protected:
    ~NodeKeeper() = default;
};

// A node known by construction to be a T (a group's members, a pool's spares, a scene asset's
// root). The Debug build checks what the release build takes on trust.
template <class T> T* node_cast(Node* n) {
    VW_ASSERT(!n || dynamic_cast<T*>(n));
    return static_cast<T*>(n);
}

} // namespace vw
