#pragma once

#include "components/physics/CollisionObjectComponent.h"
#include "core/transform/TransformComponent.h"

#include <cstdint>
#include <vector>

// Whether the collider's bounds must be computed again from its own
// parameters: a set UpdateBounds request (cleared here), a changed sphere or
// plane Center or Radius (a negative Radius is made positive first), a
// double-sided box without corners, or model vertices that differ from the
// ones of the last update.
bool NeedsBoundsUpdate(CollisionObjectComponent& collider);

// Computes the bounds, relative to the entity's position and in world units:
// - PLANE: zero bounds;
// - SPHERE: Center +- the scaled radius;
// - CUBOID with DoubleSided: the authored bounds give the corners (kept as
//   authored);
// - CUBOID, MESH, CONCAVEMESH: the box of the model vertices, turned and
//   scaled by the transform, x 0.01. A collider without vertices (its model is
//   not loaded yet) keeps its bounds.
void UpdateColliderBounds(CollisionObjectComponent& collider, const TransformComponent& transform);

// The geometry a mesh-based collider takes from its model's first mesh:
// the vertex positions, and for a CONCAVEMESH the triangles of the index
// list read in whole triples, each as [v2, v1, v0]. A triple with an index
// past the vertices is left out. Other kinds take nothing.
void FillColliderGeometry(CollisionObjectComponent& collider, const std::vector<Vector3>& positions,
                          const std::vector<std::uint32_t>& indices);

// The eight corners of the box (min, max) in the collider's corner order:
// (X,Y,Z), (X,Y,z), (x,Y,Z), (x,Y,z), (X,y,Z), (x,y,Z), (X,y,z), (x,y,z),
// capitals the maximum.
std::vector<Vector3> BoxCorners(const Vector3& min, const Vector3& max);
