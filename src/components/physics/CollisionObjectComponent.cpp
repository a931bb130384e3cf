/*
 * Registers the fields of the collision component with RTTR under the name "CollisionObject",
 * which is not the C++ type name. NoSerialize and NoDraw are metadata on the property they follow.
 */
#include "components/physics/CollisionObjectComponent.h"

#include "components/Reflection.h"

// Type carries NoDraw alone. The caches, the Old values and the flags UpdateBounds, DebugDraw and
// IsChecked carry both marks; a new runtime field needs both to be treated like them.
RTTR_REGISTRATION {
    using namespace rttr;
    using components::NoDraw;
    using components::NoSerialize;
    using C = CollisionObjectComponent;
    registration::class_<C>("CollisionObject")
        .property("Type", &C::Type)(NoDraw())
        .property("Bounds", &C::Bounds)
        .property("Vertices", &C::Vertices)(NoSerialize(), NoDraw())
        .property("OldVertices", &C::OldVertices)(NoSerialize(), NoDraw())
        .property("Triangles", &C::Triangles)(NoSerialize(), NoDraw())
        .property("Cuboid", &C::Cuboid)(NoSerialize(), NoDraw())
        .property("RotatedCuboid", &C::RotatedCuboid)(NoSerialize(), NoDraw())
        .property("Center", &C::Center)
        .property("OldCenter", &C::OldCenter)(NoSerialize(), NoDraw())
        .property("Radius", &C::Radius)
        .property("OldRadius", &C::OldRadius)(NoSerialize(), NoDraw())
        .property("UpdateBounds", &C::UpdateBounds)(NoSerialize(), NoDraw())
        .property("DebugDraw", &C::DebugDraw)(NoSerialize(), NoDraw())
        .property("DoubleSided", &C::DoubleSided)
        .property("IsChecked", &C::IsChecked)(NoSerialize(), NoDraw())
        .property("IsTrigger", &C::IsTrigger)
        .property("IsStatic", &C::IsStatic);
}
