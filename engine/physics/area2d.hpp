#pragma once
#include <vector>

#include "engine/core/scene_tree.hpp"
#include "engine/draw/canvas_item.hpp"

namespace vw {

// True when two convex polygons (world points, either winding) overlap or touch. A polygon of
// fewer than three points overlaps nothing.
bool convex_polygons_overlap(const Vec2* a, size_t na, const Vec2* b, size_t nb);

class Area2D;

// What a pass over the areas keeps from one to the next: the overlap changes it found, applied
// and reported once it is over so that listeners may move, add or free areas freely, in a list
// that then never grows in play. Kept by the runtime.
struct AreaPass {
    struct Notice {
        Handle<Area2D> a;
        Handle<Area2D> b;
        bool entered;
    };
    std::vector<Notice> notices;
    bool running = false;
};

// A hit area with a convex polygon shape. After every fixed step the tree's areas are tested
// against each other (bounding circles, then separating axes) and each new overlap is reported
// once to both areas by area_entered, each ended one by area_exited. The outline is the area's
// own value, so copying or replacing it never touches another area; new points count from the
// next fixed step. An area leaving the tree reports nothing; its partners still hear it leave.
class Area2D : public Node2D {
  public:
    static constexpr const char* GROUP = "_areas";

    explicit Area2D(std::string name = "Area2D");
    ~Area2D() override;

    const std::vector<Vec2>& polygon() const { return points_; }
    // Keeps the storage when the new outline is no larger, so replacing points never allocates.
    void set_polygon(const Vec2* points, size_t n);
    void set_polygon(const std::vector<Vec2>& points) { set_polygon(points.data(), points.size()); }
    // Room for outlines of up to n points, so that setting one later never allocates.
    void reserve_polygon(size_t n);

    // Areas overlapped after the last fixed step, oldest overlap first.
    const std::vector<Area2D*>& overlapping_areas() const { return overlaps_; }
    bool overlaps_area(const Area2D* other) const;

    Signal<Area2D*> area_entered;
    Signal<Area2D*> area_exited;

    // Tests every area of the tree; the tree does this after each fixed step.
    static void step_all(SceneTree& tree);

  protected:
    void enter_tree() override;
    void exit_tree() override;

  private:
    void update_world_shape();
    bool near(const Area2D& o) const;
    void forget_partners(bool notify);
    static void apply(const Handle<Area2D>& a, const Handle<Area2D>& b, bool entered);

    std::vector<Vec2> points_;
    std::vector<Vec2> world_;
    Vec2 centre_{};
    double radius_ = -1; // no usable outline
    std::vector<Area2D*> overlaps_;
    ConnectionId step_conn_ = 0;
};

} // namespace vw
