#pragma once

// A headless world for the level script: every component type and event
// channel, the objective, narration and level-script systems at their places
// (in run order), the frame timer at a fixed step of 0.1 s, the sound
// recorder, a fixture narration script with a fixed clip length, and the
// console lines of every frame, each with the frame it was printed in.

#include "audio/SoundEventRecorder.h"
#include "components/gameplay/DoorComponents.h"
#include "components/gameplay/PlayerComponent.h"
#include "components/gameplay/ShipComponents.h"
#include "components/story/ObjectiveComponent.h"
#include "components/story/StepComponents.h"
#include "components/tags/Tags.h"
#include "components/ui/HudDataComponent.h"
#include "core/FrameTimer.h"
#include "core/scene/SceneManager.h"
#include "core/transform/TransformComponent.h"
#include "ecs/SystemMgr.h"
#include "ecs/World.h"
#include "game/story/MasterAI.h"
#include "game/story/Narration.h"
#include "game/story/ObjectivePanel.h"
#include "game/ui/UiTestWorld.h"
#include "registration/ComponentRegistration.h"
#include "registration/EventRegistration.h"
#include "registration/SystemRegistration.h"
#include "support/WorldTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace storytest {

// Narration ids of the fixture script: "even" splits a clip evenly (its third
// element is no string), "marked" gives a breakpoint, "prompt" is the line the
// AI brief asks for.
inline const char* kFixtureNarration = R"({
  "even": {"filename": "Fixture/even.wav", "subtitles": ["One.", "Two.", 3, "Four."]},
  "marked": {"filename": "Fixture/marked.wav", "subtitles": ["First.", "Second.", "Third."], "breakpoints": [1.5]},
  "lost": {"filename": "Fixture/lost.wav", "subtitles": ["A line of thirty-nine characters, about.", "Short."]},
  "1.2-PromptPlayerToDoTasks": {"filename": "Fixture/prompt.wav", "subtitles": ["Get up."]}
})";

// A scene that does nothing, for the scene manager's table: with these in
// place of `ids`, a test can watch which scene the level script asks for
// (the next scene starts as the logo).
struct StubScene : Tarnex::IScene {
    void Load() override {}
    void Init() override {}
    void Update(float) override {}
    void Draw() override {}
    void Free() override {}
};
inline void StubScenes(std::initializer_list<Tarnex::SceneManager::Scene> ids) {
    for (auto id : ids)
        Tarnex::g_SceneManager.SetSceneObject(id, std::make_unique<StubScene>());
    Tarnex::g_SceneManager.SetNextScene(Tarnex::SceneManager::Logo);
}

// A per-frame system at the end of the run order that, when asked, ends the
// objective the player runs from inside its turn, as a step's update does.
struct StepEnder : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("storytest::StepEnder"), "Step Ender");
    void Update() {
        if (!request)
            return;
        std::function<void()> act = std::move(request);
        request = nullptr;
        act();
    }
    std::function<void()> request;
};

class StoryWorld : public testsupport::WorldTest {
protected:
    uitest::FixedStep step{0.1};
    std::unique_ptr<SoundEventRecorder> sounds;
    NarrationSystem* narration = nullptr;
    StepEnder* ender = nullptr;
    std::map<std::string, float> clipSeconds; // clip path -> length; others 8 s
    std::vector<std::string> console;          // "frame N: line" of standard output
    int frame = 0;
    bool sceneStartsObjective = false; // emit SignalObjectiveStart after the first frame's systems, as the game scene

    void SetUp() override {
        saved_ = std::cout.rdbuf(out_.rdbuf());
        w.Init();
        registration::RegisterAllComponents(*w.componentMgr);
        registration::RegisterAllEvents(*w.eventMgr);
        w.systemMgr->RegisterSystem<ObjectiveSystem>();
        w.systemMgr->RegisterSystem<UpdateObjectiveHandlerSystem>();
        narration = w.systemMgr->RegisterSystem<NarrationSystem>();
        w.systemMgr->RegisterSystem<NarrationTriggerHandler>();
        registration::RegisterLevelScriptSystems(*w.systemMgr);
        ender = w.systemMgr->RegisterSystem<StepEnder>();
        testing::internal::CaptureStderr(); // the fixture's own fault line ("even" holds a number)
        narration->narrationData = story::ParseNarrationScript(kFixtureNarration, "fixture");
        testing::internal::GetCapturedStderr();
        narration->clipLength = [this](const std::string& path) {
            const auto it = clipSeconds.find(path);
            return it == clipSeconds.end() ? 8.0f : it->second;
        };
        sounds = std::make_unique<SoundEventRecorder>(w.eventMgr);
        SetGameActive(true);
        Collect(); // start-up lines are not part of any frame
        console.clear();
    }
    void TearDown() override {
        std::cout.rdbuf(saved_);
        SetGameActive(true);
    }

    // One frame: the clock moves 0.1 s, the run lists run (each system's turn
    // ends with a flush), then the scene's update.
    void Frame() {
        ++frame;
        step.Tick();
        w.systemMgr->OnPreUpdate.Emit();
        w.systemMgr->OnUpdate.Emit();
        w.systemMgr->OnPostUpdate.Emit();
        w.Flush();
        if (sceneStartsObjective && frame == 1)
            w.Emit<SignalObjectiveStart>();
        Collect();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    // Ends the current objective from inside the last system's turn of the next frame.
    void EndInNextFrame(Objectives::obj_t objective) {
        ender->request = [this, objective] { w.Emit<SignalObjectiveEnd>(objective); };
        Frame();
    }

    // The game scene's entities, built here: the player with its objectives,
    // a separate objective holder, the HUD record, a ship, two hidden cubes
    // and a cockpit switch.
    void BuildScene() {
        player = Make<PlayerComponent, ObjectiveComponent>();
        holder = Make<ObjectiveTag>();
        hud = Make<GameplayUIDataComponent>();
        ship = Make<ShipComponent>();
        cubes = {Make<HiddenCubeTag, TransformComponent>(), Make<HiddenCubeTag, TransformComponent>()};
        cockpitSwitch = Make<CockpitTag, SwitchComponent, TransformComponent>();
    }

    // The display names of the step components the holder carries.
    std::vector<std::string> Steps(ecs::EntityId id) {
        std::vector<std::string> names;
        for (int o = Objectives::START_OF_LEG_1; o <= Objectives::GAME_COMPLETED; ++o) {
            const ecs::Entity* e = w.entityMgr->GetEntity(id);
            const ecs::ComponentPool* pool =
                e->archetype->componentArray.FindPool(Objectives::GetObjectiveComponentId(o));
            if (pool != nullptr)
                names.emplace_back(pool->record->name);
        }
        return names;
    }
    // The console lines printed so far that contain `part`.
    std::vector<std::string> ConsoleWith(const std::string& part) const {
        std::vector<std::string> found;
        for (const std::string& l : console)
            if (l.find(part) != std::string::npos)
                found.push_back(l);
        return found;
    }

    ecs::EntityId player = ecs::kNoEntity, holder = ecs::kNoEntity, hud = ecs::kNoEntity, ship = ecs::kNoEntity,
                  cockpitSwitch = ecs::kNoEntity;
    std::vector<ecs::EntityId> cubes;

    // Moves what was printed since the last collection into `console`.
    void Collect() {
        std::istringstream lines(out_.str());
        out_.str("");
        for (std::string l; std::getline(lines, l);)
            console.push_back("frame " + std::to_string(frame) + ": " + l);
    }
private:
    std::ostringstream out_;
    std::streambuf* saved_ = nullptr;
};

} // namespace storytest
