/*
 * Registers EntityName with RTTR under the spaced name "Entity Name".
 */
#include "components/engine/Name.h"

#include <rttr/registration>

RTTR_REGISTRATION {
    rttr::registration::class_<Name>("Name").property("Entity Name", &Name::EntityName);
}
