// Spawning and advancing an emitter's pool at a fixed step and seed.
#include "components/particles/ParticleSystemComponent.h"
#include "core/math/Random.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A particle counts as living while its life is above zero, the same rule by which a record
// becomes free for a new spawn.
int Live(const ParticleSystemComponent& e) {
    return static_cast<int>(std::count_if(e.particles.begin(), e.particles.end(),
                                           [](const Particle& p) { return p.life > 0.0f; }));
}

// An emitter with no randomness: every range is empty, life is 5 seconds.
// (Set up in place: a copy or move of an emitter keeps the destination's pool size.)
void Plain(ParticleSystemComponent& e, std::uint32_t pool) {
    // The pool takes its size from maxParticles when it is first made, so this has to run before
    // the first update or spawn. Later calls would not resize it.
    e.maxParticles = pool;
    e.lifetime = 5.0f;
    // Equal bounds leave a random range of zero width, so the life is exactly 5. The size bounds
    // below need the same treatment, as SizeOfParticlesMin is 10 by default.
    e.Minlifetime = e.Maxlifetime = 0.0f;
    e.SizeOfParticlesMin = e.SizeOfParticlesMax = 0.0f;
    e.SizeOfParticles = Vector3(1.0f, 1.0f, 1.0f);
    e.EndingSize = Vector3(1.0f, 1.0f, 1.0f);
}

TEST(ParticleUpdate, BurstWaitsForItsTimerThenSpawnsItsAmountOnce) {
    ParticleSystemComponent e;
    Plain(e, 100);
    e.burst = true;
    e.delay = 1.0f;
    e.burstAmount = 10.7f;
    const Vector3 at(0.0f, 0.0f, 0.0f);
    // Bursts land on frames 2 and 5, so with a delay of 1.0 and steps of 0.5 a cycle takes three
    // updates and not two. The amount of 10.7 is cut to 10. The run lasts 3.5 seconds, less than
    // the life of 5, so no particle dies and the counts only grow.
    const int expected[] = {0, 0, 10, 10, 10, 20, 20};
    for (int frame = 0; frame < 7; ++frame) {
        e.UpdateParticles(at, 0.5f);
        EXPECT_EQ(Live(e), expected[frame]) << "frame " << frame;
    }
    // Plain does not touch the delay, so this emitter depends on its default of 0.
    ParticleSystemComponent every;
    Plain(every, 100);
    every.burst = true;
    every.burstAmount = 3.0f;
    every.UpdateParticles(at, 0.1f);
    every.UpdateParticles(at, 0.1f);
    EXPECT_EQ(Live(every), 6) << "delay 0: every frame bursts";
}

TEST(ParticleUpdate, ContinuousSpawnsWhileTheAccumulatorLasts) {
    struct Case {
        float accumulated;
        int spawned;
    };
    // One particle costs one second here. Nothing happens below a full second, but once it is
    // reached a started remainder also gives a particle: 2.5 goes to 1.5, 0.5 and -0.5, which
    // makes three, while 1.0 goes to 0 and makes one.
    for (const Case c : {Case{1.05f, 2}, Case{1.0f, 1}, Case{2.5f, 3}, Case{0.5f, 0}}) {
        ParticleSystemComponent e;
    Plain(e, 100);
        e.emissionPerMinute = 60.0f; // one a second
        e.emissionTimer = c.accumulated;
        e.UpdateParticles(Vector3(0, 0, 0), 0.25f);
        EXPECT_EQ(Live(e), c.spawned) << c.accumulated;
        EXPECT_EQ(e.emissionTimer, c.spawned > 0 ? 0.0f : c.accumulated + 0.25f) << "the frame's delta is not added";
    }
    // With a rate of 0 the time between two particles, 60 / rate, has no finite value, so the case
    // needs its own handling. A hundred simulated seconds must pass without a spawn.
    ParticleSystemComponent never;
    Plain(never, 100);
    for (int i = 0; i < 100; ++i)
        never.UpdateParticles(Vector3(0, 0, 0), 1.0f);
    EXPECT_EQ(Live(never), 0) << "rates summing to 0 never spawn";

    ParticleSystemComponent flood;
    Plain(flood, 4);
    // A million particles a second with a million seconds saved up would ask for 10^12 spawns. The
    // pool size of 4 ends the loop, and the rest of the time is thrown away, not carried into the
    // next frame.
    flood.emissionPerMinute = 6.0e7f;
    flood.emissionTimer = 1.0e6f;
    flood.UpdateParticles(Vector3(0, 0, 0), 0.0f);
    EXPECT_EQ(Live(flood), 4) << "one frame spawns at most the pool";
    EXPECT_EQ(flood.emissionTimer, 0.0f);
}

TEST(ParticleUpdate, SlotsAreReusedAndRecordZeroIsOverwrittenWhenFull) {
    ParticleSystemComponent e;
    Plain(e, 3);
    const Vector3 at(0.0f, 0.0f, 0.0f);
    EXPECT_EQ(e.SpawnParticle(at), 0);
    EXPECT_EQ(e.SpawnParticle(at), 1);
    EXPECT_EQ(e.SpawnParticle(at), 2);
    // Setting the life to zero by hand frees the middle record, the only one the next search can
    // find.
    e.particles[1].life = 0.0f;
    EXPECT_EQ(e.SpawnParticle(at), 1) << "the search wraps to the free record";
    EXPECT_EQ(e.SpawnParticle(at), 0) << "no free record: record 0";
    EXPECT_EQ(e.nextParticle, 0);

    ParticleSystemComponent small;
    Plain(small, 8);
    // The pool is made by hand before the update, so it stays at eight records and is not built
    // from maxParticles. Twenty spawns are then due, more than there are records, and an index
    // taken from the limit of 4000 would leave the pool.
    small.particles.resize(8);
    small.maxParticles = 4000; // larger than the pool: only the pool is walked
    small.emissionPerMinute = 60.0f;
    small.emissionTimer = 20.0f;
    small.UpdateParticles(at, 0.1f);
    EXPECT_EQ(Live(small), 8);
}

TEST(ParticleUpdate, AlphaFollowsStartMiddleEndAndParticlesMoveAgainstTheirVelocity) {
    ParticleSystemComponent e;
    Plain(e, 1);
    e.lifetime = 2.0f;
    e.startAlpha = 0.0f;
    e.middleAlpha = 1.0f;
    e.endAlpha = 0.0f;
    e.velocity = Vector3(0.0f, 10.0f, 0.0f);
    // The velocity of 10 is stored as 1, and an equal ending velocity keeps the speed constant,
    // which makes the distance below easy to work out.
    e.EndingVel = Vector3(0.0f, 1.0f, 0.0f); // the stored velocity (x 0.1) already
    e.SpawnParticle(Vector3(0.0f, 0.0f, 0.0f));
    // Life falls from 2.0 to 1.5, 1.0 and 0.5. Alpha rises from start to middle in the first half
    // of the life and falls to the end value in the second, so halfway through each half it is
    // 0.5.
    const float alphas[] = {0.5f, 1.0f, 0.5f};
    for (float alpha : alphas) {
        e.UpdateParticles(Vector3(0, 0, 0), 0.5f);
        EXPECT_FLOAT_EQ(e.particles[0].color.a, alpha);
    }
    EXPECT_FLOAT_EQ(e.particles[0].position.y, -1.5f) << "three half-seconds at speed 1, against the velocity";
    // The fourth half-second uses up the life of 2.
    e.UpdateParticles(Vector3(0, 0, 0), 0.5f);
    EXPECT_FALSE(e.particles[0].life > 0.0f);

    ParticleSystemComponent waiting;
    Plain(waiting, 1);
    waiting.delay = 0.3f;
    waiting.velocity = Vector3(10.0f, 0.0f, 0.0f);
    waiting.SpawnParticle(Vector3(0, 0, 0));
    // Only 0.2 of the delay of 0.3 has passed. Besides standing still, the particle must not age,
    // so its life is still the full 5.
    waiting.UpdateParticles(Vector3(0, 0, 0), 0.2f);
    EXPECT_EQ(waiting.particles[0].position.x, 0.0f) << "a waiting particle does not move";
    EXPECT_EQ(waiting.particles[0].life, 5.0f);
}

TEST(ParticleUpdate, OneSeedGivesTheSameParticles) {
    const auto run = [] {
        // The engine is shared, so each run has to seed it again; otherwise the second would
        // continue the sequence where the first stopped.
        SeedRandomEngine(1234u);
        ParticleSystemComponent e;
    Plain(e, 16);
        e.burst = true;
        e.burstAmount = 5.0f;
        e.shape = 2;
        e.velocity = Vector3(1.0f, 1.0f, 1.0f);
        e.Min_velocityRandomLimit = Vector3(-1, -1, -1);
        e.Max_velocityRandomLimit = Vector3(1, 1, 1);
        e.Min_OffsetRandomLimit = Vector3(-2, -2, -2);
        e.Max_OffsetRandomLimit = Vector3(2, 2, 2);
        e.MinParticleColor = Color{0, 0, 0, 0};
        e.UpdateParticles(Vector3(0, 0, 0), 0.1f);
        return e.particles;
    };
    const auto a = run();
    const auto b = run();
    // Only the first five records of the sixteen were filled by the burst; the others hold no
    // spawned particle to compare.
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(a[i].position, b[i].position);
        EXPECT_EQ(a[i].color.r, b[i].color.r);
        EXPECT_EQ(a[i].velocity.y, 0.0f) << "the sphere shape in burst mode has no vertical velocity";
    }
    // Two particles of one run must differ, or the equal runs above would prove nothing about the
    // random numbers.
    EXPECT_NE(a[0].position, a[1].position);
}

} // namespace
