#pragma once

#include "components/ComponentRecord.h"
#include "core/math/Color.h"

// The colour in which the overdraw pass draws the hidden parts of the
// entity's mesh.
struct OverdrawComponent {
    Color overdrawColor{1.0f, 1.0f, 1.0f, 1.0f};
};

VEL_COMPONENT(OverdrawComponent, ecs::ComponentKind::Data, 0x474C7835A0DB4038ull, "Overdraw Component",
              components::InspectorForm::Own);
