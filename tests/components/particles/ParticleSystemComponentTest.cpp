/*
 * Checks the file format of a particle emitter and how it treats its pool of particles. The keys
 * carry trailing blanks that are part of the name, so both writing and reading are tested against
 * them. The pool is made only when an emitter first updates or spawns, which keeps unused rows
 * small. A copy or move then passes on the settings but not the live particles, timers or pool
 * size. These rules depend on each other: an emitter without a pool must stay without one when
 * copied.
 */
#include "components/particles/ParticleSystemComponent.h"

#include "components/gameplay/ComponentJson.h"
#include "components/ui/KeyLists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using gameplay_test::ExpectWriteReadEqual;
using gameplay_test::Read;
using gameplay_test::Write;

// The 39 keys in registration order, each as its visible text and the
// number of blanks that end it.
TEST(ParticleSystemComponent, ThirtyNineKeysWithTheirTrailingBlanks) {
    // The blanks are given as counts because they are hard to see in a literal: {"MeshID", 12}
    // stands for MeshID followed by twelve blanks. The order of the entries matters too, since the
    // lists are compared element by element.
    const std::pair<const char*, int> keys[] = {
        {"renderMode", 0},          {"SpriteID", 10},
        {"MeshID", 12},             {"MaterialID", 8},
        {"mesh_file", 9},           {"material_file", 5},
        {"SizeOfParticles", 0},     {"SizeOfParticlesMin", 0},
        {"SizeOfParticlesMax", 0},  {"MinParticleColor", 5},
        {"MaxParticleColor", 5},    {"shape", 5},
        {"shapeRadius", 5},         {"EndingSize", 5},
        {"EndingVel", 5},           {"startAlpha", 5},
        {"middleAlpha", 5},         {"endAlpha", 5},
        {"velocity", 11},           {"Min_velocityRandomLimit", 0},
        {"Max_velocityRandomLimit", 0}, {"Offset", 14},
        {"Min_OffsetRandomLimit", 3},   {"Max_OffsetRandomLimit", 3},
        {"ParticleRotation", 14},   {"MinParticleRotation", 3},
        {"MaxParticleRotation", 3}, {"lifetime", 3},
        {"Minlifetime", 3},         {"Maxlifetime", 3},
        {"emissionPerMinute", 8},   {"MinEmissionPerMinute", 8},
        {"MaxEmissionPerMinute", 8}, {"gravity", 8},
        {"gravityMass", 8},         {"burst", 8},
        {"burstAmount", 8},         {"delay", 8},
        {"active", 8},
    };
    std::vector<std::string> expected;
    for (const auto& [text, blanks] : keys)
        expected.push_back(std::string(text) + std::string(static_cast<std::size_t>(blanks), ' '));

    // The keys of the written default object, after "Component Name" and "GUID".
    const std::string json = Write(ParticleSystemComponent{});
    // Only the outer keys are wanted; the members inside nested values such as the GUIDs are not
    // part of this list.
    std::vector<std::string> written = ui_test::ObjectKeys(json);
    // 41 is the 39 properties plus the name and the id. The assertion also protects the two index
    // reads and the erase that follow.
    ASSERT_EQ(written.size(), 41u);
    EXPECT_EQ(written[0], "Component Name");
    EXPECT_EQ(written[1], "GUID");
    written.erase(written.begin(), written.begin() + 2);
    EXPECT_EQ(written, expected);
    // One key is spelled out in full, so that the check does not rest only on strings put together
    // from the table.
    EXPECT_EQ(written.back(), "active        ");
    EXPECT_NE(json.find("\"renderMode\": 0,"), std::string::npos) << "an unread row starts in sprite mode";
}

TEST(ParticleSystemComponent, KeysMustMatchWithTheirBlanks) {
    ParticleSystemComponent p;
    // SpriteID lacks its ten blanks and active its eight, so both are unknown keys and change
    // nothing, without an error. Only MeshID, written with all twelve, is taken.
    Read(p, R"({"SpriteID": {"Data1": 5}, "MeshID            ": {"Data1": 6}, "active": false})");
    EXPECT_TRUE(p.SpriteID.IsZero());
    EXPECT_EQ(p.MeshID.Data1, 6u);
    EXPECT_TRUE(p.active);
}

// A row that is only built (the archetype storage builds 128 at a time)
// holds no pool; its first update makes the whole pool at once.
TEST(ParticleSystemComponent, DefaultRowMakesItsWholePoolAtItsFirstUpdate) {
    ParticleSystemComponent p;
    EXPECT_TRUE(p.particles.empty());
    EXPECT_EQ(p.particles.capacity(), 0u) << "nothing allocated for a row that never runs";
    EXPECT_EQ(p.ActiveCount(), 0u);
    ParticleSystemComponent copied = p;
    EXPECT_TRUE(copied.particles.empty()) << "a copy of an emitter without a pool makes none";
    // Switching the emitter off does not prevent the pool from being made: the first update does
    // that in any case, and no particle comes alive.
    p.active = false;
    p.UpdateParticles(Vector3(0, 0, 0), 0.0f);
    ASSERT_EQ(p.particles.size(), 4000u);
    EXPECT_EQ(p.particles.capacity(), 4000u) << "reserved once, at its final size";
    EXPECT_EQ(p.particles[0].color, Color(1, false));
    // A life of zero or less marks a free record, so a new pool consists of free ones.
    EXPECT_TRUE(std::all_of(p.particles.begin(), p.particles.end(), [](const Particle& r) { return r.life <= 0; }));
    EXPECT_EQ(p.renderMode, 0);
    EXPECT_EQ(p.gravityMass, 0.05f);
    EXPECT_EQ(p.SizeOfParticlesMin, 10.0f);
}

// A copy or move takes the settings but no particle, and reuses the
// destination's pool storage instead of allocating again.
TEST(ParticleSystemComponent, CopyAndMoveResetThePoolInPlace) {
    ParticleSystemComponent source;
    source.UpdateParticles(Vector3(0, 0, 0), 0.0f);
    // A living particle in the source and another in the destination below: neither may be alive
    // after the copy.
    source.particles[3].life = 2.0f;
    source.renderMode = 1;
    source.mesh_file = "Resources/Models/Rock.obj";
    source.material_file = "Resources/Materials/Rock.mat";
    source.burst = true;
    source.delay = 0.5f;
    // This limit, the two timers and the next index belong to the running emitter, not to its
    // settings. They get unusual values here, and the copy must show 4000 and zeros instead.
    source.maxParticles = 10;
    source.emissionTimer = 1.0f;
    source.burstTimer = 2.0f;
    source.nextParticle = 7;

    ParticleSystemComponent row;
    row.UpdateParticles(Vector3(0, 0, 0), 0.0f);
    row.particles[5].life = 1.0f;
    // The address is kept to prove that the pool is reset in its old storage. The particles are
    // then copied over twice, so the second assignment must not allocate either.
    const Particle* storage = row.particles.data();
    row = source;
    row = source;
    EXPECT_EQ(row.particles.data(), storage);
    ASSERT_EQ(row.particles.size(), 4000u);
    EXPECT_TRUE(std::all_of(row.particles.begin(), row.particles.end(), [](const Particle& r) { return r.life <= 0; }));
    EXPECT_EQ(row.renderMode, 1);
    EXPECT_TRUE(row.burst);
    EXPECT_EQ(row.delay, 0.5f);
    EXPECT_EQ(row.maxParticles, 4000u);
    EXPECT_EQ(row.emissionTimer, 0.0f);
    EXPECT_EQ(row.burstTimer, 0.0f);
    EXPECT_EQ(row.nextParticle, 0);
    EXPECT_EQ(row.mesh_file, source.mesh_file);
    EXPECT_EQ(source.mesh_file, "Resources/Models/Rock.obj") << "a copy leaves the source's texts";

    ParticleSystemComponent moved;
    moved.SpawnParticle(Vector3(0, 0, 0)); // a spawn makes the pool too
    // The move comes last because it empties the source's texts, which the comparisons above still
    // need.
    moved = std::move(source);
    EXPECT_EQ(moved.mesh_file, "Resources/Models/Rock.obj");
    EXPECT_EQ(moved.material_file, "Resources/Materials/Rock.mat");
    EXPECT_TRUE(source.mesh_file.empty()) << "a move hands the texts over";
    EXPECT_EQ(moved.particles.size(), 4000u);
}

TEST(ParticleSystemComponent, WriteThenReadGivesEqualRows) {
    ParticleSystemComponent p;
    p.renderMode = 1;
    // The parts and bytes of this id are all different, so two of them swapped on the way would be
    // found.
    p.SpriteID = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    p.MeshID = {12, 0, 0, {}};
    p.MaterialID = {13, 0, 0, {}};
    // This path has backslashes, which JSON must escape, while the next one uses forward slashes;
    // both have to come back unchanged.
    p.mesh_file = "Resources\\Models\\Shard.obj";
    p.material_file = "Resources/Materials/Shard.mat";
    p.SizeOfParticles = {1, 2, 3};
    p.SizeOfParticlesMin = 0.5f;
    p.SizeOfParticlesMax = 1.5f;
    p.MinParticleColor = {0.1f, 0.2f, 0.3f, 0.4f};
    p.MaxParticleColor = {0.5f, 0.6f, 0.7f, 0.8f};
    p.shape = 2;
    p.shapeRadius = 3.0f;
    p.EndingSize = {0.1f, 0.1f, 0.1f};
    p.EndingVel = {0, -1, 0};
    p.startAlpha = 0.0f;
    p.middleAlpha = 1.0f;
    p.endAlpha = 0.25f;
    p.velocity = {0, 5, 0};
    p.Min_velocityRandomLimit = {-1, -1, -1};
    p.Max_velocityRandomLimit = {1, 1, 1};
    p.Offset = {0, 1, 0};
    p.Min_OffsetRandomLimit = {-2, 0, -2};
    p.Max_OffsetRandomLimit = {2, 0, 2};
    p.ParticleRotation = {90, 0, 0};
    p.MinParticleRotation = {-10, -10, -10};
    p.MaxParticleRotation = {10, 10, 10};
    p.lifetime = 2.0f;
    p.Minlifetime = 0.5f;
    p.Maxlifetime = 3.0f;
    p.emissionPerMinute = 600.0f;
    p.MinEmissionPerMinute = 10.0f;
    p.MaxEmissionPerMinute = 20.0f;
    p.gravity = true;
    p.gravityMass = 0.2f;
    p.burst = true;
    p.burstAmount = 12.0f;
    p.delay = 0.1f;
    p.active = false;
    ExpectWriteReadEqual(p);
}

} // namespace
