/*
 * Registers the names of the collider shapes and the two corners of the box with RTTR during
 * static initialisation, so reflection reaches them by these strings.
 */
#include "components/physics/Collider.h"

#include "components/Reflection.h"

RTTR_REGISTRATION {
    using namespace rttr;
    registration::enumeration<ColliderType>("ColliderType")(
        value("NONE", ColliderType::NONE), value("PLANE", ColliderType::PLANE), value("SPHERE", ColliderType::SPHERE),
        value("CUBOID", ColliderType::CUBOID), value("MESH", ColliderType::MESH),
        value("CONCAVEMESH", ColliderType::CONCAVEMESH));
    registration::class_<Aabb>("Aabb").property("mMin", &Aabb::mMin).property("mMax", &Aabb::mMax);
}
