#pragma once
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/node.hpp"

namespace vw {

// Freed nodes of one kind, kept for reuse, so that a node made again and again in steady play
// (a target, an effect, a sound) is built once. A node comes back renewed (see Node::renew);
// what its last life changed, its owner puts back with the `reset` it passes to take().
// The pool's nodes live under the pool's owner, which outlives them.
template <class T> class NodePool final : public NodeKeeper {
  public:
    NodePool() = default;
    NodePool(const NodePool&) = delete;
    NodePool& operator=(const NodePool&) = delete;

    // A kept node after `reset(node)`, or else `make()`; either comes back here when freed.
    template <class Make, class Reset> std::unique_ptr<T> take(Make make, Reset reset) {
        std::unique_ptr<T> node;
        if (spare_.empty()) {
            node = make();
        } else {
            node = std::move(spare_.back());
            spare_.pop_back();
            reset(*node);
        }
        node->set_keeper(this);
        return node;
    }
    // Makes `count` nodes ahead, so that as many takes at once build nothing.
    template <class Make> void fill(size_t count, Make make) {
        spare_.reserve(spare_.size() + count);
        for (size_t i = 0; i < count; ++i) {
            spare_.push_back(make());
            spare_.back()->set_keeper(this);
        }
    }
    size_t spare_count() const { return spare_.size(); }

    void keep(std::unique_ptr<Node> node) override {
        node->renew();
        spare_.emplace_back(node_cast<T>(node.release()));
    }

  private:
    std::vector<std::unique_ptr<T>> spare_;
};

} // namespace vw
