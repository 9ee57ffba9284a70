/*
 * Refers to a node by registry id instead of by pointer, looking it up again at each access.
 */
#pragma once
#include "engine/core/runtime.hpp"

namespace vw {

class Node;

// A null node gives the null id.
NodeRegistry::Id node_id_of(const Node* node);

template <class T> class Handle {
  public:
    Handle() = default;
    explicit Handle(NodeRegistry::Id id) : id_(id) {}

    // The cast checks no type, so the id must belong to a T.
    T* get() const { return static_cast<T*>(runtime().nodes.get(id_)); }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    NodeRegistry::Id id() const { return id_; }
    void reset() { id_ = {}; }

  private:
    NodeRegistry::Id id_{};
};

} // namespace vw
