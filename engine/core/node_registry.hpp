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

    Id add(Node* node);
    // `id` must be live: only a node's own destructor removes it.
    void remove(Id id);
    // The same slot under a new generation: handles to the old id read null. `id` must be live.
    Id renew(Id id);
    Node* get(Id id) const { return live(id) ? slots_[id.index].node : nullptr; }

  private:
    struct Slot {
        Node* node = nullptr;
        uint32_t generation = 1;
    };
    bool live(Id id) const {
        return id.index < slots_.size() && slots_[id.index].generation == id.generation;
    }
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
};

} // namespace vw
