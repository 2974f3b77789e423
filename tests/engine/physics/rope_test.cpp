/*
 * Measures how a chain of jointed bodies behaves: how soon it comes to rest, how far it stretches,
 * and whether it follows a dragged end. The helpers reduce a list of bodies to one number, and two
 * longer ones play a whole scenario in a scene of their own and return the outcome. Where a test
 * picks the solver, it does so before anything is put in the world, because the switch is refused
 * afterwards. The limits differ by solver, as each keeps a chain taut to a different degree.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/physics/joint.h"
#include "tests/engine/physics/physics_test_helpers.h"

namespace wirecity::testing {
namespace {

using engine::Node;
using engine::RigidBody;
using engine::Vec3;

// The callers rely on the order of this list: the first and last bodies are taken as the rope's
// ends, and neighbours in the list as neighbours in the rope.
std::vector<RigidBody*> RopeBodies(Node& demo) {
    return demo.Find("Rope")->GetComponentsInChildren<RigidBody>();
}

// Sums the distances between the centres of neighbouring bodies, so it follows the sag rather than
// the straight line between the ends. An empty list or a single body gives 0.
float Length(const std::vector<RigidBody*>& bodies) {
    float length = 0.0f;
    for (size_t i = 1; i < bodies.size(); ++i) length += glm::distance(bodies[i - 1]->position(), bodies[i]->position());
    return length;
}

float FastestSpeed(const std::vector<RigidBody*>& bodies) {
    float fastest = 0.0f;
    for (RigidBody* body : bodies) fastest = std::max(fastest, glm::length(body->velocity()));
    return fastest;
}

TEST(Rope, DemoRopeOfTwentyBodiesSettlesWithinThreeSecondsAndKeepsItsLengthUnderEachSolver) {
    for (const engine::PhysicsWorld::Solver solver : engine::PhysicsWorld::Solvers()) {
        SCOPED_TRACE(solver == engine::PhysicsWorld::Solver::Rope ? "rope solver" : "Bullet's solver");
        PhysicsScene t(PhysicsScene::Content(), kStep);
        // Has to come before Instantiate, since a world that already holds bodies keeps its
        // solver.
        ASSERT_TRUE(t.physics().UseSolver(solver));
        Node& demo = t.Instantiate("demo/rope");
        const std::vector<RigidBody*> bodies = RopeBodies(demo);
        ASSERT_EQ(bodies.size(), 20u);
        EXPECT_EQ(bodies[1]->mass, 1.0f);
        EXPECT_EQ(bodies[1]->drag, 1.0f);
        const float rest = Length(bodies);
        const Vec3 endA = bodies.front()->position();
        const Vec3 endB = bodies.back()->position();

        float worstStretch = 0.0f;
        float settledAt = -1.0f;
        for (int step = 1; step <= 250; ++step) {
            t.Step();
            // Taken as a magnitude, so a rope that shrinks fails as well as one that stretches.
            worstStretch = std::max(worstStretch, std::abs(Length(bodies) - rest) / rest);
            // settledAt holds the start of the current quiet spell, and any later movement clears
            // it. If the rope is quiet at step 90, moves at 95 and is quiet for good from 120, the
            // result is 2.4 s, not 1.8. The loop runs for 5 s, so a rope that settles in time must
            // also stay still for at least 2 s more.
            if (settledAt < 0.0f && FastestSpeed(bodies) < 0.02f) settledAt = step * kStep;
            if (settledAt >= 0.0f && FastestSpeed(bodies) >= 0.02f) settledAt = -1.0f;  // moving again
        }
        EXPECT_GE(settledAt, 0.0f) << "still moving at " << FastestSpeed(bodies);
        EXPECT_LE(settledAt, 3.0f);
        EXPECT_LE(worstStretch, TautnessOf(solver).settling);
        EXPECT_EQ(bodies.front()->position(), endA) << "kinematic ends stay where they are";
        EXPECT_EQ(bodies.back()->position(), endB);
        const float lowest = std::min_element(bodies.begin(), bodies.end(), [](RigidBody* a, RigidBody* b) {
                                 return a->position().y < b->position().y;
                             })[0]->position().y;
        EXPECT_LT(lowest, endA.y - 0.3f) << "the rope sags";
    }
}

TEST(Rope, TheSolverChangesOnlyWhileTheWorldHoldsNothing) {
    PhysicsScene t(PhysicsScene::Content(), kStep);
    engine::PhysicsWorld& world = t.physics();
    const auto solvers = engine::PhysicsWorld::Solvers();
    EXPECT_EQ(world.solver(), solvers.front()) << "a world starts on the build's first solver";
    EXPECT_EQ(solvers.back(), engine::PhysicsWorld::Solver::Stock) << "every build has Bullet's own";
    // The switch to the rope solver succeeds only in a build with two solvers; in a build with
    // one, the call must return false.
    EXPECT_EQ(world.UseSolver(engine::PhysicsWorld::Solver::Rope), solvers.size() == 2);
    EXPECT_TRUE(world.UseSolver(engine::PhysicsWorld::Solver::Stock));
    MakeBall(t.scene(), "Ball", {0.0f, 1.0f, 0.0f});
    // Refused in every build now that the world holds a ball, and the refusal must leave the
    // current solver in place.
    EXPECT_EQ(world.UseSolver(engine::PhysicsWorld::Solver::Rope), false);
    EXPECT_EQ(world.solver(), engine::PhysicsWorld::Solver::Stock);
}

// Runs the drag of one kinematic end across the floor; returns every body position at the end.
std::vector<Vec3> DragRope(float* lowestSeen = nullptr, float* farEndTravel = nullptr) {
    // The scene is built afresh on each call, and its constructor resets the time, the random seed
    // and the input. The test of equal results depends on that.
    PhysicsScene t(PhysicsScene::Content(), kStep);
    Node& demo = t.Instantiate("demo/rope");
    // Widens the floor so that there is room for a drag of 6 m.
    demo.Find("Floor")->SetLocalScale({20.0f, 0.2f, 20.0f});
    const std::vector<RigidBody*> bodies = RopeBodies(demo);
    RigidBody& dragged = *bodies.front();
    RigidBody& farEnd = *bodies.back();
    // Frees the far end, so that only the pull of the rope can move it.
    farEnd.isKinematic = false;
    const float farStart = farEnd.position().x;
    float lowest = 1e9f;
    auto stepAndWatch = [&](const Vec3& target) {
        const Vec3 from = dragged.position();
        const Vec3 delta = target - from;
        const float distance = glm::length(delta);
        // Limits the move to 0.1 m a step, or 5 m/s, however far off the target is. A nearer
        // target is reached exactly, which also avoids dividing by a zero distance when the end is
        // held still.
        dragged.MovePosition(distance > 0.1f ? from + delta / distance * 0.1f : target);
        t.Step();
        for (RigidBody* body : bodies) lowest = std::min(lowest, body->position().y);
    };
    const Vec3 start = dragged.position();
    // Three phases: lower the end to y = 0.05, drag it 60 * 0.1 = 6 m towards -x, then hold it for
    // a second while the rope catches up.
    for (int i = 0; i < 8; ++i) stepAndWatch({start.x, 0.05f, start.z});
    for (int i = 0; i < 60; ++i) stepAndWatch(dragged.position() + Vec3(-0.1f, 0.0f, 0.0f));
    for (int i = 0; i < 50; ++i) stepAndWatch(dragged.position());
    if (lowestSeen) *lowestSeen = lowest;
    // The drag runs towards -x, so start minus end gives a positive travel when the far end
    // follows.
    if (farEndTravel) *farEndTravel = farStart - farEnd.position().x;
    std::vector<Vec3> positions;
    for (RigidBody* body : bodies) positions.push_back(body->position());
    return positions;
}

TEST(Rope, KinematicEndDraggedAcrossTheFloorPullsTheRopeWithoutPassingThroughIt) {
    float lowest = 0.0f;
    float travel = 0.0f;
    DragRope(&lowest, &travel);
    EXPECT_GT(lowest, 0.0f) << "a body centre went below the floor's top";
    // The dragged end covers 6 m; the metre of difference leaves room for slack in the rope.
    EXPECT_GT(travel, 5.0f) << "the far end followed the pull";
}

TEST(Rope, SameInputsGiveTheSameResults) {
    const std::vector<Vec3> first = DragRope();
    const std::vector<Vec3> second = DragRope();
    ASSERT_EQ(first.size(), second.size());
    // Compared without a tolerance: the simulation has to repeat bit for bit, not merely come
    // close.
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << "body " << i;
}

// The worst stretch of the demo rope's chain lying across a floor while one end is swung to and
// fro along it, as a cable tip dragged fast would be: the rope's length along its body centres
// over that length at rest, less one.
float WorstStretchSwinging(engine::PhysicsWorld::Solver solver, float amplitude, float hertz) {
    PhysicsScene t(PhysicsScene::Content(), kStep);
    EXPECT_TRUE(t.physics().UseSolver(solver));
    MakeFloor(t.scene(), 0.1f);
    const std::vector<RigidBody*> bodies = t.Instantiate("demo/rope_chain").GetComponentsInChildren<RigidBody>();
    const float rest = Length(bodies);
    const Vec3 start = bodies.front()->position();
    float worst = 0.0f;
    for (int step = 0; step < 250; ++step) {
        // The sine starts from 0, so the first move does not jerk the end away from its rest
        // position. The constant is two pi; at 1 Hz a full swing takes 50 steps, and the 250 steps
        // make five of them.
        const float offset = amplitude * std::sin(float(step) * kStep * hertz * 6.2831853f);
        bodies.front()->MovePosition(start + Vec3(offset, 0.0f, 0.0f));
        t.Step();
        // Because worst starts at 0, a rope that only gets shorter reports no stretch.
        worst = std::max(worst, Length(bodies) / rest - 1.0f);
    }
    return worst;
}

TEST(Rope, SwungFastAcrossTheFloorTheRopeSolverStretchesNoMoreThanBulletsOwn) {
    using engine::PhysicsWorld;
    if (PhysicsWorld::Solvers().size() < 2) GTEST_SKIP() << "this build has Bullet's solver alone";
    struct Swing {
        float amplitude;  // metres
        float hertz;
        float ropeSolverWorst;  // the most the rope solver may stretch the rope
    };
    // The end's top speed is 1.9 and 6.3 m/s.
    for (const Swing swing : {Swing{0.3f, 1.0f, 0.03f}, Swing{0.5f, 2.0f, 0.35f}}) {
        SCOPED_TRACE(::testing::Message() << swing.amplitude << " m at " << swing.hertz << " Hz");
        // Both solvers get the same scene and the same motion, so the results can be compared
        // directly. The rope solver must keep within its own limit and also do no worse than the
        // other.
        const float rope = WorstStretchSwinging(PhysicsWorld::Solver::Rope, swing.amplitude, swing.hertz);
        const float stock = WorstStretchSwinging(PhysicsWorld::Solver::Stock, swing.amplitude, swing.hertz);
        EXPECT_LE(rope, swing.ropeSolverWorst);
        EXPECT_LE(rope, stock);
    }
}

}  // namespace
}  // namespace wirecity::testing
