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

class RestingContactTest : public phystest::PhysicsWorld {
protected:
    enum class Floor { Plane, Box, ConcaveMesh };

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
    static const char* Name(Floor f) {
        return f == Floor::Plane ? "plane" : f == Floor::Box ? "box" : "concave mesh";
    }

    // A unit box under gravity with its lower face at `bottom`.
    ecs::EntityId DropBox(float x, float bottom, float restitution) {
        const TransformComponent t = Placed(Vector3(x, bottom + 0.5f, 0));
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

TEST_F(RestingContactTest, BoxesAndStacksComeToRestOnEveryFloor) {
    const Floor floors[] = {Floor::Plane, Floor::Box, Floor::ConcaveMesh};
    const float restitutions[] = {0.0f, 0.3f, 0.7f, 1.0f};
    const float steps[] = {1.0f / 60.0f, 1.0f / 30.0f, 1.0f / 10.0f};
    for (Floor floor : floors)
        for (float restitution : restitutions)
            for (float dt : steps) {
                SCOPED_TRACE(std::string(Name(floor)) + ", restitution " + std::to_string(restitution) +
                             ", step " + std::to_string(dt));
                // One box on its own, and five stacked, each dropped from
                // 0.5 above the floor.
                std::vector<ecs::EntityId> ids{MakeFloor(floor), DropBox(-4.0f, 0.5f, restitution)};
                for (int i = 0; i < 5; ++i)
                    ids.push_back(DropBox(3.0f, 0.5f + static_cast<float>(i), restitution));
                auto restingHeight = [&](std::size_t k) { return k == 1 ? 0.5f : 0.5f + static_cast<float>(k - 2); };

                Run(10.0f, dt);
                std::vector<Vector3> settled;
                for (std::size_t k = 1; k < ids.size(); ++k) {
                    const Vector3 p = TransformOf(ids[k]).Position;
                    settled.push_back(p);
                    EXPECT_NEAR(p.y, restingHeight(k), 0.02f) << "box " << k << " after 10 s";
                    EXPECT_LT(BodyOf(ids[k]).Velocity.Length(), 0.05f) << "box " << k << " at rest";
                }
                Run(60.0f, dt);
                for (std::size_t k = 1; k < ids.size(); ++k) {
                    const Vector3 p = TransformOf(ids[k]).Position;
                    EXPECT_NEAR(p.y, restingHeight(k), 0.02f) << "box " << k << " after 70 s";
                    EXPECT_LT((p - settled[k - 1]).Length(), 0.005f) << "box " << k << " drifted";
                }
                Clear(ids);
                if (HasFailure())
                    return; // one case's account is enough
            }
}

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
    // A floor without a rigid body answers a falling body with inverse mass
    // 0: with restitution 1 it bounces back up instead of stopping dead.
    MakeFloor(Floor::Box);
    const TransformComponent t = Placed(Vector3(0, 0.52f, 0));
    const ecs::EntityId ball = Body(phystest::Sphere(0.5f), t, Kinematic(Vector3(0, -3, 0)));
    Advance(1.0f / 60.0f);
    EXPECT_NEAR(BodyOf(ball).Velocity.y, 3.0f, 1e-4f);

    // A body pushed against walls along a floor stays on the floor and out
    // of the walls: a box wall ahead, a concave mesh wall behind.
    auto* players = w.archetypeMgr->GetOrCreateArchetype<TransformComponent, PlayerComponent, RigidBodyComponent,
                                                         ChildrenComponent, CollisionObjectComponent>();
    const ecs::EntityId player = players->CreateEntity()->id;
    const TransformComponent start = Placed(Vector3(2, 0.5f, 0));
    TransformOf(player) = start;
    BodyOf(player) = Kinematic(Vector3(), Vector3(0, kGravity, 0));
    BodyOf(player).Restitution = 0.0f;
    ColliderOf(player) = phystest::Box(Vector3(0.5f), start);
    const TransformComponent ahead = Placed(Vector3(4.25f, 1, 0));
    Fixed(phystest::Box(Vector3(0.25f, 1, 1), ahead), ahead);
    CollisionObjectComponent behind;
    behind.Type = ColliderType::CONCAVEMESH;
    FillColliderGeometry(behind, {{0, -100, -200}, {0, 300, -200}, {0, -100, 200}, {0, 300, 200}}, {0, 1, 2, 1, 3, 2});
    const TransformComponent behindPlace = Placed(Vector3(-1, 0, 0));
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
