#pragma once

#include <rapidjson/document.h>

#include <functional>
#include <string>

namespace ecs {
class ComponentArray;
struct Entity;
} // namespace ecs

// Where ReadEntityComponents says what it left out of one entity: `kind`
// groups the lines of one sort (platform::RepeatedLines), `text` names the
// entity, the entry and why ("entity 12: component type id 5 is not
// registered; entry skipped"). The file reader puts the file and the
// archetype before it.
using ComponentReadLines = std::function<void(const std::string& kind, const std::string& text)>;

// Reads the "ComponentsData" array of one entity of a scene or prefab file
// into the entity's row of its archetype's columns, in file order. An element
// that is not an object, names no registered type ("GUID"), names a type the
// archetype lacks, or names an identity or prefab component (the entity's own
// id and its template marker never come from a file) is skipped. The entries
// of unregistered types or of types the archetype lacks, and every number a
// component refused (JsonReader.h), are told to `say` when it is given.
void ReadEntityComponents(ecs::ComponentArray& components, const ecs::Entity& entity,
                          const rapidjson::Value& componentsData, const ComponentReadLines& say = {});
