#pragma once

#include <rapidjson/document.h>

namespace ecs {
class ComponentArray;
struct Entity;
} // namespace ecs

// Reads the "ComponentsData" array of one entity of a scene or prefab file
// into the entity's row of its archetype's columns, in file order. An element
// that is not an object, names no registered type ("GUID"), names a type the
// archetype lacks, or names an identity or prefab component (the entity's own
// id and its template marker never come from a file) is skipped.
void ReadEntityComponents(ecs::ComponentArray& components, const ecs::Entity& entity,
                          const rapidjson::Value& componentsData);
