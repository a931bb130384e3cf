/*
 * Runs a particle emitter on a fixed pool whose records are reused rather than added and removed.
 * An update first makes sure the pool exists, then spawns by burst or by continuous rate, then
 * ages, moves and fades the live records, including those spawned in the same call. A record's
 * remaining life is the sole mark of whether it is free, so spawning and updating share no other
 * bookkeeping than the search position. Copying and moving go through the assignment operators,
 * which carry settings over and free the destination's records. The registration at the end
 * decides which fields are reflected.
 */
#include "components/particles/ParticleSystemComponent.h"

#include "components/Reflection.h"
#include "core/FrameTimer.h"
#include "core/math/MathUtils.h"
#include "core/math/Random.h"

#include <algorithm>
#include <utility>

ParticleSystemComponent::ParticleSystemComponent() = default;

// Starts from the defaults and assigns, so the new emitter has no pool and ResetPool returns at
// once.
ParticleSystemComponent::ParticleSystemComponent(const ParticleSystemComponent& other)
    : ParticleSystemComponent() {
    *this = other;
}

// Only the two texts are really moved; the source keeps its other settings and its own particles.
// The new emitter has no pool, so nothing is allocated here.
ParticleSystemComponent::ParticleSystemComponent(ParticleSystemComponent&& other) noexcept
    : ParticleSystemComponent() {
    *this = std::move(other);
}

ParticleSystemComponent& ParticleSystemComponent::operator=(const ParticleSystemComponent& other) {
    // Without this test, assigning an emitter to itself would free all its live particles.
    if (this == &other)
        return *this;
    CopySettings(other);
    mesh_file = other.mesh_file;
    material_file = other.material_file;
    ResetPool();
    return *this;
}

ParticleSystemComponent& ParticleSystemComponent::operator=(ParticleSystemComponent&& other) noexcept {
    if (this == &other)
        return *this;
    CopySettings(other);
    mesh_file = std::move(other.mesh_file);
    material_file = std::move(other.material_file);
    ResetPool();
    return *this;
}

// The list is kept by hand: a new setting must be added here too, or copies silently keep the
// destination's old value.
void ParticleSystemComponent::CopySettings(const ParticleSystemComponent& o) {
    renderMode = o.renderMode;
    SpriteID = o.SpriteID;
    MeshID = o.MeshID;
    MaterialID = o.MaterialID;
    SizeOfParticles = o.SizeOfParticles;
    SizeOfParticlesMin = o.SizeOfParticlesMin;
    SizeOfParticlesMax = o.SizeOfParticlesMax;
    MinParticleColor = o.MinParticleColor;
    MaxParticleColor = o.MaxParticleColor;
    EndingSize = o.EndingSize;
    EndingVel = o.EndingVel;
    shape = o.shape;
    shapeRadius = o.shapeRadius;
    startAlpha = o.startAlpha;
    middleAlpha = o.middleAlpha;
    endAlpha = o.endAlpha;
    velocity = o.velocity;
    Min_velocityRandomLimit = o.Min_velocityRandomLimit;
    Max_velocityRandomLimit = o.Max_velocityRandomLimit;
    Offset = o.Offset;
    Min_OffsetRandomLimit = o.Min_OffsetRandomLimit;
    Max_OffsetRandomLimit = o.Max_OffsetRandomLimit;
    ParticleRotation = o.ParticleRotation;
    MinParticleRotation = o.MinParticleRotation;
    MaxParticleRotation = o.MaxParticleRotation;
    lifetime = o.lifetime;
    Minlifetime = o.Minlifetime;
    Maxlifetime = o.Maxlifetime;
    emissionPerMinute = o.emissionPerMinute;
    MinEmissionPerMinute = o.MinEmissionPerMinute;
    MaxEmissionPerMinute = o.MaxEmissionPerMinute;
    gravity = o.gravity;
    gravityMass = o.gravityMass;
    active = o.active;
    burst = o.burst;
    burstAmount = o.burstAmount;
    delay = o.delay;
}

void ParticleSystemComponent::ResetPool() {
    if (particles.empty())
        return;
    // A pool of the right size is overwritten in place; another size means maxParticles changed
    // after the pool was made.
    if (particles.size() == maxParticles)
        std::fill(particles.begin(), particles.end(), Particle{});
    else
        particles.assign(maxParticles, Particle{}); // one allocation at most
}

void ParticleSystemComponent::MakePool() {
    if (particles.empty())
        particles.assign(maxParticles, Particle{}); // one allocation at most
}

std::size_t ParticleSystemComponent::ActiveCount() const {
    // The pool is not resized when maxParticles changes, so the smaller number holds: with 4000
    // records, a limit of 1000 gives 1000 and a limit of 8000 still gives 4000.
    return std::min<std::size_t>(maxParticles, particles.size());
}

void ParticleSystemComponent::UpdateParticles(const Vector3& emitterPosition) {
    UpdateParticles(emitterPosition, static_cast<float>(GetFrameTimer().GetDelta()));
}

void ParticleSystemComponent::UpdateParticles(const Vector3& emitterPosition, float dt) {
    MakePool();
    const std::size_t pool = ActiveCount();
    // No frame spawns more particles than the pool holds: more would only
    // overwrite record 0 again and again.
    std::size_t spawned = 0;
    if (burst) {
        const float amount = Truncate(burstAmount);
        // Tested before the cast, because converting a negative float to an unsigned type is
        // undefined. An amount of 2.7 gives 2 particles, and anything below 1 gives none.
        const std::size_t n = amount > 0.0f ? std::min(static_cast<std::size_t>(amount), pool) : 0;
        // A burst happens in the frame where the timer runs out, and the next frame rearms it.
        // With delay 1 and dt 0.25, the first call sets the timer to 1 and the fifth brings it to
        // 0 and bursts. With delay 0 the timer stays at 0 and each call bursts.
        if (burstTimer > 0.0f)
            burstTimer -= dt;
        else
            burstTimer = delay;
        for (std::size_t i = 0; i < n && !(burstTimer > 0.0f); ++i)
            SpawnParticle(emitterPosition);
    } else {
        // Seconds between particles, drawn anew in each call: a total rate of 120 gives 0.5. A
        // rate of 0 gives infinity, which the timer never reaches, so nothing spawns.
        const float interval = 60.0f / (RandomFloat(MinEmissionPerMinute, MaxEmissionPerMinute) + emissionPerMinute);
        if (emissionTimer < interval) {
            emissionTimer += dt;
        } else {
            // An interval of 0 or less would never bring the timer down, so it must not enter the
            // loop.
            if (emissionTimer > 0.0f && interval > 0.0f) {
                // Spawns one particle for each interval begun: a timer of 1.2 with interval 0.5
                // passes 1.2, 0.7 and 0.2 and spawns three. The remainder is then dropped.
                while (emissionTimer > 0.0f && spawned < pool) {
                    SpawnParticle(emitterPosition);
                    ++spawned;
                    emissionTimer -= interval;
                }
            }
            emissionTimer = 0.0f;
        }
    }

    for (std::size_t i = 0; i < pool; ++i) {
        Particle& p = particles[i];
        // A waiting particle keeps its full life and stays where it was spawned.
        if (p.delay > 0.0f) {
            p.delay -= dt;
            continue;
        }
        p.life -= dt;
        // Free records stop here, so the divisions by lifetime below are reached only by particles
        // with life left.
        if (!(p.life > 0.0f))
            continue;
        const float f = 1.0f - p.life / p.lifetime;
        // Blends from the current velocity, not the one at spawn, so the pull towards EndingVel
        // builds up from call to call and depends on the frame rate.
        p.velocity = Vector3::Lerp(p.velocity, EndingVel, f);
        p.position -= p.velocity * dt;
        // Taken from startSize each time, so the factor does not compound over frames.
        p.size = Vector3(p.startSize.x * EndingSize.x, p.startSize.y * EndingSize.y, p.startSize.z * EndingSize.z);
        // The first half of life fades start to middle, the second middle to end. With lifetime 1,
        // life 0.75 is halfway through the first fade and life 0.25 halfway through the second.
        if (2.0f * p.life > p.lifetime)
            p.color.a = Lerp(startAlpha, middleAlpha, Saturate(1.0f - (2.0f * p.life - p.lifetime) / p.lifetime));
        else
            p.color.a = Lerp(middleAlpha, endAlpha, Saturate(1.0f - 2.0f * p.life / p.lifetime));
        // Comes after the move, so this change reaches the position in the next call.
        if (gravity)
            p.velocity.y -= dt * gravityMass * 9.8f;
    }
}

std::int32_t ParticleSystemComponent::SpawnParticle(const Vector3& emitterPosition) {
    const auto axes = [](const Vector3& base, const Vector3& lo, const Vector3& hi) {
        return Vector3(base.x + RandomFloat(lo.x, hi.x), base.y + RandomFloat(lo.y, hi.y),
                       base.z + RandomFloat(lo.z, hi.z));
    };
    const Vector3 offset = axes(Offset, Min_OffsetRandomLimit, Max_OffsetRandomLimit);
    Vector3 v = axes(velocity, Min_velocityRandomLimit, Max_velocityRandomLimit);
    // Spreads burst velocities around a flat ellipse: with velocity (2, 5, 2), radius 3 and angle
    // 0 the result is (6, 0, 0).
    if (burst && shape == 2) {
        const float a = RandomFloat(0.0f, 1.0f) * 2.0f * kPi - kPi;
        v = Vector3(v.x * std::cos(a) * shapeRadius, 0.0f, v.z * std::sin(a) * shapeRadius);
    }
    // One draw serves all three axes: 10 turns (1, 2, 3) into (11, 12, 13).
    const float d = RandomFloat(SizeOfParticlesMin, SizeOfParticlesMax);
    const Vector3 s = SizeOfParticles + Vector3(d, d, d);
    const Vector3 r = axes(ParticleRotation, MinParticleRotation, MaxParticleRotation);
    const Color c{RandomFloat(MinParticleColor.r, MaxParticleColor.r), RandomFloat(MinParticleColor.g, MaxParticleColor.g),
                  RandomFloat(MinParticleColor.b, MaxParticleColor.b), RandomFloat(MinParticleColor.a, MaxParticleColor.a)};
    // The random part is added to lifetime, so a draw of 1 on the default of 1 gives 2 seconds.
    const float life = lifetime + RandomFloat(Minlifetime, Maxlifetime);

    MakePool();
    const std::size_t pool = ActiveCount();
    // Reached when maxParticles is 0; -1 tells the caller that no record was filled.
    if (pool == 0)
        return -1;
    // Clamped because the pool may have shrunk since the last spawn; a start equal to pool leaves
    // the whole search to the second loop.
    const std::size_t start = nextParticle >= 0 ? std::min(static_cast<std::size_t>(nextParticle), pool) : 0;
    std::size_t slot = 0;
    bool found = false;
    for (std::size_t i = start; i < pool && !found; ++i)
        if (!(particles[i].life > 0.0f)) {
            slot = i;
            found = true;
        }
    // Wraps round to the records before start. If these are all live too, slot is still 0 and that
    // particle is replaced.
    for (std::size_t i = 0; i < start && !found; ++i)
        if (!(particles[i].life > 0.0f)) {
            slot = i;
            found = true;
        }
    nextParticle = static_cast<std::int32_t>(slot);

    Particle& p = particles[slot];
    p.delay = delay;
    // Both begin equal, so the update's age fraction starts at 0.
    p.life = p.lifetime = life;
    p.color = c;
    p.position = emitterPosition + offset;
    p.velocity = v * 0.1f;
    p.rotation = r;
    p.startSize = p.size = s;
    return nextParticle;
}

// Registration order is the order in the JSON, and the blanks inside the names are part of the
// keys, so trimming them changes the file format. The pool, maxParticles, the timers and
// nextParticle are not registered, so they are neither written nor compared by
// ReflectedInstancesEqual.
RTTR_REGISTRATION {
    using P = ParticleSystemComponent;
    rttr::registration::class_<P>("ParticleSystemComponent")
        .property("renderMode", &P::renderMode)
        .property("SpriteID          ", &P::SpriteID)
        .property("MeshID            ", &P::MeshID)
        .property("MaterialID        ", &P::MaterialID)
        .property("mesh_file         ", &P::mesh_file)
        .property("material_file     ", &P::material_file)
        .property("SizeOfParticles", &P::SizeOfParticles)
        .property("SizeOfParticlesMin", &P::SizeOfParticlesMin)
        .property("SizeOfParticlesMax", &P::SizeOfParticlesMax)
        .property("MinParticleColor     ", &P::MinParticleColor)
        .property("MaxParticleColor     ", &P::MaxParticleColor)
        .property("shape     ", &P::shape)
        .property("shapeRadius     ", &P::shapeRadius)
        .property("EndingSize     ", &P::EndingSize)
        .property("EndingVel     ", &P::EndingVel)
        .property("startAlpha     ", &P::startAlpha)
        .property("middleAlpha     ", &P::middleAlpha)
        .property("endAlpha     ", &P::endAlpha)
        .property("velocity           ", &P::velocity)
        .property("Min_velocityRandomLimit", &P::Min_velocityRandomLimit)
        .property("Max_velocityRandomLimit", &P::Max_velocityRandomLimit)
        .property("Offset              ", &P::Offset)
        .property("Min_OffsetRandomLimit   ", &P::Min_OffsetRandomLimit)
        .property("Max_OffsetRandomLimit   ", &P::Max_OffsetRandomLimit)
        .property("ParticleRotation              ", &P::ParticleRotation)
        .property("MinParticleRotation   ", &P::MinParticleRotation)
        .property("MaxParticleRotation   ", &P::MaxParticleRotation)
        .property("lifetime   ", &P::lifetime)
        .property("Minlifetime   ", &P::Minlifetime)
        .property("Maxlifetime   ", &P::Maxlifetime)
        .property("emissionPerMinute        ", &P::emissionPerMinute)
        .property("MinEmissionPerMinute        ", &P::MinEmissionPerMinute)
        .property("MaxEmissionPerMinute        ", &P::MaxEmissionPerMinute)
        .property("gravity        ", &P::gravity)
        .property("gravityMass        ", &P::gravityMass)
        .property("burst        ", &P::burst)
        .property("burstAmount        ", &P::burstAmount)
        .property("delay        ", &P::delay)
        .property("active        ", &P::active);
}
