#pragma once

#include "ecs/Signature.h"

namespace ecs {

// What a query selects: archetypes that hold every `required` type, none of
// the `excluded` types and, when `anyOf` is not empty, at least one of those.
struct QueryFilter {
    Signature required;
    Signature excluded;
    Signature anyOf;

    bool Matches(const Signature& s) const {
        return !excluded.Intersects(s) && s.Contains(required) && (anyOf.None() || anyOf.Intersects(s));
    }
};

} // namespace ecs
