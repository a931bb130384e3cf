/*
 * Plays the closing steps of the story: game over, game completed and the ending. A step begins
 * when an entity gains its component, and the start handlers then emit the fades and sounds; two
 * per-frame updates carry the completed step and the ending on to their next scene. Fades and
 * light changes are asked for by event and followed through the done flags on their components, so
 * an update moves on only once those flags are set. The ending's progress lives in the flags, clip
 * index and elapsed time of its own component.
 */
#include "game/story/EndingSteps.h"

#include "components/engine/LightComponent.h"
#include "components/events/ShipEvents.h"
#include "components/events/SoundEvents.h"
#include "components/events/StoryEvents.h"
#include "components/events/UiEvents.h"
#include "components/gameplay/PlayerComponent.h"
#include "components/gameplay/ShipComponents.h"
#include "components/ui/AnimationComponents.h"
#include "components/ui/HudDataComponent.h"
#include "components/ui/InteractiveComponents.h"
#include "components/ui/LayoutComponents.h"
#include "core/FrameTimer.h"
#include "core/input/InputSystem.h"
#include "core/scene/SceneManager.h"
#include "core/transform/TransformComponent.h"
#include "game/story/StepTransitions.h"
#include "game/ui/UiQuery.h"

#include <algorithm>
#include <iostream>
#include <vector>

namespace {

constexpr const char* kGameOverSound = "Resources\\Sounds\\Milestone3\\GameOver.wav";

// The top-level sprites of a page (children fade with their parent).
template <class Tag>
std::vector<ecs::EntityId> PageSprites(ecs::World& world) {
    // Ids are collected first and returned, so callers emit their events after the iteration has
    // ended.
    std::vector<ecs::EntityId> found;
    Tarnex::ForEachActive<SpriteFadeInComponent, SpriteComponent, Tag>(
        world, [&](ecs::EntityId id, SpriteFadeInComponent&, SpriteComponent&, Tag&) {
            if (!world.HasComponents<ParentComponent>(id))
                found.push_back(id);
        });
    return found;
}

// Here a sprite must have a parent to count, the opposite of PageSprites; a fade-out picture
// without one is neither started nor waited for.
template <class F>
void ForEachFadeOutSprite(ecs::World& world, F&& f) {
    Tarnex::ForEachActive<SpriteComponent, SpriteFadeOutComponent, ParentComponent>(
        world, [&](ecs::EntityId id, SpriteComponent&, SpriteFadeOutComponent& fade, ParentComponent&) { f(id, fade); });
}

template <class F>
void ForEachFadeInSprite(ecs::World& world, F&& f) {
    Tarnex::ForEachActive<SpriteFadeInComponent, SpriteComponent>(
        world, [&](ecs::EntityId id, SpriteFadeInComponent& fade, SpriteComponent&) { f(id, fade); });
}

void LockPlayers(ecs::World& world) {
    Tarnex::ForEachActive<PlayerComponent>(world, [](ecs::EntityId, PlayerComponent& p) { p.MovementLocked = true; });
}

} // namespace

void GameOverObjectStart::OnEntityMovedIn(ecs::EntityId entity, ecs::Archetype* archetype) {
    if (!story::EnteredStep<GameOverComponent>(*world, entity, archetype))
        return;
    std::cout << "GameOver OBJECTIVE START" << std::endl;
    // The fade of all sounds is asked for before the game over sound at the end; in the reverse
    // order it could take in that sound too.
    Emit<Sound_FadeOutAllSound>(3.0f);
    for (ecs::EntityId sprite : PageSprites<GameOverTag>(*world))
        Emit<SpriteTriggerFadeInTransition>(sprite);
    Tarnex::ForEachActive<GameOverTag, UIComponent, ButtonComponent>(
        *world, [](ecs::EntityId, GameOverTag&, UIComponent& ui, ButtonComponent&) { ui.active = true; });
    LockPlayers(*world);
    // No voice line or subtitle outlives the run: the queues go with it.
    Tarnex::ForEachActive<PlayerComponent>(*world, [](ecs::EntityId, PlayerComponent& p) {
        // Emptying the subtitle queue also returns the cockpit AI to its quiet colour, since
        // CockpitObjectsSystem treats a queued subtitle as speech.
        p._narrationQueue.clear();
        p._subtitleQueue.clear();
        p._currentClipPath.clear();
    });
    Tarnex::ForEachActive<GameplayUIDataComponent>(*world, [](ecs::EntityId, GameplayUIDataComponent& hud) {
        hud.showSubtitle = false;
        hud.subtitleString.clear();
        hud.subtitleChanged = true;
    });
    Emit<Sound2D_FadeInOneShotSound>(std::filesystem::path(kGameOverSound), 5.0f);
    // The buttons activated above need a free cursor.
    Tarnex::g_InputSystem.SetCursorLock(false);
}

void GameCompletedObjectiveStart::OnEntityMovedIn(ecs::EntityId entity, ecs::Archetype* archetype) {
    if (!story::EnteredStep<GameCompletedComponent>(*world, entity, archetype))
        return;
    const std::vector<ecs::EntityId> sprites = PageSprites<GameCompleteTag>(*world);
    if (sprites.empty())
        std::cerr << "Game completed: the scene has no game-complete picture, so the ending scene never comes"
                  << std::endl;
    for (ecs::EntityId sprite : sprites)
        Emit<SpriteTriggerFadeInTransition>(sprite);
    LockPlayers(*world);
}

void GameCompleteUpdate::UpdateEntity(GameCompletedComponent& step) {
    if (step.completed)
        return;
    for (ecs::EntityId sprite : PageSprites<GameCompleteTag>(*world)) {
        const auto* fade = GetComponent<SpriteFadeInComponent>(sprite);
        // The first picture to finish decides. Setting completed makes the rest of this loop and
        // all later frames skip, so the scene is requested once even if three pictures finish
        // together.
        if (fade == nullptr || !fade->done || step.completed)
            continue;
        step.completed = true;
        Emit<Sound_FadeOutAllSound>(1.0f);
        Tarnex::g_SceneManager.SetNextScene(step.nextScene);
    }
}

void EndingObjectiveStart::OnEntityMovedIn(ecs::EntityId entity, ecs::Archetype* archetype) {
    if (!story::EnteredStep<EndingComponent>(*world, entity, archetype))
        return;
    EndingComponent* step = GetComponent<EndingComponent>(entity);
    if (step == nullptr)
        return;
    Emit<Sound2D_PlayLoop>(std::filesystem::path(step->loopSound), SoundType::SFX);
    Emit<Sound2D_PlayOneShot>(std::filesystem::path(step->closeSound), SoundType::SFX);
    // The delay before the fade-out is counted from here.
    step->elapsed = 0.0f;
    // The counts serve only the warnings; the step goes on either way and waits in the phase that
    // lacks its picture.
    int fadeOuts = 0, fadeIns = 0;
    ForEachFadeOutSprite(*world, [&](ecs::EntityId, SpriteFadeOutComponent&) { ++fadeOuts; });
    ForEachFadeInSprite(*world, [&](ecs::EntityId, SpriteFadeInComponent&) { ++fadeIns; });
    if (fadeOuts == 0)
        std::cerr << "Ending: the scene has no picture to fade out, so the ending stops at its start" << std::endl;
    if (fadeIns == 0)
        std::cerr << "Ending: the scene has no picture to fade in, so the ending stops after the lights" << std::endl;
}

// A chain of phases, at most one per call: delay, fade-out, light change, fade-in, last clip,
// scene change. The flags are set in that order and each branch relies on the earlier ones, so a
// new phase must fit both the flags and the order of the tests.
void EndingUpdate::UpdateEntity(EndingComponent& step) {
    if (!IsGameActive())
        return;
    const float d = static_cast<float>(GetFrameTimer().GetDelta());
    // Limits the index to the list: with three clips, -1 gives 0 and 7 gives 2. An empty list also
    // gives 0, which is no valid element, so callers check for empty first.
    const auto clip = [&] {
        const std::size_t last = step.voiceClips.empty() ? 0 : step.voiceClips.size() - 1;
        return std::min<std::size_t>(static_cast<std::size_t>(std::max(step.clipIndex, 0)), last);
    };
    if (!step.fadeOutStarted) {
        step.elapsed += d;
        if (step.elapsed < step.fadeOutDelay)
            return;
        std::vector<ecs::EntityId> sprites;
        ForEachFadeOutSprite(*world, [&](ecs::EntityId id, SpriteFadeOutComponent& fade) {
            // The duration is written before the trigger goes out, so the fade starts with the
            // ending's own timing. The events wait until the loop is over.
            fade.fadeOutDuration = step.spriteFadeOutDuration;
            sprites.push_back(id);
        });
        for (ecs::EntityId id : sprites)
            Emit<SpriteTriggerFadeOutTransition>(id);
        step.fadeOutStarted = true;
        step.fadeOutRunning = true;
        step.elapsed = 0.0f;
    } else if (step.fadeOutRunning) {
        // The phase ends in the first frame that finds a finished picture; the others need not be
        // done. With no picture the count stays 0 and the ending remains here.
        int finished = 0;
        ForEachFadeOutSprite(*world, [&](ecs::EntityId, SpriteFadeOutComponent& fade) { finished += fade.done; });
        for (int i = 0; i < finished; ++i) {
            step.fadeOutRunning = false;
            step.speechStarted = true;
            if (!step.voiceClips.empty())
                Emit<NarrationTriggerEvent>(step.voiceClips[clip()], true);
            // The handler of this event clears Done on each ship light's intensity transition, and
            // the next phase waits for those flags to be set again.
            Emit<ShipTriggerLightIntensityTransitionEvent>(step.lightFadeIntensity, step.lightFadeDuration);
        }
    } else if (step.speechStarted && !step.fadeInStarted) {
        // Starting from true means that a scene without such lights passes straight on to the
        // fade-in.
        bool allDone = true;
        Tarnex::ForEachActive<LightComponent, IntensityInterpolationComponents, SpaceshipTag>(
            *world, [&](ecs::EntityId, LightComponent&, IntensityInterpolationComponents& i, SpaceshipTag&) {
                allDone = allDone && i.Done;
            });
        if (!allDone)
            return;
        step.fadeInStarted = true;
        std::vector<ecs::EntityId> sprites;
        ForEachFadeInSprite(*world, [&](ecs::EntityId id, SpriteFadeInComponent& fade) {
            fade.fadeInDuration = step.spriteFadeInDuration;
            sprites.push_back(id);
        });
        for (ecs::EntityId id : sprites)
            Emit<SpriteTriggerFadeInTransition>(id);
    } else if (!step.fadeInDone) {
        // One finished picture is enough to move on.
        bool any = false;
        ForEachFadeInSprite(*world, [&](ecs::EntityId, SpriteFadeInComponent& fade) { any = any || fade.done; });
        if (!any)
            return;
        step.fadeInDone = true;
        step.lastClipPlaying = true;
        step.elapsed = 0.0f;
        // The index stops at the last clip: with two clips it goes from 0 to 1, while a single
        // clip stays at 0 and is triggered again.
        if (step.clipIndex + 1 < static_cast<std::int32_t>(step.voiceClips.size()))
            ++step.clipIndex;
        if (!step.voiceClips.empty())
            Emit<NarrationTriggerEvent>(step.voiceClips[clip()], true);
    } else if (step.lastClipPlaying && !step.lastClipDone) {
        step.elapsed += d;
        const std::size_t i = static_cast<std::size_t>(step.clipIndex);
        // A clip with no listed duration counts as 0 s and ends on the first frame of this phase.
        // A negative index becomes a huge one through the cast and ends the same way.
        const float length = i < step.clipDurations.size() ? step.clipDurations[i] : 0.0f;
        if (step.elapsed >= length) {
            step.lastClipDone = true;
            // Restarting the clock makes the scene delay run from the end of the clip: a 6 s clip
            // and a 2 s delay change the scene about 8 s after the clip was triggered.
            step.elapsed = 0.0f;
        }
    } else if (step.lastClipDone) {
        step.elapsed += d;
        if (step.elapsed >= step.sceneChangeDelay) {
            Tarnex::g_SceneManager.SetNextScene(step.nextScene);
            Emit<Sound_StopSound>(std::filesystem::path(step.loopSound));
            step.lastClipDone = false; // asked once
            // Both flags are cleared because, with lastClipDone alone reset, the previous branch
            // would match again and time the clip a second time.
            step.lastClipPlaying = false;
        }
    }
}
