/*
 * Makes the HUD blackboard's fields reachable by name through RTTR. The RTTR_REGISTRATION block
 * runs during static initialization, so the properties exist without a call from elsewhere.
 */
#include "components/ui/HudDataComponent.h"

#include "components/Reflection.h"

void RegisterReflection_GameplayUIDataComponent() {
    using D = GameplayUIDataComponent;
    // brokenObjectCount and subtitleChanged have no property, so code that walks the reflected
    // properties sees neither of them. A new member stays just as invisible until it gets a line
    // here.
    rttr::registration::class_<D>("GameplayUIDataComponent")
        .property("showProgressBar", &D::showProgressBar)
        .property("progressBarLevel", &D::progressBarLevel)
        .property("progressBarPosition", &D::progressBarPosition)
        .property("showHyperDrive", &D::showHyperDrive)
        .property("showAsteroidField", &D::showAsteroidField)
        .property("showBlackout", &D::showBlackout)
        .property("showHealth", &D::showHealth)
        .property("healthValue", &D::healthValue)
        .property("showTooltip", &D::showTooltip)
        .property("tooltipTitle", &D::tooltipTitle)
        .property("tooltipSubtitle", &D::tooltipSubtitle)
        .property("tooltipDescription", &D::tooltipDescription)
        .property("showObjective", &D::showObjective)
        .property("objectiveTitle", &D::objectiveTitle)
        .property("objectiveSubtitle", &D::objectiveSubtitle)
        .property("showSubtitle", &D::showSubtitle)
        .property("subtitleString", &D::subtitleString);
}

RTTR_REGISTRATION { RegisterReflection_GameplayUIDataComponent(); }
