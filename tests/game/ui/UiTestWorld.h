/*
 * Provides a world with the interface types registered, scripted keys and a controllable clock, so
 * that interface systems can be tested without a window or input devices. A fixture derived from
 * UiWorld registers its system after SetUp(), then repeats a cycle of Keys(), Frame() and checks.
 * Sounds and button presses arrive through event channels and collect in two vectors that tests
 * compare. The input system and the frame timer are global, so both are put back after use: input
 * by SetUp() and TearDown(), the timer by FixedStep's destructor.
 */
#pragma once

#include "ecs/Types.h"
#include "components/events/SoundEvents.h"
#include "components/events/UiEvents.h"
#include "components/story/StepComponents.h"
#include "components/tags/Tags.h"
#include "components/ui/AnimationComponents.h"
#include "components/ui/ChangeSceneButton.h"
#include "components/ui/InteractiveComponents.h"
#include "components/ui/LayoutComponents.h"
#include "core/FrameTimer.h"
#include "core/input/InputSystem.h"
#include "core/transform/TransformComponent.h"
#include "ecs/SystemMgr.h"
#include "ecs/World.h"
#include "support/WorldTest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace uitest {

// The frame timer at a fixed step: every Frame() advances the clock by the
// step and ticks the timer, so GetDelta() is exactly the step.
class FixedStep {
public:
    // Swaps the global timer for one that reads now_, at 1000000000 ticks a second. The clock's
    // lambda holds this object's address, which is why copying is deleted and why the destructor
    // puts the saved timer back before now_ goes away.
    explicit FixedStep(double seconds) : saved_(GetFrameTimer()), step_(seconds) {
        GetFrameTimer() = FrameTimer(platform::Clock([this] { return now_; }, 1000000000ull));
    }
    ~FixedStep() { GetFrameTimer() = saved_; }
    FixedStep(const FixedStep&) = delete;
    FixedStep& operator=(const FixedStep&) = delete;
    // UiWorld::Frame() does not call this, so a test that depends on elapsed time ticks the clock
    // itself. The clock moves before the timer ticks; the other way round, the delta would lag one
    // step behind.
    void Tick() {
        // Adding 0.5 rounds to the nearest nanosecond: a step of 1/60 s becomes 16666667 instead
        // of 16666666.
        now_ += static_cast<std::uint64_t>(step_ * 1e9 + 0.5);
        GetFrameTimer().Tick();
    }

private:
    FrameTimer saved_;
    double step_;
    std::uint64_t now_ = 0;
};

// The fold runs through the types from left to right and skips those that already have a record,
// so it can be called again on the same world. Both branches are cast to void to give the
// conditional one type.
template <class... Cs>
void RegisterComponents(ecs::World& w) {
    ((w.componentMgr->FindRecord(ecs::RecordOf<Cs>().typeId) == nullptr ? (void)w.componentMgr->RegisterComponent<Cs>()
                                                                         : (void)0),
     ...);
}
template <class... Es>
void RegisterEvents(ecs::World& w) {
    ((w.eventMgr->GetChannel<Es>() == nullptr ? (void)w.eventMgr->RegisterEvent<Es>() : (void)0), ...);
}

// Clears the previous maps as well as the current ones; a key left in only one of them could look
// like a fresh press or release in the next test.
inline void ResetInput() {
    Tarnex::InputSystem& in = Tarnex::g_InputSystem;
    in.keyStates.clear();
    in.previousKeyStates.clear();
    in.padStates.clear();
    in.previousPadStates.clear();
    in.mousePosition = Vector2(0.0f, 0.0f);
    in.mouseDelta = Vector2(0.0f, 0.0f);
}
// One input frame: the previous maps take the current ones, then the
// given keys (virtual keys) get their states.
inline void Keys(std::vector<std::pair<std::int32_t, std::int32_t>> states) {
    Tarnex::InputSystem& in = Tarnex::g_InputSystem;
    // Copied before the states below change, otherwise both maps would agree and no press or
    // release could be seen.
    in.previousKeyStates = in.keyStates;
    in.previousPadStates = in.padStates;
    in.padStates.clear();
    for (auto& [key, state] : in.keyStates)
        state = state == 0 ? 0 : 2;
    // Given states come last and override the ageing, so a test can also start a key directly at
    // 2.
    for (const auto& [key, state] : states)
        in.keyStates[key] = state;
}

// Every component and event the interface systems use (those already there are kept).
inline void RegisterUiTypes(ecs::World& w) {
    RegisterComponents<SpriteComponent, UIComponent, TextComponent, ButtonComponent, SliderComponent,
                       SpriteHoverComponent, UICheckBoxComponent, PageComponent, PageChangeButton, ChangeSceneButton,
                       ControllerSelectionComponent, ChildrenComponent, ParentComponent, SpriteFadeComponent,
                       SpriteFadeInComponent, SpriteFadeOutComponent, SpriteScrollComponent, LoadingScreenComponent,
                       BlinkTransitionComponent, GameOverComponent, SpriteBeginFadeTag, FlashingTag, FadeInTag,
                       FadeOutTag, LoadingScreenTag, ShipHealthSliderTag, ShipProgressBarTag, GameplayTag, PopUpMenu,
                       OpenPopUpButton, ClosePopUpButton, HoveredBoxTag, HoveredCheckBoxTag, InvertXTag, InvertYTag,
                       GameOverTag, ScrollTag, ResumeButtonTag, ObjectiveTag, GammaSliderTag, ExposureSliderTag,
                       SFXSliderTag, BGMSliderTag, MasterSliderTag, VoiceSliderTag, SensitivitySliderTag>(w);
    // UiWorld::SetUp() uses two of these channels without a null check, so this has to run before
    // it attaches.
    RegisterEvents<Sound2D_PlayOneShot, UIButtonPressEvent, UIButtonHoverEvent, UIPageChangeEvent, UIChangeSceneEvent,
                   UIShowPageEvent, UIHidPageEvent, UIOpenPopUpEvent, UIClosePopUpEvent, UIShowHoveredBoxEvent,
                   UIHideHoveredBoxEvent, UIShowHoveredCheckBoxEvent, UIHideHoveredCheckBoxEvent,
                   UICheckBoxChangeEvent, UIOnHoverEvent, UIOffHoverEvent, SpriteRootFadeBegin, SpriteFadeCompleted,
                   SpriteTriggerFadeInTransition, SpriteTriggerFadeOutTransition, LoadingScreenEvent,
                   TriggerHealthGlowEvent, OffHealthGlowEvent>(w);
}

// A world with every component and event the interface systems use, and a
// record of the one-shot sounds they ask for.
class UiWorld : public testsupport::WorldTest {
protected:
    std::vector<std::string> sounds; // "path|type" of every Sound2D_PlayOneShot
    // Entities in the order of their press events, with repeats kept, so a double press shows up
    // as two entries.
    std::vector<ecs::EntityId> presses;

    void SetUp() override {
        w.Init();
        RegisterUiTypes(w);
        w.eventMgr->GetChannel<Sound2D_PlayOneShot>()->Attach(
            +[](void* self, std::filesystem::path path, SoundType type) {
                static_cast<UiWorld*>(self)->sounds.push_back(path.string() + "|" +
                                                              std::to_string(static_cast<int>(type)));
            },
            this, "sound recorder");
        w.eventMgr->GetChannel<UIButtonPressEvent>()->Attach(
            +[](void* self, ecs::EntityId id) { static_cast<UiWorld*>(self)->presses.push_back(id); }, this,
            "press recorder");
        SetGameActive(true);
        ResetInput();
    }
    void TearDown() override {
        SetGameActive(true);
        ResetInput();
    }

    // Writes both directions of the relation. The child list is replaced, not extended, and a
    // child without a ParentComponent is listed but gets no link back.
    void Link(ecs::EntityId parent, std::vector<ecs::EntityId> children) {
        Get<ChildrenComponent>(parent).m_ChildrenID = children;
        for (ecs::EntityId c : children)
            if (auto* p = w.GetComponent<ParentComponent>(c))
                p->m_ParentID = parent;
    }
    // One frame of the per-frame list.
    void Frame() {
        // Neither input nor time advances here: without a new Keys() call the systems see the same
        // key states again. The flush follows all three phases, so checks read the world after it.
        w.systemMgr->OnPreUpdate.Emit();
        w.systemMgr->OnUpdate.Emit();
        w.systemMgr->OnPostUpdate.Emit();
        w.Flush();
    }
    bool Alive(ecs::EntityId id) {
        const ecs::Entity* e = w.entityMgr->GetEntity(id);
        // An id may be unknown, inactive or without an archetype; any one of these counts as not
        // alive.
        return e != nullptr && e->active && e->archetype != nullptr;
    }
    bool Active(ecs::EntityId id) { return Get<UIComponent>(id).active; }
    // The uitest:: prefix is needed: inside the class the plain name would find this function
    // again and recurse.
    static void Keys(std::vector<std::pair<std::int32_t, std::int32_t>> states) { uitest::Keys(std::move(states)); }
};

} // namespace uitest
