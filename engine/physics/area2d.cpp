#include "engine/physics/area2d.hpp"

#include <algorithm>

#include "engine/core/runtime.hpp"

namespace vw {

namespace {
void project(const Vec2* p, size_t n, Vec2 axis, double& lo, double& hi) {
    lo = hi = p[0].dot(axis);
    for (size_t i = 1; i < n; ++i) {
        double d = p[i].dot(axis);
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
}

// Is there a gap along the normal of one of a's edges?
bool separated_along_edges_of(const Vec2* a, size_t na, const Vec2* b, size_t nb) {
    for (size_t i = 0; i < na; ++i) {
        Vec2 edge = a[(i + 1) % na] - a[i];
        Vec2 axis{-edge.y, edge.x};
        if (axis.length_squared() == 0.0) continue;
        double alo, ahi, blo, bhi;
        project(a, na, axis, alo, ahi);
        project(b, nb, axis, blo, bhi);
        if (ahi < blo || bhi < alo) return true;
    }
    return false;
}

// Areas on their way out keep their overlaps until they leave the tree.
Area2D* active(const Handle<Area2D>& h) {
    Area2D* a = h.get();
    return a && a->is_inside_tree() && !a->is_queued_for_deletion() ? a : nullptr;
}
} // namespace

bool convex_polygons_overlap(const Vec2* a, size_t na, const Vec2* b, size_t nb) {
    if (na < 3 || nb < 3) return false;
    return !separated_along_edges_of(a, na, b, nb) && !separated_along_edges_of(b, nb, a, na);
}

Area2D::Area2D(std::string name) : Node2D(std::move(name)) {
    add_to_group(GROUP);
    // An area meets a few others at a time; their list then never grows in play.
    overlaps_.reserve(4);
}

Area2D::~Area2D() {
    forget_partners(false);
}

void Area2D::set_polygon(const Vec2* points, size_t n) {
    points_.assign(points, points + n);
    world_.reserve(n);
}

void Area2D::reserve_polygon(size_t n) {
    points_.reserve(n);
    world_.reserve(n);
}

bool Area2D::overlaps_area(const Area2D* other) const {
    return std::find(overlaps_.begin(), overlaps_.end(), other) != overlaps_.end();
}

// The first area of the tree's group runs the pass for all of them.
void Area2D::enter_tree() {
    const std::vector<Node*>* areas = &tree()->group(GROUP);
    step_conn_ = tree()->physics_step_ended.connect(this, [this, areas] {
        if (!areas->empty() && areas->front() == this) step_all(*tree());
    });
}

void Area2D::exit_tree() {
    tree()->physics_step_ended.disconnect(step_conn_);
    forget_partners(true);
}

void Area2D::forget_partners(bool notify) {
    while (!overlaps_.empty()) {
        Area2D* partner = overlaps_.back();
        overlaps_.pop_back();
        std::erase(partner->overlaps_, this);
        if (notify) partner->area_exited.emit(this);
    }
}

void Area2D::update_world_shape() {
    world_.resize(points_.size());
    if (points_.size() < 3) {
        radius_ = -1;
        return;
    }
    Transform2D g = global_transform();
    Vec2 sum{};
    for (size_t i = 0; i < points_.size(); ++i) {
        world_[i] = g.xform(points_[i]);
        sum += world_[i];
    }
    centre_ = sum / static_cast<double>(world_.size());
    double r2 = 0;
    for (const Vec2& p : world_)
        r2 = std::max(r2, (p - centre_).length_squared());
    radius_ = std::sqrt(r2);
}

bool Area2D::near(const Area2D& o) const {
    if (radius_ < 0 || o.radius_ < 0) return false;
    double reach = radius_ + o.radius_;
    return (centre_ - o.centre_).length_squared() <= reach * reach;
}

void Area2D::step_all(SceneTree& tree) {
    AreaPass& pass = runtime().area_pass();
    // One pass at a time: the notices of this one would be lost to a pass begun by a listener.
    VW_ASSERT(!pass.running);
    pass.running = true;
    std::vector<AreaPass::Notice>& notices = pass.notices;
    notices.clear();
    const auto& group = tree.group(GROUP);
    for (Node* n : group)
        node_cast<Area2D>(n)->update_world_shape();
    for (size_t i = 0; i < group.size(); ++i) {
        auto* a = node_cast<Area2D>(group[i]);
        if (a->is_queued_for_deletion()) continue;
        for (size_t j = i + 1; j < group.size(); ++j) {
            auto* b = node_cast<Area2D>(group[j]);
            if (b->is_queued_for_deletion()) continue;
            bool now = a->near(*b) && convex_polygons_overlap(a->world_.data(), a->world_.size(),
                                                              b->world_.data(), b->world_.size());
            if (now != a->overlaps_area(b))
                notices.push_back({a->handle<Area2D>(), b->handle<Area2D>(), now});
        }
    }
    for (const AreaPass::Notice& n : notices)
        apply(n.a, n.b, n.entered);
    pass.running = false;
}

// Both areas learn of the change, unless a listener of the first takes the second away, in which
// case its leaving has already told the first.
void Area2D::apply(const Handle<Area2D>& ha, const Handle<Area2D>& hb, bool entered) {
    Area2D* a = active(ha);
    Area2D* b = active(hb);
    if (!a || !b || a->overlaps_area(b) == entered) return;
    if (entered) {
        a->overlaps_.push_back(b);
        b->overlaps_.push_back(a);
    } else {
        std::erase(a->overlaps_, b);
        std::erase(b->overlaps_, a);
    }
    (entered ? a->area_entered : a->area_exited).emit(b);
    if ((a = active(ha)) && (b = active(hb)) && a->overlaps_area(b) == entered)
        (entered ? b->area_entered : b->area_exited).emit(a);
}

} // namespace vw
