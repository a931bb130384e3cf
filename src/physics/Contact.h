#pragma once

#include "core/math/Vector3.h"

#include <vector>

// The result of one collider pair test. Normal points from the first collider
// of the pair towards the second; the response reads only Normal and Hit, and
// Depth chooses among several contacts.
struct Contact {
    Vector3 PointA;
    Vector3 PointB;
    Vector3 Normal;
    float Depth = 0.0f;
    bool Hit = false;

    // The zero contact: no hit.
    Contact() = default;
    Contact(const Vector3& a, const Vector3& b, const Vector3& normal, float depth)
        : PointA(a), PointB(b), Normal(normal), Depth(depth), Hit(true) {}

    // A hit between two points: the normal along a - b and the distance as
    // depth; points closer than 0.001 give the normal (0, 1, 0) and depth 1.
    static Contact FromPoints(const Vector3& a, const Vector3& b);
    // Swaps the points and turns the normal round.
    void Flip();
    // The contact of greatest Depth (ties keep the earlier one); the zero
    // contact for an empty list.
    static Contact Deepest(const std::vector<Contact>& contacts);
};
