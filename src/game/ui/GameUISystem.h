#pragma once

#include "components/Guid.h"
#include "ecs/System.h"

#include <array>
#include <optional>

class TextureResource;

// The in-game HUD: copies the HUD data record (GameplayUIDataComponent) into
// the UI elements that carry the HUD tags every frame: visibility, slider
// values, texts, and the sizes of the tooltip, objective and subtitle panels
// from their measured texts. When no record exists, the first active frame
// makes one and does nothing else.
struct GameUISystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("GameUISystem"), "GameUISystem");

    // Keeps the six HUD textures loaded for the life of the system.
    GameUISystem();

    void Update();
    // Post-update: copies a changed subtitle line into the subtitle texts and
    // asks for a new measurement (also while the game is not active).
    void UpdateSubtitleText();
    void PostUpdate() { UpdateSubtitleText(); }

    struct TextureSlot {
        std::optional<QEL::_GUID> id;
        TextureResource* texture = nullptr;
    };
    std::array<TextureSlot, 6> textures;

    static constexpr const char* kTexturePaths[6] = {
        "Resources\\Textures\\UI\\VelmoraneUI_Level_1_ProgressBar_UI.png",
        "Resources\\Textures\\UI\\VelmoraneUI_Level_2_ProgressBar_UI.png",
        "Resources\\Textures\\UI\\VelmoraneUI_ShipIcon.png",
        "Resources\\Textures\\UI\\VelmoraneUI_AsteroidField.png",
        "Resources\\Textures\\UI\\VelmoraneUI_Blackout.png",
        "Resources\\Textures\\UI\\Hyperdrive.png",
    };
};
