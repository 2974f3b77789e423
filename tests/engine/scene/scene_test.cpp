/*
 * Drives a scene through TestScene and checks what a frame does to nodes and their components.
 * Recorder writes a line to the shared g_calls for each hook it receives, so comparing that list
 * with an expected one checks both which hooks ran and in what order. Tests that read the list
 * clear it first, then act on nodes, call Step to run frames, and compare. The remaining tests
 * look at node queries, world poses, and the stamps that tell a reader whether a pose or the
 * tree's structure has changed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/type_registry.h"
#include "tests/support/test_scene.h"

namespace wirecity::testing {
namespace {

// One list for the whole test program: entries of an earlier test stay in it until someone clears
// it.
std::vector<std::string> g_calls;

class Recorder : public engine::Component {
public:
    // Read when a hook runs, not when the component is made. A label assigned to the result of
    // Spawn or AddComponent comes after Awake and OnEnable, which therefore log as "r".
    std::string label = "r";
    void Reflect(engine::FieldVisitor& v) override { v("label", label); }
    void Awake() override { g_calls.push_back(label + ".Awake"); }
    void OnEnable() override { g_calls.push_back(label + ".OnEnable"); }
    void OnDisable() override { g_calls.push_back(label + ".OnDisable"); }
    void Start() override { g_calls.push_back(label + ".Start"); }
    void Update(float) override { g_calls.push_back(label + ".Update"); }
    void OnDestroy() override { g_calls.push_back(label + ".OnDestroy"); }
};

class Other : public engine::Component {};

TEST(Scene, LifecycleRunsAwakeEnableStartUpdateInOrder) {
    g_calls.clear();
    TestScene t;
    auto& r = t.Spawn<Recorder>("A");
    // Awake and OnEnable have both run by the time Spawn returns; Start waits for the first frame.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    // Two frames give one Start and two Updates, with Start ahead of the first Update.
    t.Step(2);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.Update"}));
    g_calls.clear();
    r.node().SetActive(false);
    // This frame adds nothing to the list, since an inactive node gets no Update. Activating again
    // brings OnEnable but no second Awake.
    t.Step();
    r.node().SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.OnDisable", "r.OnEnable"}));
}

TEST(Scene, InactiveNodeSkipsFrameHooksAndStartWaitsForActivation) {
    g_calls.clear();
    TestScene t;
    engine::Node& parent = t.scene().CreateNode("Parent");
    // Set before the child exists, so the child is inactive from the start through its parent
    // alone; its own flag is never touched.
    parent.SetActive(false);
    engine::Node& child = t.scene().CreateNode("Child", &parent);
    child.AddComponent<Recorder>();
    t.Step(3);
    // Awake does not depend on activity, while OnEnable, Start and Update do: three frames pass
    // without them.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake"}));
    parent.SetActive(true);
    t.Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update"}));
}

TEST(Scene, DestroyTakesEffectAtTheEndOfTheFrame) {
    g_calls.clear();
    TestScene t;
    auto& r = t.Spawn<Recorder>("A");
    // Taken while the component is alive, so that its address can be compared with what Find
    // returns after Destroy.
    engine::Node& node = r.node();
    t.Step();
    g_calls.clear();
    t.scene().Destroy(node);
    EXPECT_EQ(t.scene().Find("A"), &node) << "a node being destroyed is still found until the frame ends";
    EXPECT_EQ(node.GetComponent<Recorder>(), &r);
    EXPECT_TRUE(g_calls.empty());
    t.Step();
    // The node still gets its Update in the frame that ends it; OnDisable and OnDestroy follow, in
    // that order.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Update", "r.OnDisable", "r.OnDestroy"}));
    EXPECT_EQ(t.scene().Find("A"), nullptr);
}

TEST(Scene, DestroyingAParentAndItsChildInOneFrameEndsEachOnce) {
    g_calls.clear();
    TestScene t;
    engine::Node& parent = t.scene().CreateNode("P");
    engine::Node& child = t.scene().CreateNode("C", &parent);
    child.AddComponent<Recorder>();
    // The child is marked twice, once by itself and once through its parent. Ending it on both
    // accounts would give a count of 2.
    t.scene().Destroy(child);
    t.scene().Destroy(parent);
    t.Step();
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "r.OnDestroy"), 1);
}

TEST(Scene, QueriesWalkDepthFirstParentBeforeChildren) {
    TestScene t;
    engine::Scene& s = t.scene();
    // Builds A with children B and D, and C under B. Depth first visits A, B, C, D; breadth first
    // would put D before C and fail the order below.
    engine::Node& a = s.CreateNode("A");
    engine::Node& b = s.CreateNode("B", &a);
    engine::Node& c = s.CreateNode("C", &b);
    engine::Node& d = s.CreateNode("D", &a);
    auto& ra = a.AddComponent<Recorder>();
    auto& rc = c.AddComponent<Recorder>();
    auto& rd = d.AddComponent<Recorder>();
    b.AddComponent<Other>();
    EXPECT_EQ(a.GetComponentsInChildren<Recorder>(), (std::vector<Recorder*>{&ra, &rc, &rd}));
    // C's own flag stays on, but an inactive B above it is enough to drop C's component from the
    // default query. Passing true brings it back in its old place.
    b.SetActive(false);
    EXPECT_EQ(a.GetComponentsInChildren<Recorder>(), (std::vector<Recorder*>{&ra, &rd}));
    EXPECT_EQ(a.GetComponentsInChildren<Recorder>(true), (std::vector<Recorder*>{&ra, &rc, &rd}));
    // B is still inactive here, and the search upwards from C finds its component all the same.
    EXPECT_EQ(c.GetComponentInParent<Other>(), b.GetComponent<Other>());
    EXPECT_EQ(s.Find("A/B/C"), &c);
    // Climbs from C to B, then to A, and goes down to D.
    EXPECT_EQ(c.Find("../../D"), &d);
    EXPECT_EQ(c.Path(), "A/B/C");
}

TEST(Scene, WorldTransformFollowsParents) {
    TestScene t;
    engine::Node& parent = t.scene().CreateNode("P");
    engine::Node& child = t.scene().CreateNode("C", &parent);
    parent.SetLocalPosition({1, 0, 0});
    // A quarter turn about y carries the child's local (0, 0, 1) to (1, 0, 0). With the parent at
    // x = 1 the child stands at x = 2, z = 0, up to rounding.
    parent.SetLocalRotation(engine::QuatFromEulerDegrees({0, 90, 0}));
    child.SetLocalPosition({0, 0, 1});
    EXPECT_NEAR(child.position().x, 2.0f, 1e-5f);
    EXPECT_NEAR(child.position().z, 0.0f, 1e-5f);
    // Takes a world position, so the parent's offset and turn have to be undone to get the local
    // one.
    child.SetPosition({5, 5, 5});
    EXPECT_NEAR(child.position().y, 5.0f, 1e-5f);
    // Without a second argument the node keeps its world position as it leaves the parent: x stays
    // 5 although the parent's transform no longer applies.
    child.SetParent(nullptr);
    EXPECT_NEAR(child.position().x, 5.0f, 1e-5f);
    EXPECT_EQ(child.parent(), nullptr);
}

TEST(Scene, PoseStampChangesWhenTheNodeOrANodeAboveItIsSetAndOnlyThen) {
    struct Case {
        const char* name;
        std::function<void(engine::Node& child, engine::Node& parent, engine::Node& top, engine::Node& elsewhere)> act;
        bool changes;
    };
    // The first five cases must leave the child's stamp alone, the rest must change it. Setting a
    // parent to the position it already has counts as a change: the stamp follows the call, not a
    // comparison of values.
    const Case cases[] = {
        {"nothing", [](auto&, auto&, auto&, auto&) {}, false},
        {"its pose read", [](auto& c, auto&, auto&, auto&) { (void)c.localToWorld(); (void)c.rotation(); }, false},
        {"its child moved", [](auto& c, auto&, auto&, auto&) { c.child(0).SetLocalPosition({1, 0, 0}); }, false},
        {"a node beside its parent moved", [](auto&, auto&, auto& top, auto&) { top.child(1).SetLocalScale({2, 2, 2}); }, false},
        {"another top node moved", [](auto&, auto&, auto&, auto& e) { e.SetLocalPosition({0, 3, 0}); }, false},
        {"its position", [](auto& c, auto&, auto&, auto&) { c.SetLocalPosition({0, 1, 0}); }, true},
        {"its rotation", [](auto& c, auto&, auto&, auto&) { c.SetLocalRotation(engine::QuatFromEulerDegrees({0, 30, 0})); }, true},
        {"its scale", [](auto& c, auto&, auto&, auto&) { c.SetLocalScale({1, 2, 1}); }, true},
        {"its world position", [](auto& c, auto&, auto&, auto&) { c.SetPosition({4, 0, 0}); }, true},
        {"its parent moved", [](auto&, auto& p, auto&, auto&) { p.SetLocalPosition({0, 0, 2}); }, true},
        {"its top node turned", [](auto&, auto&, auto& top, auto&) { top.SetLocalRotation(engine::QuatFromEulerDegrees({90, 0, 0})); }, true},
        {"its top node scaled", [](auto&, auto&, auto& top, auto&) { top.SetLocalScale({3, 3, 3}); }, true},
        {"its parent set where it stands", [](auto&, auto& p, auto&, auto&) { p.SetLocalPosition(p.localPosition()); }, true},
        {"moved to another parent", [](auto& c, auto&, auto&, auto& e) { c.SetParent(&e, false); }, true},
        {"its parent moved to another parent", [](auto&, auto& p, auto&, auto& e) { p.SetParent(&e); }, true},
    };
    for (const Case& c : cases) {
        TestScene t;
        engine::Node& top = t.scene().CreateNode("Top");
        engine::Node& parent = t.scene().CreateNode("Parent", &top);
        // Made after Parent, so it is top.child(1), which one of the cases relies on; Grandchild
        // is likewise child.child(0).
        t.scene().CreateNode("Beside", &top);
        engine::Node& child = t.scene().CreateNode("Child", &parent);
        t.scene().CreateNode("Grandchild", &child);
        engine::Node& elsewhere = t.scene().CreateNode("Elsewhere");
        (void)child.position();
        // Taken after the position has been read once, so anything a first read might do to the
        // stamp is already included.
        const uint64_t before = child.poseStamp();
        c.act(child, parent, top, elsewhere);
        EXPECT_EQ(child.poseStamp() != before, c.changes) << c.name;
        if (c.changes) {
            // A stamp that differs must also be greater, so a change never brings back an earlier
            // or lower value.
            EXPECT_GT(child.poseStamp(), before) << c.name;
        }
    }
}

TEST(Scene, StructureStampChangesWithParentsAndComponentsNotWithPosesOrActivity) {
    TestScene t;
    engine::Scene& s = t.scene();
    engine::Node& a = s.CreateNode("A");
    engine::Node& b = s.CreateNode("B");
    uint64_t seen = s.structureStamp();
    // Each call also moves seen forward, so every expectation covers only what happened since the
    // previous call. Calling it one extra time would swallow a change.
    const auto changed = [&] {
        const bool result = s.structureStamp() != seen;
        seen = s.structureStamp();
        return result;
    };
    a.SetLocalPosition({1, 2, 3});
    a.SetActive(false);
    a.SetActive(true);
    EXPECT_FALSE(changed()) << "moves and activity";
    Other& other = a.AddComponent<Other>();
    EXPECT_TRUE(changed()) << "a component added";
    b.SetParent(&a);
    EXPECT_TRUE(changed()) << "a node moved under another";
    // Marking the component leaves the stamp as it was; the change comes with the Step below, when
    // the component really goes.
    s.Destroy(other);
    EXPECT_FALSE(changed()) << "a destroyed component stays until the end of the frame";
    t.Step();
    EXPECT_TRUE(changed()) << "a destroyed component ended";
}

TEST(Scene, ComponentAddedDuringUpdateStartsNextFrame) {
    g_calls.clear();
    TestScene t;
    struct Adder : engine::Component {
        bool added = false;
        void Update(float) override {
            // The flag keeps this to one Recorder; without it every frame would add another.
            if (!added) node().AddComponent<Recorder>().label = "late";
            added = true;
        }
    };
    t.Spawn<Adder>("A");
    t.Step();
    // The new component wakes inside the running frame, yet gets neither Start nor Update until
    // the next one.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    t.Step();
    EXPECT_EQ(g_calls.back(), "late.Update");
}

// Components that leave a hook alone drop out of it; the others keep creation order through
// additions, removals and activity, and each hook's list stands apart from the others'.
TEST(Scene, FrameHooksKeepCreationOrderAsIdleComponentsDropOut) {
    g_calls.clear();
    TestScene t;
    struct LateOnly : engine::Component {
        void LateUpdate(float) override { g_calls.push_back("late.LateUpdate"); }
        void OnEndOfFrame() override { g_calls.push_back("late.OnEndOfFrame"); }
    };
    t.Spawn<Recorder>("A").label = "a";
    t.Spawn<Other>("Idle");
    t.Spawn<LateOnly>("Late");
    t.Spawn<Recorder>("C").label = "c";
    // Uses up the one-time Start calls, so the frame recorded next holds only the hooks that
    // recur.
    t.Step();
    g_calls.clear();
    t.Step();
    // Late was spawned before C, but its LateUpdate still follows c.Update: each hook runs through
    // all its components before the next hook begins.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Update", "c.Update", "late.LateUpdate", "late.OnEndOfFrame"}));

    g_calls.clear();
    t.scene().Destroy(*t.scene().Find("A"));
    t.Spawn<Recorder>("D").label = "d";
    t.scene().Find("C")->SetActive(false);
    t.Step();
    t.scene().Find("C")->SetActive(true);
    t.Step();
    // The first frame runs up to a.OnDestroy: D wakes as "r", C is disabled, and A, though marked,
    // still updates before D. In the second, C is back and updates before D, because it keeps the
    // place its creation gave it rather than joining the end.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable", "c.OnDisable", "d.Start", "a.Update",
                                                 "d.Update", "late.LateUpdate", "late.OnEndOfFrame", "a.OnDisable",
                                                 "a.OnDestroy", "c.OnEnable", "c.Update", "d.Update",
                                                 "late.LateUpdate", "late.OnEndOfFrame"}));
}

}  // namespace
}  // namespace wirecity::testing


