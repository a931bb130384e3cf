#pragma once

#include "components/ComponentRecord.h"

#include <string>

// The entity's name; systems find particular entities by it.
struct Name {
    std::string EntityName = "Entity";
};

VEL_COMPONENT(Name, ecs::ComponentKind::Name, 0xD25119DE9C162176ull, "Name", components::InspectorForm::Reflected);
