#pragma once

#include "components/ComponentRecord.h"
#include "components/Guid.h"
#include "components/ui/UiHandles.h"
#include "core/math/Vector2.h"

#include <cstdint>
#include <string>

// Components that animate screen elements: sprite fades, hover textures,
// sliding sprites, the credits scroll, the loading spinner and the eyelid
// blink. Each holds the settings a scene gives it plus the few run-time
// members in which its system keeps its progress (never in files). Alphas
// are the alpha of the entity's sprite colour; times are in seconds.

// Fade in, hold, fade back out.
struct SpriteFadeComponent {
    float fadeInDuration = 1.0f;
    float fadeOutDuration = 1.0f;
    float holdDuration = 1.0f;
    float startingAlpha = 0.0f;
    float endingAlpha = 1.0f;
    float elapsed = 0.0f;
    float lastAlpha = 0.0f;    // fade curve value last applied
    bool fadingIn = true;      // first phase; at its end the alphas are swapped
    bool holdPending = true;   // the hold after the first phase is still to pass
    bool done = false;
};

// One fade towards endingAlpha, optionally followed by a hold.
struct SpriteFadeInComponent {
    float fadeInDuration = 1.0f;
    float holdDuration = 1.0f;
    float startingAlpha = 0.0f;
    float endingAlpha = 1.0f;
    float elapsed = 0.0f;
    float lastAlpha = 0.0f;
    bool done = false;
    bool holding = false;    // the fade part has ended
    bool hold = true;        // hold for holdDuration after the fade (as authored)
    bool holdPassed = false; // the hold has passed; arming clears it
};

// The fade-out twin of SpriteFadeInComponent.
struct SpriteFadeOutComponent {
    float fadeOutDuration = 1.0f;
    float holdDuration = 1.0f;
    float startingAlpha = 1.0f;
    float endingAlpha = 0.0f;
    float elapsed = 0.0f;
    float lastAlpha = 1.0f;
    bool done = false;
    bool holding = false;
    bool hold = true;
    bool holdPassed = false;
};

// The two textures of a hoverable button.
struct SpriteHoverComponent {
    QEL::_GUID normal_sprite_handler = components::kUnsetHandle;
    std::string normal_sprite_filename;
    QEL::_GUID onHover_sprite_handler = components::kUnsetHandle;
    std::string onHover_sprite_filename;
};

// Moves an element's position repeatedly along a line.
struct SpriteScrollComponent {
    Vector2 startingPos{0.0f, 0.0f};
    Vector2 endingPos{0.0f, 0.0f};
    Vector2 previousPos{0.0f, 0.0f};
    Vector2 spriteStartingPos{0.0f, 0.0f};
    float duration = 1.0f;
    float elapsed = 0.0f;
    bool firstUpdate = true;
    bool firstCycleDone = false;
};

// The credits scroll of a page.
struct ScrollComponent {
    float ScrollMaxY = 0.0f;
    float ScrollSpeed = 0.0f;
    float Duration = 0.0f;
    float Elapsed = 0.0f;
    float StartingY = 0.0f;
    float EndingY = 0.0f;
    float CurrentY = 0.0f;
    bool Active = false;
    bool Finished = false;
    bool Starting = true;
};

// The spinner of the loading screen.
struct LoadingScreenComponent {
    float duration = 0.0f;
    float elapsed = 0.0f;
    std::uint64_t background = 2560; // the backdrop made with this spinner; 2560 none
};

// A full-screen eyelid blink.
struct BlinkTransitionComponent {
    std::int32_t State = 0; // 0 idle; 1 closing, 2 opening
    std::uint64_t TimesToBlink = 5;
    float HoldTime = 0.1f;
};

// A reflected record with no component type: nothing creates or stores one.
struct FadeComponent {
    bool ActivateFade = false;
    float FadeDuration = 0.0f;
    bool FadeInCompleted = false;
    bool FadeOutCompleted = false;
    float fadeInElpasedTime = 0.0f;
    float fadeOutElpasedTime = 0.0f;
};

VEL_COMPONENT(SpriteFadeComponent, ecs::ComponentKind::Data, 0xF0DB9DB1566F708Full, "Sprite Fade Component",
              components::InspectorForm::Reflected);
VEL_COMPONENT(SpriteFadeInComponent, ecs::ComponentKind::Data, 0xDD8903D2FD854A2Aull, "Sprite Fade In Component",
              components::InspectorForm::Reflected);
VEL_COMPONENT(SpriteFadeOutComponent, ecs::ComponentKind::Data, 0xAB108B24BAC8C8BBull, "Sprite Fade Out Component",
              components::InspectorForm::Reflected);
VEL_COMPONENT(SpriteHoverComponent, ecs::ComponentKind::Data, 0xBF65225077BD8231ull, "Sprite Hover Component",
              components::InspectorForm::Own);
VEL_COMPONENT(SpriteScrollComponent, ecs::ComponentKind::Data, 0x379A78778B9C399Eull, "Sprite Scroll Component",
              components::InspectorForm::Reflected);
VEL_COMPONENT(ScrollComponent, ecs::ComponentKind::Data, 0xB4A1D25DDB90D023ull, "Scroll Component",
              components::InspectorForm::Reflected);
VEL_COMPONENT(LoadingScreenComponent, ecs::ComponentKind::Data, 0xF5B72CE2A3553900ull, "Loading Screen Component",
              components::InspectorForm::Reflected);
VEL_COMPONENT(BlinkTransitionComponent, ecs::ComponentKind::Data, 0x25C50F8DD9043117ull,
              "Blink Transition Component", components::InspectorForm::Own);

void RegisterReflection_SpriteFadeComponent();
void RegisterReflection_SpriteFadeInComponent();
void RegisterReflection_SpriteFadeOutComponent();
void RegisterReflection_SpriteHoverComponent();
void RegisterReflection_SpriteScrollComponent();
void RegisterReflection_ScrollComponent();
void RegisterReflection_LoadingScreenComponent();
void RegisterReflection_BlinkTransitionComponent();
void RegisterReflection_FadeComponent();
