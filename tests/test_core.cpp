/*
 * Checks the engine's core by observable results: signals, node lifetime and pooling, the scene
 * tree's frame loop, tweens, timers, nested runtimes, random numbers and input routing. Tests that
 * need a tree install a bare scene node, then call frame() with chosen time steps, so work put off
 * to a frame happens at a known point. Listeners and small probe nodes write to local counters or
 * logs, and the expected values are derived from the number of frames or seconds given. A call
 * such as queue_free() or push_input() therefore shows its full effect after the next frame(), and
 * several tests check the state on both sides of it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/anim/timer.hpp"
#include "engine/anim/tween.hpp"
#include "engine/core/node_pool.hpp"
#include "engine/core/rng.hpp"
#include "engine/core/runtime.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/draw/texture.hpp"
#include "engine/io/late_files.hpp"
#include "engine/io/resource_cache.hpp"
#include "engine/io/staged_loader.hpp"
#include "engine/physics/area2d.hpp"
#include "engine/ui/font.hpp"
#include "tests/support/alloc_counter.hpp"

using namespace vw;

namespace {
// Counts its fixed steps and, when given a log, records its frame updates there by name. A null
// log leaves just the step count, which is all the fixed-step tests read. The log is borrowed, so
// it has to stay alive while frames run.
struct Probe : Node {
    explicit Probe(std::string n, std::vector<std::string>* log = nullptr)
        : Node(std::move(n)), log_(log) {}
    void process(double) override {
        if (log_) log_->push_back("process " + name());
    }
    void physics_process(double) override { ++steps; }
    int steps = 0;
    std::vector<std::string>* log_;
};

// Returns a fresh node that the caller owns until set_current_scene takes it over, so tests share
// no scene state.
std::unique_ptr<Node> scene() {
    return std::make_unique<Node>("scene");
}
} // namespace

// The entry pushed straight after emit() proves that delivery is synchronous: if listeners were
// queued, "after" would come before "a1" and "b1".
TEST(Signal, DeliversSynchronouslyInConnectionOrder) {
    Signal<int> sig;
    std::vector<std::string> log;
    sig.connect([&](int v) { log.push_back("a" + std::to_string(v)); });
    sig.connect([&](int v) { log.push_back("b" + std::to_string(v)); });
    sig.emit(1);
    log.push_back("after");
    // The extra parentheses keep the commas inside the braces from being read as separators
    // between macro arguments.
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "after"}));
}

// The first emit runs the one-shot and connects a late listener, which must not join the round in
// progress. The second emit runs that late listener once and connects another, which again has to
// wait, so late is 1 and not 2.
TEST(Signal, OneShotRunsOnceAndListenersAddedDuringEmitWait) {
    Signal<> sig;
    int once = 0, late = 0;
    sig.connect_oneshot([&] { ++once; });
    sig.connect([&] { sig.connect([&] { ++late; }); });
    sig.emit();
    EXPECT_EQ(late, 0);
    sig.emit();
    EXPECT_EQ(once, 1);
    EXPECT_EQ(late, 1);
}

TEST(Signal, ConnectionEndsWhenOwnerIsFreed) {
    SceneTree tree;
    tree.set_current_scene(scene());
    Signal<> sig;
    int calls = 0;
    Node* owner = tree.current_scene()->make_child<Node>("owner");
    // Passing the owner ties the connection to that node's life; the test makes no disconnect call
    // of its own.
    sig.connect(owner, [&] { ++calls; });
    sig.emit();
    owner->queue_free();
    sig.emit(); // still alive until the end of the frame
    tree.frame(1.0 / 60);
    sig.emit();
    // The emits before and just after queue_free() count, the one after the frame does not. The
    // connection count of 0 shows that the entry is gone, not just skipped.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(sig.connection_count(), 0u);
}

TEST(Signal, DisconnectDuringEmitSkipsTheRest) {
    Signal<> sig;
    int b = 0;
    // Declared before the first listener because that listener captures it by reference and reads
    // it during emit, when it already holds the id of the second connection.
    ConnectionId second = 0;
    sig.connect([&] { sig.disconnect(second); });
    second = sig.connect([&] { ++b; });
    sig.emit();
    EXPECT_EQ(b, 0);
}

// One warm-up round lets the signal grow to 40 listeners; three more rounds of the same size must
// then get by on the storage it already has.
TEST(Signal, ListenersThatComeAndGoStopAllocatingAtTheirMost) {
    if (!test::AllocCounter::available())
        GTEST_SKIP() << "allocations are counted in the plain build";
    Signal<> sig;
    int calls = 0;
    auto come_and_go = [&] {
        std::vector<ConnectionId> ids(40);
        for (auto& id : ids)
            id = sig.connect([&calls] { ++calls; });
        sig.emit();
        for (ConnectionId id : ids)
            sig.disconnect(id);
    };
    come_and_go();
    // The measured loop keeps its ids in a vector reserved before counting starts. Calling
    // come_and_go() there would count the allocation of its own id vector and hide what the signal
    // does.
    std::vector<ConnectionId> room;
    room.reserve(40);
    test::AllocCounter counter;
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < 40; ++k)
            room.push_back(sig.connect([&calls] { ++calls; }));
        sig.emit();
        for (ConnectionId id : room)
            sig.disconnect(id);
        room.clear();
    }
    EXPECT_EQ(counter.count(), 0u);
    // The warm-up gives 40 calls and the three measured rounds 3 * 40 = 120, so 160 shows that
    // each listener ran exactly once.
    EXPECT_EQ(calls, 160);
    EXPECT_EQ(sig.connection_count(), 0u);
}

// A node freed into its pool comes back as a new node: old handles to it and its parts stay
// null, the listeners it owned are gone, ready() runs again, and the taker's reset applies.
TEST(NodePool, AFreedNodeComesBackAsANewOne) {
    struct Piece : Node {
        Piece() : Node("piece") {}
        void ready() override { ++readies; }
        int readies = 0;
        int state = 0;
    };
    SceneTree tree;
    tree.set_current_scene(scene());
    Node* field = tree.current_scene();
    NodePool<Piece> pool;
    auto make = [] { return std::make_unique<Piece>(); };
    // Clears only the plain state. The part stays attached and the ready count keeps growing,
    // which is how the later checks tell reuse from a new object.
    auto reset = [](Piece& p) { p.state = 0; };
    Piece* first = field->add_child(pool.take(make, reset));
    Node* part = first->make_child<Node>("part");
    // A value that reset must undo: if the node came back without it, state would still be 7
    // below.
    first->state = 7;
    Handle<Piece> old = first->handle<Piece>();
    Handle<Node> old_part = part->handle();
    Signal<> sig;
    int calls = 0;
    sig.connect(first, [&] { ++calls; });
    // The tree ends the node's life at the end of the frame, and the object lands in the pool as a
    // spare instead of being destroyed.
    first->queue_free();
    tree.frame(1.0 / 60);
    EXPECT_FALSE(old);
    EXPECT_FALSE(old_part);
    EXPECT_EQ(field->child_count(), 0u);
    EXPECT_EQ(pool.spare_count(), 1u);
    sig.emit();
    EXPECT_EQ(calls, 0);
    Piece* again = field->add_child(pool.take(make, reset));
    EXPECT_EQ(again, first) << "the same object, with its parts";
    EXPECT_EQ(again->find("part"), part);
    EXPECT_EQ(again->state, 0);
    EXPECT_EQ(again->readies, 2);
    // The object has the same address as before, so a handle that compared addresses alone would
    // come alive again here. The old one must stay null while a newly made handle resolves.
    EXPECT_FALSE(old);
    EXPECT_EQ(again->handle<Piece>().get(), again);
    again->queue_free();
    tree.frame(1.0 / 60);
    EXPECT_EQ(pool.spare_count(), 1u) << "it goes back every time";
}

// Freeing takes the whole subtree with it, so the grandchild's handle goes null although only the
// child was queued. Until the frame ends both nodes are still usable.
TEST(Tree, HandlesGoNullWhenTheNodeIsFreed) {
    SceneTree tree;
    tree.set_current_scene(scene());
    Node* child = tree.current_scene()->make_child<Node>("child");
    Node* grandchild = child->make_child<Node>("grandchild");
    auto h = child->handle();
    auto g = grandchild->handle();
    child->queue_free();
    EXPECT_TRUE(h);
    tree.frame(1.0 / 60);
    EXPECT_FALSE(h);
    EXPECT_FALSE(g);
    // A recycled slot must not revive the old handle.
    Node* fresh = tree.current_scene()->make_child<Node>("fresh");
    EXPECT_FALSE(h);
    EXPECT_EQ(fresh->handle().get(), fresh);
}

TEST(Tree, DeferredCallsRunInOrderBeforeFrees) {
    SceneTree tree;
    tree.set_current_scene(scene());
    std::vector<std::string> log;
    Node* doomed = tree.current_scene()->make_child<Node>("doomed");
    auto h = doomed->handle();
    doomed->queue_free();
    // The handle is captured by reference and tested when the call runs, so the logged text tells
    // whether the free, although requested first, has already happened.
    tree.call_deferred([&] { log.push_back(h ? "first: alive" : "first: freed"); });
    tree.call_deferred([&] {
        log.push_back("second");
        // A call issued during the flush is run in the same flush; the test gives the tree a
        // single frame, so putting it off to the next would leave it out of the log.
        tree.call_deferred([&] { log.push_back("issued while flushing"); });
    });
    tree.frame(1.0 / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"first: alive", "second", "issued while flushing"}));
    EXPECT_FALSE(h);
}

TEST(Tree, FixedStepCountFollowsTimeOverUnevenFrames) {
    SceneTree tree;
    tree.set_current_scene(scene());
    auto* p = tree.current_scene()->make_child<Probe>("p");
    // The frames add up to 0.1186 s, and 0.1186 * 60 = 7.116, so 7 steps are due. The first frame
    // alone owes only 0.3 of a step, which has to be carried over: 0.035 s after the second makes
    // 2.1.
    const double frames[] = {0.005, 0.030, 0.016, 0.001, 0.050, 0.0166, 0.0};
    double total = 0;
    for (double dt : frames) {
        tree.frame(dt);
        total += dt;
    }
    EXPECT_EQ(p->steps, static_cast<int>(total * 60.0));
}

TEST(Tree, FixedStepBacklogIsCappedAndStoppable) {
    SceneTree tree;
    tree.set_current_scene(scene());
    auto* p = tree.current_scene()->make_child<Probe>("p");
    // Five seconds would be 300 steps at 60 per second. The cap cuts that down, and the next frame
    // adding exactly one step shows that the surplus is dropped, not worked off later.
    tree.frame(5.0); // a long stall
    EXPECT_EQ(p->steps, SceneTree::MAX_STEPS_PER_FRAME);
    tree.frame(1.0 / 60);
    EXPECT_EQ(p->steps, SceneTree::MAX_STEPS_PER_FRAME + 1);
    p->set_physics_process(false);
    // 0.1 s is worth about six steps, yet the count stands still because fixed steps are switched
    // off for this node.
    tree.frame(0.1);
    EXPECT_EQ(p->steps, SceneTree::MAX_STEPS_PER_FRAME + 1);
}

TEST(Tree, GroupsKeepInsertionOrderAndDropFreedMembers) {
    SceneTree tree;
    tree.set_current_scene(scene());
    std::vector<Node*> made;
    // The names are deliberately out of alphabetical order, so a sorted group would not match the
    // order of insertion.
    for (const char* n : {"c", "a", "b"}) {
        Node* node = tree.current_scene()->make_child<Node>(n);
        node->add_to_group("HATS");
        made.push_back(node);
    }
    EXPECT_EQ(tree.group("HATS"), made);
    made[0]->queue_free();
    tree.frame(1.0 / 60);
    ASSERT_EQ(tree.group("HATS").size(), 2u);
    EXPECT_EQ(tree.group("HATS")[0]->name(), "a");
    EXPECT_TRUE(tree.group("nothing").empty());
}

TEST(Tree, ChangeSceneFreesTheOldSceneAtTheEndOfTheFrame) {
    SceneTree tree;
    tree.set_current_scene(scene());
    auto old = tree.current_scene()->handle();
    auto next = std::make_unique<Node>("next");
    // The address is kept because ownership moves into change_scene(); it serves to check that the
    // very same node becomes the current scene.
    Node* raw = next.get();
    tree.change_scene(std::move(next));
    EXPECT_TRUE(old);
    tree.frame(1.0 / 60);
    EXPECT_FALSE(old);
    EXPECT_EQ(tree.current_scene(), raw);
}

TEST(Tree, WaitsForFramesAndTimeWithoutBlocking) {
    SceneTree tree;
    tree.set_current_scene(scene());
    std::vector<uint64_t> at;
    tree.wait_frames(3, nullptr, [&] { at.push_back(tree.frame_count()); });
    // Adding 100 marks the entry of the timed wait, so 105 reads as frame 5, the sixth frame
    // counted from 0.
    tree.wait_seconds(0.1, nullptr, [&] { at.push_back(100 + tree.frame_count()); });
    Node* owner = tree.current_scene()->make_child<Node>("owner");
    // Due in frame 2, but its owner is freed at the end of frame 0, so the wait is dropped and 999
    // must not appear.
    tree.wait_frames(2, owner, [&] { at.push_back(999); });
    owner->queue_free();
    for (int i = 0; i < 10; ++i)
        tree.frame(1.0 / 60);
    // Frames count from 0: the wait made in frame 0 runs at the end of frame 3; 0.1 s is 6 frames.
    EXPECT_EQ(at, (std::vector<uint64_t>{3, 105}));
}

// Steps the tween by hand without a tree, so elapsed time is exactly the sum of the steps: 0.25,
// 0.75, 1.0 and 1.5 s. Both values start at -1, outside the 0 to 10 range, so an unchanged -1
// proves that the setter has not been called.
TEST(Tween, InterpolatesAndReportsEachAndAllCompletions) {
    Tween tw;
    double a = -1, b = -1;
    std::vector<std::string> done;
    int all = 0;
    tw.interpolate_value("a", 0, 10, 1.0, Trans::Linear, Ease::InOut, [&](double v) { a = v; });
    tw.interpolate_value(
        "b", 0, 10, 1.0, Trans::Quad, Ease::InOut, [&](double v) { b = v; }, 0.5);
    tw.tween_completed.connect([&](const std::string& k) { done.push_back(k); });
    tw.tween_all_completed.connect([&] { ++all; });
    EXPECT_FALSE(tw.is_active());
    tw.start();
    tw.step(0.25);
    EXPECT_DOUBLE_EQ(a, 2.5);
    EXPECT_DOUBLE_EQ(b, -1); // still in its delay
    tw.step(0.5);
    EXPECT_DOUBLE_EQ(a, 7.5);
    // At 0.75 s, b has run for 0.25 s after its 0.5 s delay. The first half of quad in-out is 2 *
    // t * t = 0.125, which gives 1.25.
    EXPECT_DOUBLE_EQ(b, 10 * 2 * 0.25 * 0.25); // quad in-out at t = 0.25
    tw.step(0.25);
    EXPECT_EQ(done, std::vector<std::string>{"a"});
    EXPECT_TRUE(tw.is_active());
    // Brings the total to 1.5 s, the delay plus the duration of b. Only now is the last value
    // finished, so the all-completed signal fires once and the tween goes inactive.
    tw.step(0.5);
    EXPECT_DOUBLE_EQ(b, 10);
    EXPECT_EQ(done, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(all, 1);
    EXPECT_FALSE(tw.is_active());
}

// Chained steps add up to their durations, whether the next step's tween stands after the
// finishing one in the tree or before it, and whether the chain starts inside a frame or before.
TEST(Tween, StepsStartedByACompletionAddUpToTheirDurations) {
    for (bool next_first : {false, true})
        for (bool start_in_frame : {false, true}) {
            SceneTree tree;
            tree.set_current_scene(std::make_unique<Node>("scene"));
            Node* scene = tree.current_scene();
            // Creation order sets the order among the children. Placed after the first tween, the
            // second could still be stepped in the frame that started it and finish a frame early;
            // both placements must give the same total.
            Tween* second = next_first ? scene->make_child<Tween>("second") : nullptr;
            auto* first = scene->make_child<Tween>("first");
            if (!second) second = scene->make_child<Tween>("second");
            uint64_t began = 0, done = 0;
            auto begin = [&] {
                began = tree.frame_count();
                first->interpolate("a", 0.3, Trans::Linear, Ease::InOut, [](double) {});
                first->start();
            };
            first->tween_all_completed.connect([&] {
                // 0.3 s is 18 frames and 0.9 s is 54, 72 together. Started before frame N, the
                // first tween covers N to N + 17 and the second N + 18 to N + 71.
                second->interpolate("b", 0.9, Trans::Linear, Ease::InOut, [](double) {});
                second->start();
            });
            second->tween_all_completed.connect([&] { done = tree.frame_count(); });
            if (start_in_frame)
                tree.call_deferred(begin);
            else
                begin();
            // A done of 0 means not finished yet. The limit of 100 leaves room beyond the 72
            // frames expected and ends the loop if the chain stalls, in which case the comparison
            // below fails.
            for (int i = 0; i < 100 && !done; ++i)
                tree.frame(1.0 / 60.0);
            // Started during frame N (or before frame N runs), 1.2 s of frames end at N + 72
            // (or N + 71: the first of them is frame N itself).
            EXPECT_EQ(done - began, start_in_frame ? 72u : 71u)
                << next_first << " " << start_in_frame;
        }
}

TEST(Tween, RepeatStartsOverAndRemoveAllStops) {
    Tween tw;
    double v = 0;
    int all = 0;
    tw.interpolate_value("v", 0, 1, 0.5, Trans::Linear, Ease::In, [&](double x) { v = x; });
    tw.tween_all_completed.connect([&] { ++all; });
    tw.set_repeat(true);
    tw.start();
    tw.step(0.5);
    // The first step used up the whole 0.5 s and the value started over, so 0.25 s into the second
    // round it stands at 0.5. A repeating tween does not report all-completed at the end of a
    // round.
    tw.step(0.25);
    EXPECT_DOUBLE_EQ(v, 0.5);
    EXPECT_EQ(all, 0);
    tw.remove_all();
    EXPECT_FALSE(tw.is_active());
    // Time passing after remove_all() must not reach the setter, so the value keeps the 0.5 it
    // had.
    tw.step(0.25);
    EXPECT_DOUBLE_EQ(v, 0.5);
}

TEST(Timer, OneShotTimesOutOnce) {
    SceneTree tree;
    tree.set_current_scene(scene());
    auto* t = tree.current_scene()->make_child<Timer>("t", 0.5, true);
    int fired = 0;
    t->timeout.connect([&] { ++fired; });
    t->start();
    // Sixty frames make one second, twice the wait time, so a timer that restarted itself would
    // fire a second time.
    for (int i = 0; i < 60; ++i)
        tree.frame(1.0 / 60);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(t->is_stopped());
}

// A runtime made on top of another starts clean, and the one below comes back as it was when
// the new one ends: its nodes, generators, caches, made pictures, fonts, scene assets and late
// files.
TEST(Runtime, AFreshOneStartsCleanAndTheOneBelowComesBack) {
    Runtime below;
    below.seed_sequence = 9;
    below.gameplay_rng.seed(3);
    // Created while this runtime is on top, so its handle has to resolve again once the inner
    // runtime has come and gone.
    Node kept("kept");
    Handle<Node> handle = kept.handle<Node>();
    io::resource_cache().put("Art/a.png", std::make_shared<TextureData>());
    io::register_scene_asset("test/scene", {});
    io::set_late_files_for_test({"Art/late.png"});
    const TextureData* white = white_texture().get();
    const Font* font = Font::get(FONT_BODY);
    // Draws from a copy, which leaves the real generator where it was. The same number must come
    // from it after the inner runtime ends.
    uint32_t next_draw = Rng(below.gameplay_rng).randi();
    {
        // From here to the end of the block the global accessors answer for this runtime. The
        // block bounds its life, so it ends before the one below, the order that runtimes require.
        Runtime fresh;
        EXPECT_FALSE(fresh.seed_sequence);
        EXPECT_EQ(gameplay_rng().last_seed(), 0u);
        EXPECT_EQ(io::resource_cache().size(), 0u);
        EXPECT_FALSE(io::find_scene_asset("test/scene"));
        EXPECT_FALSE(io::late_file_pending("Art/late.png"));
        // Both runtimes are alive at this point, so different addresses mean separate objects and
        // not memory used again.
        EXPECT_NE(white_texture().get(), white);
        EXPECT_NE(Font::get(FONT_BODY), font);
        Node inner("inner");
        EXPECT_EQ(inner.handle<Node>().get(), &inner);
    }
    EXPECT_EQ(&runtime(), &below);
    EXPECT_EQ(handle.get(), &kept);
    EXPECT_EQ(*below.seed_sequence, 9u);
    EXPECT_EQ(gameplay_rng().randi(), next_draw);
    EXPECT_TRUE(io::resource_cache().contains("Art/a.png"));
    EXPECT_TRUE(io::find_scene_asset("test/scene"));
    EXPECT_TRUE(io::late_file_pending("Art/late.png"));
    EXPECT_EQ(white_texture().get(), white);
    EXPECT_EQ(Font::get(FONT_BODY), font);
}

// With a sequence set, randomize() takes its next number as the seed, 40 and then 41, so
// generators get different seeds that are the same on each run. The sequence belongs to a local
// runtime and ends with it.
TEST(Rng, SeedSequenceMakesReseedsRepeatable) {
    Runtime fresh;
    fresh.seed_sequence = 40;
    Rng a, b;
    a.randomize();
    EXPECT_EQ(a.last_seed(), 40u);
    b.randomize();
    EXPECT_EQ(b.last_seed(), 41u);
    Rng c(40);
    Rng d(40);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(c.randi(), d.randi());
    for (int i = 0; i < 1000; ++i) {
        double r = c.randf_range(2.0, 3.0);
        // Assertions are used inside the loop so that a failure ends the test at once instead of
        // being reported up to 1000 times.
        ASSERT_GE(r, 2.0);
        ASSERT_LE(r, 3.0);
        // pick(39) yields an index from 0 to 38, so it can index a list of 39 entries directly.
        ASSERT_LT(c.pick(39), 39u);
    }
}

namespace {
// Records each input event that reaches it, then returns take_: true consumes the event and ends
// its journey, false lets it pass to the next candidate. It holds the log by reference, so the log
// must exist whenever input is delivered.
struct Catcher : Node {
    Catcher(std::string n, std::vector<std::string>& log, bool take)
        : Node(std::move(n)), log_(log), take_(take) {}
    bool gui_input(const InputEvent&) override {
        log_.push_back(name());
        return take_;
    }
    std::vector<std::string>& log_;
    bool take_;
};

// A node marked as a layer with a fixed order. The draw kind is inherited state, so it is set in
// the constructor body, while the order is supplied through the override.
struct Layer : Node {
    Layer(std::string n, int order) : Node(std::move(n)), order_(order) {
        draw_kind_ = DrawKind::Layer;
    }
    int layer_order() const override { return order_; }
    int order_;
};
} // namespace

TEST(Tree, TouchesGoToTheHighestLayerFirstThenTheWorld) {
    SceneTree tree;
    std::vector<std::string> log;
    tree.set_current_scene(scene());
    Node* s = tree.current_scene();
    s->make_child<Catcher>("world", log, false);
    s->make_child<Layer>("hud", 1)->make_child<Catcher>("hud_btn", log, false);
    // A service's overlay below a popup: both under the root, the overlay made later.
    tree.root()->make_child<Layer>("popups", 200)->make_child<Catcher>("popup", log, false);
    tree.root()->make_child<Layer>("overlay", 150)->make_child<Catcher>("backdrop", log, true);
    tree.push_input({InputEvent::Type::TouchDown, {1, 1}, false});
    tree.frame(1.0 / 60);
    // The popup on layer 200 lets the touch pass and the backdrop on 150 consumes it, so neither
    // the button on layer 1 nor the world node is asked. Creation order under the root plays no
    // part.
    EXPECT_EQ(log, (std::vector<std::string>{"popup", "backdrop"}));
}

// Paused, the game stands: no fixed steps, no frame updates, no time, no waits, no input, save
// for the subtree that runs when paused. Focus changes reach their signal, not the nodes.
TEST(Tree, PausedOnlyWhatRunsWhenPausedMovesAndTakesInput) {
    SceneTree tree;
    std::vector<std::string> log;
    tree.set_current_scene(scene());
    auto* game = tree.current_scene()->make_child<Probe>("game", &log);
    game->make_child<Catcher>("game_btn", log, false);
    auto* pause = tree.root()->make_child<Probe>("pause", &log);
    pause->set_runs_when_paused(true);
    pause->make_child<Catcher>("pause_btn", log, false);
    std::vector<bool> focus;
    tree.window_focus_changed.connect([&](bool gained) {
        focus.push_back(gained);
        // The pause comes from the listener, so it takes hold while the queued events are being
        // handled. The touch queued behind the focus loss already finds the game paused.
        tree.set_paused(!gained);
    });
    int fired = 0;
    tree.wait_frames(1, nullptr, [&] { ++fired; });
    // Half a frame past two frames keeps the wait clear of rounding: it is not due at 2/60 s and
    // is due at 3/60 s of running time.
    tree.wait_seconds(2.5 / 60, nullptr, [&] { ++fired; });
    tree.frame(1.0 / 60);
    tree.push_input({InputEvent::Type::FocusLost, {}, false});
    tree.push_input({InputEvent::Type::TouchDown, {1, 1}, false});
    // Pushed events wait for the next frame, so clearing here discards only what the first frame
    // logged and not the coming touch.
    log.clear();
    for (int i = 0; i < 30; ++i)
        tree.frame(1.0 / 60);
    EXPECT_EQ(focus, std::vector<bool>{false});
    EXPECT_EQ(game->steps, 1);
    EXPECT_DOUBLE_EQ(tree.time(), 1.0 / 60);
    EXPECT_EQ(fired, 0);
    // One touch plus 30 updates of the pause node make 31. An entry from the game subtree would
    // raise the number.
    EXPECT_EQ(log.size(), 31u);
    EXPECT_EQ(log[0], "pause_btn") << "only the running subtree sees the touch";
    EXPECT_EQ(std::count(log.begin(), log.end(), "process pause"), 30);
    tree.push_input({InputEvent::Type::FocusGained, {}, false});
    tree.frame(1.0 / 60);
    EXPECT_EQ(game->steps, 2);
    EXPECT_EQ(fired, 1) << "the frame wait counts the running frames only";
    tree.frame(1.0 / 60);
    EXPECT_EQ(fired, 2);
    // 1 + 30 + 2 frames: the frame count goes on during the pause although tree.time() stands
    // still.
    EXPECT_EQ(tree.frame_count(), 33u);
}

// Preconditions that only a programming error breaks stop the Debug build where they are broken.
TEST(PreconditionsDeathTest, BrokenOnesStopTheDebugBuild) {
#ifdef VW_ASSERTS
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; each case builds
        // the objects it breaks.
        void (*run)();
    };
    const Case cases[] = {
        {"a child past the last", [] { (void)Node("lonely").child(0); }},
        {"a handle of the wrong type", [] { (void)Node("plain").handle<Timer>(); }},
        {"a node cast to what it is not",
         [] {
             Node plain("plain");
             (void)node_cast<Timer>(&plain);
         }},
        {"the root freed",
         [] {
             SceneTree tree;
             tree.root()->queue_free();
             tree.frame(1.0 / 60.0);
         }},
        {"an overlap pass begun inside another",
         [] {
             SceneTree tree;
             tree.set_current_scene(std::make_unique<Node>("scene"));
             const std::vector<Vec2> square = {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}};
             auto* a = tree.current_scene()->make_child<Area2D>("a");
             auto* b = tree.current_scene()->make_child<Area2D>("b");
             a->set_polygon(square);
             b->set_polygon(square);
             // The two squares cover the same ground, so the pass reports an entry, and the
             // listener then begins a second pass before the first has returned.
             a->area_entered.connect([&tree](Area2D*) { Area2D::step_all(tree); });
             Area2D::step_all(tree);
         }},
        {"a node removed from a parent it is not a child of",
         [] {
             Node parent("parent"), stranger("stranger");
             (void)parent.remove_child(&stranger);
         }},
        {"a node moved among children it is not one of",
         [] {
             Node parent("parent"), stranger("stranger");
             parent.move_child(&stranger, 0);
         }},
        {"a stale id removed from the registry",
         [] {
             Node node("node");
             NodeRegistry registry;
             NodeRegistry::Id id = registry.add(&node);
             registry.remove(id);
             // The id was given up by the line above, so this second removal presents one that no
             // longer names an entry.
             registry.remove(id);
         }},
        {"a runtime ended out of turn",
         [] {
             auto first = std::make_unique<Runtime>();
             Runtime second;
             // Ends the lower runtime while the second still stands on top of it, against the
             // last-in, first-out order.
             first.reset();
         }},
    };
    // EXPECT_DEATH runs the statement in a child process, so an abort ends only that process and
    // the loop goes on. The text must appear in the error output, so a crash for another reason
    // does not pass.
    for (const Case& c : cases)
        EXPECT_DEATH(c.run(), "assertion failed") << c.what;
#else
    GTEST_SKIP() << "preconditions are checked in the Debug build";
#endif
}
