#include "components/particles/ParticleSystemComponent.h"

#include "components/Reflection.h"

#include <algorithm>
#include <utility>

ParticleSystemComponent::ParticleSystemComponent() { ResetPool(); }

ParticleSystemComponent::ParticleSystemComponent(const ParticleSystemComponent& other)
    : ParticleSystemComponent() {
    *this = other;
}

ParticleSystemComponent::ParticleSystemComponent(ParticleSystemComponent&& other) noexcept
    : ParticleSystemComponent() {
    *this = std::move(other);
}

ParticleSystemComponent& ParticleSystemComponent::operator=(const ParticleSystemComponent& other) {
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
    if (particles.size() == maxParticles)
        std::fill(particles.begin(), particles.end(), Particle{});
    else
        particles.assign(maxParticles, Particle{}); // one allocation at most
}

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
