/*
 * Registers the button's target scene and fade delay with RTTR through member pointers, under the
 * property names quoted here.
 */
#include "components/ui/ChangeSceneButton.h"

#include "components/Reflection.h"

void RegisterReflection_ChangeSceneButton() {
    rttr::registration::class_<ChangeSceneButton>("Game Start Component")
        .property("Game scene file", &ChangeSceneButton::scene)
        .property("Delay", &ChangeSceneButton::delay);
}

RTTR_REGISTRATION { RegisterReflection_ChangeSceneButton(); }
