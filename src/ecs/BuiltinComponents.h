#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "ecs/ComponentTypeRecord.h"
#include "ecs/Types.h"

// The five component types every world registers itself, with component ids 0 to 4.

// The entity's own id; present in every archetype. Free rows hold kNoEntity.
struct EntityC {
    std::uint64_t m_EntityID = ecs::kNoEntity;
};

// Marks global entities; carries no data.
struct GlobalTag {};

// The prefab template marker; every query excludes it.
struct Prefab {
    std::uint64_t key = 0;           // prefab key of the template's file
    std::filesystem::path path;      // the template's prefab file
};

// The link of a prefab instance to its template.
struct PrefabInstance {
    std::uint64_t prefab_id = 0;     // prefab key of the template
    std::string prefab_file;         // path of the prefab file
};

// Carried by the placeholder entities of instances whose prefab file is missing.
struct PrefabError {
    std::string path;
};

ECS_COMPONENT_RECORD(EntityC, ::ecs::ComponentKind::Identity, 0x97C3A8A1CBCA6033ull, "Entity");
ECS_COMPONENT_RECORD(GlobalTag, ::ecs::ComponentKind::Identity, 0x91082A19C590E56Aull, "GlobalTag");
ECS_COMPONENT_RECORD(Prefab, ::ecs::ComponentKind::Prefab, 0x0000000000000001ull, "Prefab");
ECS_COMPONENT_RECORD(PrefabInstance, ::ecs::ComponentKind::Data, 0x187DB012F88A2624ull, "Prefab Instance");
ECS_COMPONENT_RECORD(PrefabError, ::ecs::ComponentKind::Data, 0x1DB8D021C88CA057ull, "Prefab Error");
