// Bodies that the physics must hold up: boxes dropped on floors of every
// kind come to rest and stay, at any restitution and frame length; fast
// bodies stop at walls; static walls and floors hold a body that is pushed
// along them.
#include "PhysicsWorld.h"

#include <cmath>
#include <string>

namespace {

using phystest::Placed;

constexpr float kGravity = -9.81f;

enum class Floor { Plane, Box, ConcaveMesh };

const char* Name(Floor f) { return f == Floor::Plane ? "Plane" : f == Floor::Box ? "Box" : "ConcaveMesh"; }

class RestingContactTest : public phystest::PhysicsWorld {
protected:
    // A frame of dt as the game runs it: world matrices, colliders, then
    // the physics in steps of at most 1/60 s.
    void Advance(float dt) {
        static_cast<ecs::SystemBase*>(transforms)->Run();
        preUpdate->Update();
        loop->Advance(dt);
    }
    void Run(float seconds, float dt) {
        const int frames = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < frames; ++i)
            Advance(dt);
    }

    // A static floor without a rigid body whose upper face is y = 0.
    ecs::EntityId MakeFloor(Floor kind) {
        switch (kind) {
        case Floor::Plane:
            return Fixed(phystest::Plane(Vector3(0, 1, 0), 0.25f), Placed(Vector3(0, -0.25f, 0)));
        case Floor::Box: {
            const TransformComponent t = Placed(Vector3(0, -0.5f, 0));
            return Fixed(phystest::Box(Vector3(8, 0.5f, 3), t), t); // a 1 m slab
        }
        case Floor::ConcaveMesh: {
            // A sheet of eight triangles at y = 0, four strips of two.
            CollisionObjectComponent c;
            c.Type = ColliderType::CONCAVEMESH;
            std::vector<Vector3> v;
            std::vector<std::uint32_t> index;
            for (int i = 0; i <= 4; ++i) {
                const float x = -800.0f + 400.0f * static_cast<float>(i);
                v.push_back({x, 0, -300});
                v.push_back({x, 0, 300});
            }
            for (std::uint32_t i = 0; i < 4; ++i) {
                const std::uint32_t a = 2 * i, b = a + 1, c2 = a + 2, d = a + 3;
                index.insert(index.end(), {a, b, c2, b, d, c2});
            }
            FillColliderGeometry(c, v, index);
            const TransformComponent t = Placed(Vector3());
            UpdateColliderBounds(c, t);
            return Fixed(c, t);
        }
        }
        return 0;
    }

    // A unit box under gravity whose lower face has this middle.
    ecs::EntityId DropBox(const Vector3& bottomMiddle, float restitution) {
        const TransformComponent t = Placed(bottomMiddle + Vector3(0, 0.5f, 0));
        RigidBodyComponent body = Kinematic(Vector3(), Vector3(0, kGravity, 0));
        body.Restitution = restitution;
        return Body(phystest::Box(Vector3(0.5f), t), t, body);
    }
    void Clear(std::vector<ecs::EntityId>& ids) {
        for (ecs::EntityId id : ids)
            w.DestroyEntity(id);
        w.Flush();
        ids.clear();
    }
};

// One floor kind per test, so that the three run side by side.
class RestingOnAFloor : public RestingContactTest, public testing::WithParamInterface<Floor> {};

TEST_P(RestingOnAFloor, BoxesAndStacksComeToRest) {
    const Floor floor = GetParam();
    const float restitutions[] = {0.0f, 0.3f, 0.7f, 1.0f};
    const float steps[] = {1.0f / 60.0f, 1.0f / 30.0f, 1.0f / 10.0f};
    // Heights of the box on its own, then of the five of the stack.
    const float resting[6] = {0.5f, 0.5f, 1.5f, 2.5f, 3.5f, 4.5f};
    for (float dt : steps) {
        SCOPED_TRACE("step " + std::to_string(dt));
        // For each restitution, side by side along z: one box on its own
        // and five stacked, each dropped from 0.5 above the floor.
        std::vector<ecs::EntityId> ids{MakeFloor(floor)};
        std::vector<ecs::EntityId> boxes[4];
        for (int r = 0; r < 4; ++r) {
            const float z = -2.4f + 1.6f * static_cast<float>(r);
            boxes[r].push_back(DropBox(Vector3(-4.0f, 0.5f, z), restitutions[r]));
            for (int i = 0; i < 5; ++i)
                boxes[r].push_back(DropBox(Vector3(3.0f, 0.5f + static_cast<float>(i), z), restitutions[r]));
            ids.insert(ids.end(), boxes[r].begin(), boxes[r].end());
        }

        Run(10.0f, dt);
        std::vector<Vector3> settled;
        for (int r = 0; r < 4; ++r)
            for (std::size_t k = 0; k < 6; ++k) {
                SCOPED_TRACE("restitution " + std::to_string(restitutions[r]) + ", box " + std::to_string(k));
                const Vector3 p = TransformOf(boxes[r][k]).Position;
                settled.push_back(p);
                EXPECT_NEAR(p.y, resting[k], 0.02f) << "after 10 s";
                EXPECT_LT(BodyOf(boxes[r][k]).Velocity.Length(), 0.05f) << "at rest";
            }
        Run(60.0f, dt);
        for (int r = 0; r < 4; ++r)
            for (std::size_t k = 0; k < 6; ++k) {
                SCOPED_TRACE("restitution " + std::to_string(restitutions[r]) + ", box " + std::to_string(k));
                const Vector3 p = TransformOf(boxes[r][k]).Position;
                EXPECT_NEAR(p.y, resting[k], 0.02f) << "after 70 s";
                EXPECT_LT((p - settled[static_cast<std::size_t>(r) * 6 + k]).Length(), 0.005f) << "drifted";
            }
        Clear(ids);
        if (HasFailure())
            return; // one case's account is enough
    }
}

INSTANTIATE_TEST_SUITE_P(Floors, RestingOnAFloor, testing::Values(Floor::Plane, Floor::Box, Floor::ConcaveMesh),
                         [](const testing::TestParamInfo<Floor>& info) { return std::string(Name(info.param)); });

TEST_F(RestingContactTest, FastBodiesStopAtAWall) {
    // A wall 0.5 thick across x = 0, without a rigid body.
    const TransformComponent wallPlace = Placed(Vector3());
    const ecs::EntityId wall = Fixed(phystest::Box(Vector3(0.25f, 2, 2), wallPlace), wallPlace);
    struct Case {
        const char* name;
        CollisionObjectComponent shape;
        float speed;
        float halfWidth;
    };
    const Case cases[] = {
        {"sphere of radius 0.5 at 50 m/s", phystest::Sphere(0.5f), 50.0f, 0.5f},
        {"box of side 0.5 at 20 m/s", phystest::Box(Vector3(0.25f), Placed(Vector3())), 20.0f, 0.25f},
    };
    const float dt = 1.0f / 60.0f;
    for (const Case& c : cases)
        for (int phase = 0; phase < 5; ++phase) {
            SCOPED_TRACE(std::string(c.name) + ", phase " + std::to_string(phase));
            // Five starts a fifth of a step apart; for the sphere, the first
            // step that reaches the wall at the first start ends just past its
            // middle.
            const float start = -3.0f - c.speed * dt * (static_cast<float>(phase) / 5.0f + 0.35f);
            RigidBodyComponent body = Kinematic(Vector3(c.speed, 0, 0));
            body.CalGravity = true; // awake every step, with no gravity
            const ecs::EntityId id = Body(c.shape, Placed(Vector3(start, 0, 0)), body);
            events.Clear();
            float furthest = start;
            for (int frame = 0; frame < 30; ++frame) {
                Advance(dt);
                furthest = std::max(furthest, TransformOf(id).Position.x);
            }
            EXPECT_LT(furthest, -0.25f) << "it never reaches into the wall's far half";
            EXPECT_LT(BodyOf(id).Velocity.x, 0.0f) << "it bounced back";
            ASSERT_FALSE(events.collisions.empty());
            EXPECT_EQ(events.collisions[0].second, wall);
            w.DestroyEntity(id);
            w.Flush();
        }
}

TEST_F(RestingContactTest, StaticCollidersCannotBePushed) {
    // A floor without a rigid body, or with one that the step does not
    // move, answers a falling body with inverse mass 0: with restitution 1
    // the body bounces back up instead of stopping dead.
    MakeFloor(Floor::Box);
    const TransformComponent slabPlace = Placed(Vector3(-4, -0.5f, 0));
    RigidBodyComponent unmoved; // not kinematic, inverse mass 1
    Body(phystest::Box(Vector3(1, 0.5f, 1), slabPlace), slabPlace, unmoved);
    const ecs::EntityId ball = Body(phystest::Sphere(0.5f), Placed(Vector3(0, 0.52f, 0)), Kinematic(Vector3(0, -3, 0)));
    const ecs::EntityId other =
        Body(phystest::Sphere(0.5f), Placed(Vector3(-4, 0.52f, 0)), Kinematic(Vector3(0, -3, 0)));
    Advance(1.0f / 60.0f);
    EXPECT_NEAR(BodyOf(ball).Velocity.y, 3.0f, 1e-4f);
    EXPECT_NEAR(BodyOf(other).Velocity.y, 3.0f, 1e-4f);
    w.DestroyEntity(ball);
    w.DestroyEntity(other);
    w.Flush();

    // A body pushed against walls along a floor of 1 m tiles stays on the
    // floor, crosses the tiles' seams and stays out of the walls: a box wall
    // ahead, a concave mesh wall behind.
    for (int x = -2; x < 5; ++x) {
        const TransformComponent tile = Placed(Vector3(static_cast<float>(x) + 0.5f, -0.5f, 10));
        Fixed(phystest::Box(Vector3(0.5f, 0.5f, 1.5f), tile), tile);
    }
    auto* players = w.archetypeMgr->GetOrCreateArchetype<TransformComponent, PlayerComponent, RigidBodyComponent,
                                                         ChildrenComponent, CollisionObjectComponent>();
    const ecs::EntityId player = players->CreateEntity()->id;
    const TransformComponent start = Placed(Vector3(2, 0.5f, 10));
    TransformOf(player) = start;
    BodyOf(player) = Kinematic(Vector3(), Vector3(0, kGravity, 0));
    BodyOf(player).Restitution = 0.0f;
    ColliderOf(player) = phystest::Box(Vector3(0.5f), start);
    const TransformComponent ahead = Placed(Vector3(4.25f, 1, 10));
    Fixed(phystest::Box(Vector3(0.25f, 1, 1), ahead), ahead);
    CollisionObjectComponent behind;
    behind.Type = ColliderType::CONCAVEMESH;
    FillColliderGeometry(behind, {{0, -100, -200}, {0, 300, -200}, {0, -100, 200}, {0, 300, 200}}, {0, 1, 2, 1, 3, 2});
    const TransformComponent behindPlace = Placed(Vector3(-1, 0, 10));
    UpdateColliderBounds(behind, behindPlace);
    Fixed(behind, behindPlace);

    Tarnex::g_InputSystem.keyStates['D'] = 2;
    Run(3.0f, 1.0f / 30.0f);
    EXPECT_NEAR(TransformOf(player).Position.x, 3.5f, 0.02f) << "against the box wall";
    EXPECT_NEAR(TransformOf(player).Position.y, 0.5f, 0.02f) << "on the floor";
    Tarnex::g_InputSystem.keyStates.clear();
    Tarnex::g_InputSystem.keyStates['A'] = 2;
    Run(3.0f, 1.0f / 30.0f);
    EXPECT_NEAR(TransformOf(player).Position.x, -0.5f, 0.02f) << "against the mesh wall";
    EXPECT_NEAR(TransformOf(player).Position.y, 0.5f, 0.02f) << "on the floor";
}

} // namespace
