#pragma once
#include <cstdint>
#include <vector>

namespace vw {

class Node;

// Generation-checked slot table: a freed node's slot bumps its generation, so every handle that
// still names it reads back null instead of dangling.
class NodeRegistry {
  public:
    struct Id {
        uint32_t index = UINT32_MAX;
        uint32_t generation = 0;
        constexpr bool operator==(const Id&) const = default;
    };

    static Id add(Node* node);
    static void remove(Id id);
    // The same slot under a new generation: handles to the old id read null.
    static Id renew(Id id);
    static Node* get(Id id) {
        auto& s = slots();
        return id.index < s.size() && s[id.index].generation == id.generation ? s[id.index].node
                                                                              : nullptr;
    }
    static size_t live_count();

  private:
    struct Slot {
        Node* node = nullptr;
        uint32_t generation = 1;
    };
    static std::vector<Slot>& slots();
    static std::vector<uint32_t>& free_list();
};

// A null node gives the null id.
NodeRegistry::Id node_id_of(const Node* node);

template <class T> class Handle {
  public:
    Handle() = default;
    explicit Handle(NodeRegistry::Id id) : id_(id) {}

    T* get() const { return static_cast<T*>(NodeRegistry::get(id_)); }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    NodeRegistry::Id id() const { return id_; }
    void reset() { id_ = {}; }

  private:
    NodeRegistry::Id id_{};
};

} // namespace vw
