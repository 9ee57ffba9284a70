/*
 * Checks the overlap test for convex polygons by itself, then the notices that areas in a tree
 * give when overlaps begin and end. The geometry cases call the function directly, with no tree.
 * The area tests share a fixture that adds square areas, writes their signals into one log and
 * advances the tree by whole fixed steps. They compare the log as text, order included, and clear
 * it between phases so that a comparison sees just the new notices.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_tree.hpp"
#include "engine/physics/area2d.hpp"

using namespace vw;

namespace {
// A square about the origin with sides of twice half, its corners listed in order round the
// outline.
std::vector<Vec2> box(double half) {
    return {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
}

// Turns the shape about its own origin and then moves it. The bar's end at y 40, turned by 90
// degrees, comes to lie 40 along the x axis.
std::vector<Vec2> placed(const std::vector<Vec2>& shape, Vec2 at, double degrees) {
    Transform2D xf = Transform2D::make(at, deg_to_rad(degrees), {1, 1});
    std::vector<Vec2> out;
    for (Vec2 p : shape)
        out.push_back(xf.xform(p));
    return out;
}

// Two areas in a tree, every notice written down as "<who> +<other>" or "<who> -<other>".
struct Field : ::testing::Test {
    std::vector<std::string> log; // outlives the tree, which reports overlaps ending as it goes
    SceneTree tree;
    Node2D* scene = nullptr;

    void SetUp() override {
        tree.set_current_scene(std::make_unique<Node2D>("scene"));
        scene = static_cast<Node2D*>(tree.current_scene());
    }
    // At the default size two areas on one line touch when their centres are 20 apart. The scene
    // owns the area, so the returned pointer is good only as long as the area lives.
    Area2D* add(const std::string& name, Vec2 at, double half = 10) {
        auto* a = scene->make_child<Area2D>(name);
        a->set_polygon(box(half));
        a->set_position(at);
        a->area_entered.connect(
            [this, a](Area2D* o) { log.push_back(a->name() + " +" + o->name()); });
        a->area_exited.connect(
            [this, a](Area2D* o) { log.push_back(a->name() + " -" + o->name()); });
        return a;
    }
    // Each frame lasts exactly one fixed step, so n frames give n overlap tests.
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            tree.frame(SceneTree::FIXED_STEP);
    }
    using Log = std::vector<std::string>;
};
} // namespace

TEST(Sat, ConvexPolygonsAtRotations) {
    // The base lies at y 15. Turned by 180 degrees and moved down 32, the second triangle has its
    // base at y 17, a gap of 2; moved down 20 it is at y 5, inside the first.
    const std::vector<Vec2> tri = {{0, -20}, {20, 15}, {-20, 15}};
    struct Case {
        const char* what;
        std::vector<Vec2> a, b;
        bool overlap;
    };
    // Touching counts as overlapping. In the corner gap the turned square reaches 7.07 along the
    // axes, from 9.93, so the bounding boxes meet; but the corner (10, 10) is 9.9 from its centre
    // and its edge just 5. At (13, 13) that distance is 4.24, and the corner is in. Two points or
    // none make no polygon, even where the segment lies inside the square.
    const Case cases[] = {
        {"apart", placed(box(10), {0, 0}, 0), placed(box(10), {25, 0}, 0), false},
        {"overlapping", placed(box(10), {0, 0}, 0), placed(box(10), {15, 5}, 0), true},
        {"touching edges", placed(box(10), {0, 0}, 0), placed(box(10), {20, 0}, 0), true},
        {"touching corners", placed(box(10), {0, 0}, 0), placed(box(10), {20, 20}, 0), true},
        // Bounding boxes overlap, but the turned square's edge passes the corner.
        {"corner gap", placed(box(5), {5, 5}, 0), placed(box(5), {17, 17}, 45), false},
        {"corner in", placed(box(5), {5, 5}, 0), placed(box(5), {13, 13}, 45), true},
        {"turned bar reaches", placed({{-2, -40}, {2, -40}, {2, 40}, {-2, 40}}, {0, 0}, 90),
         placed(box(5), {38, 0}, 0), true},
        {"upright bar misses", placed({{-2, -40}, {2, -40}, {2, 40}, {-2, 40}}, {0, 0}, 0),
         placed(box(5), {38, 0}, 0), false},
        {"triangles apart", placed(tri, {0, 0}, 0), placed(tri, {0, 32}, 180), false},
        {"triangles interlocked", placed(tri, {0, 0}, 0), placed(tri, {0, 20}, 180), true},
        {"triangle in a square", placed(tri, {0, 0}, 33), placed(box(100), {0, 0}, 10), true},
        {"degenerate segment", {{0, 0}, {10, 0}}, placed(box(10), {5, 0}, 0), false},
        {"empty", {}, placed(box(10), {0, 0}, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Asked both ways round, as the answer must not depend on which polygon comes first.
        EXPECT_EQ(convex_polygons_overlap(c.a.data(), c.a.size(), c.b.data(), c.b.size()),
                  c.overlap);
        EXPECT_EQ(convex_polygons_overlap(c.b.data(), c.b.size(), c.a.data(), c.a.size()),
                  c.overlap);
    }
}

TEST_F(Field, EnterAndExitAreEachReportedOnce) {
    Area2D* a = add("a", {0, 0});
    Area2D* b = add("b", {100, 0});
    step();
    EXPECT_TRUE(log.empty());
    // b now spans 5 to 25 and a ends at 10. Three steps show that staying inside is not reported
    // again.
    b->set_position({15, 0});
    step(3);
    EXPECT_EQ(log, (Log{"a +b", "b +a"}));
    EXPECT_EQ(a->overlapping_areas(), (std::vector<Area2D*>{b}));
    EXPECT_EQ(b->overlapping_areas(), (std::vector<Area2D*>{a}));
    log.clear();
    b->set_position({40, 0});
    step(3);
    EXPECT_EQ(log, (Log{"a -b", "b -a"}));
    EXPECT_TRUE(a->overlapping_areas().empty());
}

TEST_F(Field, OverlapIsTestedOnTheFixedStepOnly) {
    add("a", {0, 0});
    add("b", {5, 0});
    // Half a step added to half a step is exactly one step in doubles, so the second frame
    // completes it.
    tree.frame(SceneTree::FIXED_STEP / 2); // no fixed step yet
    EXPECT_TRUE(log.empty());
    tree.frame(SceneTree::FIXED_STEP / 2);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(Field, ReplacedPointsCountFromTheNextStep) {
    Area2D* a = add("a", {0, 0});
    add("b", {100, 0});
    step();
    // Reaches to x 95, while b begins at 90. Neither area moves; the new points alone cause the
    // overlap.
    const std::vector<Vec2> reach = {{0, -5}, {95, -5}, {95, 5}, {0, 5}};
    a->set_polygon(reach);
    EXPECT_TRUE(log.empty());
    step();
    EXPECT_EQ(log, (Log{"a +b", "b +a"}));
    log.clear();
    a->set_polygon(box(10));
    step();
    EXPECT_EQ(log, (Log{"a -b", "b -a"}));
}

// The target begins at x 50. The upright bar reaches 2, turned it reaches 40, and scaled by 1.5 it
// reaches 60. The bar is made without add(), so its own notice is not in the log.
TEST_F(Field, ShapeFollowsParentRotationAndScale) {
    auto* holder = scene->make_child<Node2D>("holder");
    auto* bar = holder->make_child<Area2D>("bar");
    bar->set_polygon({{-2, -40}, {2, -40}, {2, 40}, {-2, 40}});
    add("target", {60, 0});
    step();
    EXPECT_TRUE(log.empty());
    holder->set_rotation(PI / 2);
    step();
    EXPECT_TRUE(log.empty()); // 40 long: still short of 50
    holder->set_scale({1.5, 1.5});
    step();
    EXPECT_EQ(log, (Log{"target +bar"}));
}

TEST_F(Field, FreedAreaReportsNothingAndLeavesNoTrace) {
    Area2D* a = add("a", {0, 0});
    Area2D* b = add("b", {5, 0});
    step();
    log.clear();
    Handle<Area2D> hb = b->handle<Area2D>();
    b->queue_free();
    // Without the pending free, this move would also have b report that it left a.
    b->set_position({500, 0}); // moved away as it goes: still no notice of its own
    step();
    EXPECT_FALSE(hb);
    EXPECT_EQ(log, (Log{"a -b"}));
    EXPECT_TRUE(a->overlapping_areas().empty());
    log.clear();
    // Takes the freed area's exact place, so a leftover record of b would spoil the notices for c.
    add("c", {5, 0});
    step(2);
    EXPECT_EQ(log, (Log{"a +c", "c +a"}));
}

// In one step all three areas come to overlap. The fixture's listener was connected first and logs
// "a +b"; this one then destroys c, and the entries still due to or about c must be dropped. No
// exit follows either, as no entry of c was told.
TEST_F(Field, ListenerMayDestroyAnAreaWithNoticesStillPending) {
    Area2D* a = add("a", {0, 0});
    Area2D* b = add("b", {100, 0});
    Area2D* c = add("c", {100, 0});
    a->area_entered.connect([&](Area2D*) {
        // The returned owner is discarded, which destroys c here, in the middle of the notices.
        if (c) scene->remove_child(c); // dropped on the spot, not at the end of the frame
        c = nullptr;
    });
    b->set_position({5, 0});
    scene->find_as<Area2D>("c")->set_position({-5, 0});
    step();
    EXPECT_EQ(log, (Log{"a +b", "b +a"}));
    EXPECT_EQ(a->overlapping_areas(), (std::vector<Area2D*>{b}));
    EXPECT_EQ(b->overlapping_areas(), (std::vector<Area2D*>{a}));
}

TEST_F(Field, LeavingTheTreeEndsOverlapsAndReenteringFindsThemAgain) {
    Area2D* a = add("a", {0, 0});
    add("b", {5, 0});
    step();
    log.clear();
    // Holding the returned owner keeps a alive outside the tree. The exit is told at once, without
    // a step, and only by the area that stays.
    std::unique_ptr<Node> kept = scene->remove_child(a);
    EXPECT_EQ(log, (Log{"b -a"}));
    log.clear();
    step();
    EXPECT_TRUE(log.empty());
    scene->add_child(std::move(kept));
    step();
    // Since its return a is the later child, and b's notice now comes first.
    EXPECT_EQ(log, (Log{"b +a", "a +b"}));
}
