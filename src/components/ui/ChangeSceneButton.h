#pragma once

#include "components/ComponentRecord.h"
#include "core/scene/SceneManager.h"

// A button that changes the scene: after a fade to black of `delay`
// seconds (the fade-in duration of the fade entity the scene-change handler
// spawns), the scene manager is asked for `scene`. Plain data.
struct ChangeSceneButton {
    Tarnex::SceneManager::Scene scene = Tarnex::SceneManager::Null;
    float delay = 1.0f;
};

VEL_COMPONENT(ChangeSceneButton, ecs::ComponentKind::Data, 0x8021DB9EA7758F81ull, "Change Scene Button",
              components::InspectorForm::Own);

void RegisterReflection_ChangeSceneButton();
