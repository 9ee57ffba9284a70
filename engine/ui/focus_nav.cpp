/*
 * Chooses where the focus goes on a Navigate event. unhandled_input() gathers the reachable
 * controls afresh, lets next_focus() score them by their centres against the current owner, then
 * moves the focus and turns the ring on. The list is a member refilled by each candidates() call,
 * so a reference to it changes with the next call.
 */
#include "engine/ui/focus_nav.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/scene_tree.hpp"

namespace vw {

namespace {
constexpr double SIDEWAYS_WEIGHT = 2.0;

bool reads_before(const Control* a, const Control* b) {
    Vec2 pa = a->global_rect().position, pb = b->global_rect().position;
    // Rows are told apart by exact y: a control at y 100 comes before one at 101, however far
    // right it is.
    return pa.y != pb.y ? pa.y < pb.y : pa.x < pb.x;
}

// The layer order a node is drawn at: its nearest screen layer's, or below every layer.
int layer_of(const Node* n) {
    for (; n; n = n->parent())
        if (n->draw_kind() == Node::DrawKind::Layer) return n->layer_order();
    return std::numeric_limits<int>::min();
}
} // namespace

Control* next_focus(const std::vector<Control*>& candidates, const Control* from, Vec2 direction) {
    if (candidates.empty()) return nullptr;
    // Also the case when the focused control is on a layer behind the front one, or has gone out
    // of view.
    if (!from || std::find(candidates.begin(), candidates.end(), from) == candidates.end())
        return *std::min_element(candidates.begin(), candidates.end(), reads_before);
    Vec2 at = from->global_rect().center();
    Control* ahead = nullptr;
    Control* behind = nullptr;
    double best_ahead = std::numeric_limits<double>::infinity();
    double best_behind = best_ahead;
    for (Control* c : candidates) {
        if (c == from) continue;
        Vec2 d = c->global_rect().center() - at;
        double along = d.x * direction.x + d.y * direction.y;
        // For a unit direction this is the distance off the axis. Moving right, an offset of (100,
        // 30) scores 100 + 60 = 160 and loses to (150, 0) with 150.
        double sideways = std::abs(d.x * direction.y - d.y * direction.x);
        if (along > 0) {
            if (double score = along + SIDEWAYS_WEIGHT * sideways; score < best_ahead) {
                best_ahead = score;
                ahead = c;
            }
        } else if (double score = along + 1e-3 * sideways; score < best_behind) {
            // `along` is zero or negative here, so the lowest score is the farthest behind: -300
            // beats -100. The tiny sideways term settles near ties.
            best_behind = score;
            behind = c;
        }
    }
    return ahead ? ahead : behind;
}

const std::vector<Control*>& FocusNavigator::candidates() {
    candidates_.clear();
    int front = std::numeric_limits<int>::min();
    tree()->for_each_node([&](Node* n) {
        auto* c = dynamic_cast<Control*>(n);
        if (!c || c->is_queued_for_deletion() || !c->takes_focus()) return;
        int layer = layer_of(c);
        if (layer < front) return;
        // A layer further in front discards what was gathered so far, so one pass is enough in
        // whatever order the nodes come.
        if (layer > front) candidates_.clear();
        front = layer;
        candidates_.push_back(c);
    });
    return candidates_;
}

void FocusNavigator::unhandled_input(const InputEvent& ev) {
    if (ev.type != InputEvent::Type::Navigate) return;
    Control* next = next_focus(candidates(), Control::focused(), ev.direction);
    if (!next) return;
    next->grab_focus();
    Control::show_focus(true);
}

} // namespace vw
