/*
 * Keeps ownership, tree membership and registry ids of nodes in step. A node takes a registry slot
 * when constructed and gives it up in its destructor. Attaching under a parent that is in a tree
 * runs enter over the subtree, parents first, then ready, children first; removal runs exit from
 * the leaves up. While tree_ is null, groups and free requests are only remembered, and
 * propagate_enter passes them on. Ids come from the current runtime, so a Runtime must exist
 * before the first node.
 */
#include "engine/core/node.hpp"

#include <algorithm>

#include "engine/core/assert.hpp"
#include "engine/core/scene_tree.hpp"

namespace vw {

NodeRegistry::Id NodeRegistry::add(Node* node) {
    uint32_t index;
    if (!free_.empty()) {
        // A reused slot keeps the generation that remove() raised: after {3, 1} is removed, the
        // next add returns {3, 2}, and the old id fails live().
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.push_back({});
    }
    slots_[index].node = node;
    return {index, slots_[index].generation};
}

void NodeRegistry::remove(Id id) {
    VW_ASSERT(live(id)); // a node leaves the registry once, by its destructor
    if (!live(id)) return;
    slots_[id.index].node = nullptr;
    ++slots_[id.index].generation;
    free_.push_back(id.index);
}

NodeRegistry::Id NodeRegistry::renew(Id id) {
    VW_ASSERT(live(id));
    if (!live(id)) return id;
    // The slot keeps its node and stays off the free list; only the generation moves.
    return {id.index, ++slots_[id.index].generation};
}

NodeRegistry::Id node_id_of(const Node* node) {
    return node ? node->id() : NodeRegistry::Id{};
}

Node::Node() : id_(runtime().nodes.add(this)) {}

Node::Node(std::string name) : name_(std::move(name)), id_(runtime().nodes.add(this)) {}

// No exit callbacks run here, so a node inside a tree must go through propagate_exit first, or its
// groups would keep a dangling pointer.
Node::~Node() {
    // Children go first so that they can still reach a living parent while they are destroyed.
    while (!children_.empty())
        children_.pop_back();
    runtime().nodes.remove(id_);
}

void Node::attach(std::unique_ptr<Node> child) {
    Node* raw = child.get();
    // `child` already owns the node, so the pointer the old parent hands back is released;
    // otherwise both would delete it.
    if (raw->parent_) raw->parent_->remove_child(raw).release();
    raw->parent_ = this;
    children_.push_back(std::move(child));
    if (tree_) {
        raw->propagate_enter(tree_);
        raw->propagate_ready();
    }
}

std::unique_ptr<Node> Node::remove_child(Node* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const auto& c) { return c.get() == child; });
    VW_ASSERT(it != children_.end()); // only a child can be removed
    if (it == children_.end()) return nullptr;
    // Exit runs before the unlinking, so exit_tree() still sees the parent and the tree.
    if (tree_) child->propagate_exit();
    std::unique_ptr<Node> out = std::move(*it);
    children_.erase(it);
    out->parent_ = nullptr;
    return out;
}

void Node::move_child(Node* child, size_t index) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const auto& c) { return c.get() == child; });
    VW_ASSERT(it != children_.end()); // only a child can be moved
    if (it == children_.end()) return;
    std::unique_ptr<Node> keep = std::move(*it);
    children_.erase(it);
    // The index counts the list without the child: among three children, 9 becomes 2, the end.
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(keep));
}

Node* Node::find(std::string_view path) const {
    auto slash = path.find('/');
    if (slash != std::string_view::npos) {
        std::string_view head = path.substr(0, slash);
        for (auto& c : children_)
            if (c->name_ == head) return c->find(path.substr(slash + 1));
        return nullptr;
    }
    for (auto& c : children_)
        if (c->name_ == path) return c.get();
    for (auto& c : children_)
        if (Node* hit = c->find(path)) return hit;
    return nullptr;
}

void Node::queue_free() {
    if (queued_free_) return;
    queued_free_ = true;
    if (tree_) {
        tree_->enqueue_free(this);
    }
}

void Node::renew() {
    id_ = runtime().nodes.renew(id_);
    queued_free_ = false;
    ready_done_ = false;
    for (auto& c : children_)
        c->renew();
}

void Node::add_to_group(const std::string& group) {
    if (is_in_group(group)) return;
    groups_.push_back(group);
    if (tree_) tree_->group_add(group, this);
}

bool Node::is_in_group(std::string_view group) const {
    return std::find(groups_.begin(), groups_.end(), group) != groups_.end();
}

void Node::propagate_enter(SceneTree* tree) {
    tree_ = tree;
    for (auto& g : groups_)
        tree->group_add(g, this);
    if (queued_free_) tree->enqueue_free(this);
    enter_tree();
    for (size_t i = 0; i < children_.size(); ++i)
        children_[i]->propagate_enter(tree);
}

// Children are ready before their parent, so a parent's ready() can rely on them.
void Node::propagate_ready() {
    for (size_t i = 0; i < children_.size(); ++i)
        children_[i]->propagate_ready();
    // Set before the call and cleared only by renew(), the flag keeps a node that is removed and
    // added again from a second ready().
    if (!ready_done_) {
        ready_done_ = true;
        ready();
    }
}

void Node::propagate_exit() {
    for (size_t i = children_.size(); i-- > 0;)
        children_[i]->propagate_exit();
    tree_exiting.emit();
    exit_tree();
    for (auto& g : groups_)
        tree_->group_remove(g, this);
    tree_ = nullptr;
}

} // namespace vw
