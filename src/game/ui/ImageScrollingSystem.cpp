/*
 * Slides an image by elapsed time and switches sound, back buttons and page around that slide.
 * Each scroll is stepped in a fixed order: the slide itself, then clicks on visible back buttons,
 * then the start button. A restart therefore only prepares the state, and the song and the
 * movement begin on the next step. The back buttons are shared by all scrolls, while progress
 * lives in each scroll's own component.
 */
#include "game/ui/ImageScrollingSystem.h"

#include "components/events/SoundEvents.h"
#include "components/events/UiEvents.h"
#include "components/tags/Tags.h"
#include "components/ui/AnimationComponents.h"
#include "components/ui/InteractiveComponents.h"
#include "components/ui/LayoutComponents.h"
#include "core/FrameTimer.h"
#include "game/ui/AnyKey.h"
#include "game/ui/UiQuery.h"

#include <filesystem>

using Tarnex::ForEachActive;

namespace {

template <class F>
void ForEachBackButton(ecs::World& world, F&& f) {
    ForEachActive<CreditBackButtonTag, UIComponent, SpriteComponent, ButtonComponent>(
        world, [&](ecs::EntityId id, CreditBackButtonTag&, UIComponent& ui, SpriteComponent&, ButtonComponent& b) {
            f(id, ui, b);
        });
}

// Hidden buttons are still visited, which is what allows them to be shown again.
void SetBackButtonsActive(ecs::World& world, bool active) {
    ForEachBackButton(world, [&](ecs::EntityId, UIComponent& ui, ButtonComponent&) { ui.active = active; });
}

} // namespace

ImageScrollingSystem::ImageScrollingSystem() : timer(&GetFrameTimer()), input(&Tarnex::g_InputSystem) {}

void ImageScrollingSystem::Update() {
    if (!IsGameActive())
        return;
    ForEachActive<ScrollComponent, UIComponent, SpriteComponent>(
        *world, [&](ecs::EntityId, ScrollComponent& s, UIComponent& ui, SpriteComponent& sprite) {
            StepScroll(ui, sprite, s);
        });
}

void ImageScrollingSystem::StepScroll(UIComponent& ui, SpriteComponent&, ScrollComponent& s) {
    float& posY = ui.Vector.y;
    if (s.Active) {
        // Runs once per start, before any movement. Resetting the current height makes the first
        // difference count from the starting height.
        if (s.Starting) {
            Emit<Sound_StopAllSound>();
            Emit<Sound2D_PlayOneShot>(std::filesystem::path(kCreditsSong), SoundType::Music);
            s.Starting = false;
            s.CurrentY = s.StartingY;
        }
        SetBackButtonsActive(*world, false);
        s.Elapsed += static_cast<float>(timer->GetDelta());
        // A zero (or negative) duration has no slide: it ends at once.
        if (s.Duration > 0.0f && s.Elapsed <= s.Duration) {
            // Linear interpolation, applied as a difference from the previous step. From 0 to 1000
            // over 10 seconds, 2.5 seconds gives 250; if the last height was 200, the image moves
            // by 50.
            const float y = s.StartingY + (s.EndingY - s.StartingY) * (s.Elapsed / s.Duration);
            posY += y - s.CurrentY;
            s.CurrentY = y;
            if (Tarnex::AnyKeyPressed(*input)) {
                s.Active = false;
                s.Finished = true;
                s.Starting = false;
                Emit<Sound_StopSound>(std::filesystem::path(kCreditsSong));
                Emit<Sound2D_FadeInLoopSound>(std::filesystem::path(kMenuMusic), SoundType::Music, 5.0f);
                // The page change needs a button as its source; the last back button visited is
                // used, and without a PageChangeButton on it no event is sent.
                ecs::EntityId last = ecs::kNoEntity;
                ForEachBackButton(*world, [&](ecs::EntityId id, UIComponent&, ButtonComponent&) { last = id; });
                if (last != ecs::kNoEntity && HasComponent<PageChangeButton>(last))
                    Emit<UIPageChangeEvent>(last);
            }
        } else {
            // The natural end. The height is set outright because the last step rarely lands
            // exactly on the duration. Menu music waits for a back button here, unlike after a
            // skip, which starts it at once.
            s.Active = false;
            s.Finished = true;
            s.Starting = false;
            Emit<Sound_StopSound>(std::filesystem::path(kCreditsSong));
            posY = s.EndingY;
            SetBackButtonsActive(*world, true);
        }
    }

    // Looked up with find, so a button with no recorded state counts as not clicked and no entry
    // is added.
    const auto lbutton = input->keyStates.find(Tarnex::LBUTTON);
    const bool clicked = lbutton != input->keyStates.end() && lbutton->second == Tarnex::keyPressed;
    ForEachBackButton(*world, [&](ecs::EntityId, UIComponent& ui, ButtonComponent& b) {
        if (!ui.active || !clicked)
            return;
        b.SetState(ButtonComponent::kPressed);
        Emit<Sound2D_FadeInLoopSound>(std::filesystem::path(kMenuMusic), SoundType::Music, 5.0f);
        s.Starting = false;
        b.SetState(0);
    });

    ForEachActive<ScrollTag, UIComponent, SpriteComponent, ButtonComponent>(
        *world, [&](ecs::EntityId, ScrollTag&, UIComponent&, SpriteComponent&, ButtonComponent& b) {
            if (!b.IsPressed())
                return;
            // Rewinds height and time together; with the old elapsed time left in place, a
            // finished scroll would end again on its next step.
            posY = s.StartingY;
            s.CurrentY = s.StartingY;
            s.Elapsed = 0.0f;
            s.Active = true;
            s.Starting = true;
            b.SetState(0);
        });
}
