#pragma once

#include "components/ComponentRecord.h"

#include <cstdint>
#include <string>

// The blackboard between the game and its heads-up display: gameplay, the
// level script and narration write what the HUD should show; the HUD system
// reads it every frame. Copies and moves carry every member, the
// subtitle request and the broken-object count included.
struct GameplayUIDataComponent {
    bool showProgressBar = false;
    std::int32_t progressBarLevel = 0; // 1 or 2 once a level script sets it
    float progressBarPosition = 0.0f;
    bool showHyperDrive = false;
    bool showAsteroidField = false;
    bool showBlackout = false;
    bool showHealth = false;
    float healthValue = 0.0f;
    std::int32_t brokenObjectCount = 0; // fixable objects broken right now
    bool showTooltip = false;
    std::string tooltipTitle;
    std::string tooltipSubtitle;
    std::string tooltipDescription;
    bool showObjective = false;
    std::string objectiveTitle;
    std::string objectiveSubtitle;
    bool showSubtitle = false;
    bool subtitleChanged = false; // raised and served by the HUD system
    std::string subtitleString;
};

VEL_COMPONENT(GameplayUIDataComponent, ecs::ComponentKind::Data, 0x72D24F103107D0CCull, "GameplayUIDataComponent",
              components::InspectorForm::Reflected);

void RegisterReflection_GameplayUIDataComponent();
