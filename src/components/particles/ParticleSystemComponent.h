#pragma once

#include "components/ComponentRecord.h"
#include "components/Guid.h"
#include "core/math/Color.h"
#include "core/math/Vector3.h"

#include <cstdint>
#include <string>
#include <vector>

// One record of an emitter's particle pool (never in files). A record whose
// life is 0 or less is free.
struct Particle {
    Vector3 position;
    Vector3 velocity;
    Vector3 startSize;
    Vector3 size;
    Vector3 rotation;            // mesh mode
    Color color{1, false};       // (1/255, 0, 0, 1); its alpha follows the three alphas
    float life = 0.0f;           // seconds left
    float lifetime = 0.0f;       // total life, set at emission
    float delay = 0.0f;          // seconds before it starts to age and move
};

// A particle emitter: its settings (in files, under keys that mostly end in
// blanks, which belong to the key) and its pool of maxParticles records.
//
// The pool is allocated once, at the emitter's first update or spawn (rows
// are built 128 at a time by the archetype storage, and one that never runs
// holds no pool), and never grows; a copy or a move takes the source's
// settings but no particle: the destination's records (if it has a pool
// yet) are all reset to free, so a copied emitter starts with no live
// particles. maxParticles, the two timers and nextParticle stay the
// destination's own.
struct ParticleSystemComponent {
    std::vector<Particle> particles;
    std::int32_t renderMode = 0; // 0 sprites (SpriteID), 1 meshes (MeshID, MaterialID), else nothing
    QEL::_GUID SpriteID;
    QEL::_GUID MeshID;
    QEL::_GUID MaterialID;
    std::string mesh_file;
    std::string material_file;
    Vector3 SizeOfParticles;
    float SizeOfParticlesMin = 10.0f;
    float SizeOfParticlesMax = 10.0f;
    Color MinParticleColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color MaxParticleColor{1.0f, 1.0f, 1.0f, 1.0f};
    float delay = 0.0f; // per new particle; in burst mode also the time between bursts
    Vector3 EndingSize;
    Vector3 EndingVel;
    std::int32_t shape = 0; // 2 uses shapeRadius
    float shapeRadius = 1.0f;
    float startAlpha = 1.0f;
    float middleAlpha = 1.0f;
    float endAlpha = 1.0f;
    std::uint32_t maxParticles = 4000;
    Vector3 velocity;
    Vector3 Min_velocityRandomLimit;
    Vector3 Max_velocityRandomLimit;
    Vector3 Offset;
    Vector3 Min_OffsetRandomLimit;
    Vector3 Max_OffsetRandomLimit;
    Vector3 ParticleRotation;
    Vector3 MinParticleRotation;
    Vector3 MaxParticleRotation;
    float lifetime = 1.0f;
    float Minlifetime = 1.0f;
    float Maxlifetime = 1.0f;
    float emissionPerMinute = 0.0f;
    float MinEmissionPerMinute = 0.0f;
    float MaxEmissionPerMinute = 0.0f;
    float emissionTimer = 0.0f;
    float burstTimer = 0.0f;
    bool gravity = false;
    float gravityMass = 0.05f; // vertical velocity drops by gravityMass x 9.8 per second
    bool active = true;
    bool burst = false;
    float burstAmount = 0.05f; // particles per burst (its whole part)
    std::int32_t nextParticle = 0; // where the search for a free record starts

    ParticleSystemComponent();
    ParticleSystemComponent(const ParticleSystemComponent& other);
    ParticleSystemComponent(ParticleSystemComponent&& other) noexcept;
    ParticleSystemComponent& operator=(const ParticleSystemComponent& other);
    ParticleSystemComponent& operator=(ParticleSystemComponent&& other) noexcept;
    ~ParticleSystemComponent() = default;

    // One frame of the emitter: spawns (bursts or the continuous rate) at
    // `emitterPosition` and advances every particle of the pool by the raw
    // frame delta. Random values come from the program's one engine.
    void UpdateParticles(const Vector3& emitterPosition);
    // The same step with a given delta in seconds.
    void UpdateParticles(const Vector3& emitterPosition, float dt);
    // Fills one free record (or record 0 when none is free) with a new
    // particle; returns its index.
    std::int32_t SpawnParticle(const Vector3& emitterPosition);
    // The records the update walks: maxParticles, at most the pool's size
    // (0 before the first update or spawn).
    std::size_t ActiveCount() const;

private:
    // Copies every setting but the two texts.
    void CopySettings(const ParticleSystemComponent& other);
    // Makes the pool exactly maxParticles free records, reusing its storage;
    // an emitter without a pool keeps none.
    void ResetPool();
    // The pool of maxParticles free records, when there is none yet.
    void MakePool();
};

VEL_COMPONENT(ParticleSystemComponent, ecs::ComponentKind::Engine, 0x4A1F110468ADEB9Bull, "ParticleSystemComponent",
              components::InspectorForm::Own);
