/*
 * Runs the scene loop with scripted scenes and hooks that write into one shared log, so that a
 * test can compare the exact order of calls. A loop test fills a Loop with scenes, sets their
 * scripts and then calls Run, which returns only once the loop has ended; the scripts therefore
 * have to be in place first and must lead to a quit or a closed window. The results are read from
 * the log, the manager's scene ids and the captured stderr. The remaining tests check the scene
 * slots, the reflected scene names and the clearing of a world's entities without running the
 * loop.
 */
#include "core/scene/SceneManager.h"

#include "core/FrameTimer.h"
#include "ecs/World.h"

#include <gtest/gtest.h>
#include <rttr/type>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Tarnex::SceneManager;
using Log = std::vector<std::string>;

// A scene that writes every call into the shared log and runs a script:
// what to do in Init and in the Update of each frame of a visit.
struct ScriptedScene : Tarnex::IScene {
    // The scene keeps a reference to the log, so the log has to outlive it.
    ScriptedScene(std::string name, Log& log) : name(std::move(name)), log(log) {}
    void Load() override { log.push_back(name + ".Load"); }
    void Init() override {
        log.push_back(name + ".Init");
        // Reset before the script runs, so that frames count from 1 again on a restart, which
        // calls Init but not Load.
        frame = 0;
        if (onInit)
            onInit();
    }
    void Update(float) override {
        log.push_back(name + ".Update");
        // The count goes up even when no script is set for the frame, so the first Update looks up
        // key 1.
        if (auto it = onFrame.find(++frame); it != onFrame.end())
            it->second();
    }
    void Draw() override { log.push_back(name + ".Draw"); }
    void Free() override { log.push_back(name + ".Free"); }
    void Unload() override { log.push_back(name + ".Unload"); }

    std::string name;
    Log& log;
    int frame = 0;
    std::function<void()> onInit;
    std::map<int, std::function<void()>> onFrame; // frame of the visit, from 1
};

// A manager with logging seams: the frame step calls the current scene's
// Update as the real one does; the window runs until `running` is cleared,
// and a quit waiting in the queue clears it when the messages are drained.
struct Loop {
    // Declared before the manager and so destroyed after it: the scenes the manager owns refer to
    // this log.
    Log log;
    bool running = true;
    bool quitInQueue = false;
    SceneManager manager{SceneManager::Logo};

    // The hooks capture `this`, so a Loop has to stay where it was built; the hooks of a copy
    // would still act on the original.
    Loop() {
        manager.showLoadingPicture = [this] { log.push_back("loading picture"); };
        manager.drainMessages = [this] {
            log.push_back("messages");
            if (quitInQueue)
                running = false;
        };
        manager.frameStep = [this] {
            log.push_back("frame step");
            // Update is reached only through this hook, while Load, Init, Draw, Free and Unload
            // are called by the manager itself.
            manager.GetCurrentScene()->Update(0.0f);
        };
        manager.windowRunning = [this] { return running; };
    }
    ScriptedScene& Add(SceneManager::Scene id, const char* name) {
        auto scene = std::make_unique<ScriptedScene>(name, log);
        // Taken before the move, which empties `scene`; the reference stays valid as long as the
        // manager keeps the object.
        ScriptedScene& ref = *scene;
        EXPECT_TRUE(manager.SetSceneObject(id, std::move(scene)));
        return ref;
    }
    long Count(const std::string& entry) const { return std::count(log.begin(), log.end(), entry); }
};

TEST(SceneLoop, LogoWhoseInitMovesOnThenARestartThenAQuit) {
    Loop loop;
    ScriptedScene& logo = loop.Add(SceneManager::Logo, "logo");
    ScriptedScene& menu = loop.Add(SceneManager::MainMenu, "menu");
    // Asking for another scene during Init ends the visit before its first frame, so the log shows
    // no messages, Update or Draw for the logo.
    logo.onInit = [&] { loop.manager.SetNextScene(SceneManager::MainMenu); };
    int visits = 0;
    menu.onInit = [&] { ++visits; };
    // Runs in both visits, since Init sets the frame count back: visits is 1 the first time and
    // asks for a restart, then 2 and asks to quit.
    menu.onFrame[1] = [&] { loop.manager.SetNextScene(visits == 1 ? SceneManager::Restart : SceneManager::Quit); };

    loop.manager.Run();

    const Log expected = {
        "loading picture", "logo.Load",  "logo.Init",   "logo.Free",   "logo.Unload", // no frame
        "loading picture", "menu.Load",  "menu.Init",                                 //
        "messages",        "frame step", "menu.Update", "menu.Draw",                  // asks for a restart
        "menu.Free",                                                                  // not unloaded
        "menu.Init",                                                                  // no picture, no Load
        "messages",        "frame step", "menu.Update", "menu.Draw",                  // asks to quit
        "menu.Free",       "menu.Unload",
    };
    EXPECT_EQ(loop.log, expected);
    EXPECT_EQ(loop.manager.GetCurrent(), SceneManager::Quit);
    // The restart leaves no trace here: the previous scene is the last one that really ran.
    EXPECT_EQ(loop.manager.GetPrevious(), SceneManager::MainMenu);
}

TEST(SceneLoop, TheLastAcceptedRequestOfAFrameCounts) {
    // The requests made in the logo's first frame, the scene the loop goes to
    // (the menu and the game scene quit in their Init; the logo quits in its
    // second frame) and the console text of a refusal.
    struct Row {
        // Plain integers rather than scene ids, so that rows can hold values outside the
        // enumeration such as 42 and -1.
        std::vector<std::int32_t> requests;
        std::int32_t goesTo;
        const char* line;
    } rows[] = {
        {{SceneManager::MainMenu, SceneManager::GameScene}, SceneManager::GameScene, ""},
        {{SceneManager::GameScene, SceneManager::Credits}, SceneManager::GameScene,
         "scene 5 (Credits) has no scene object; request refused, next scene stays 2 (GameScene)"},
        {{SceneManager::HowToPlay}, SceneManager::Logo, "scene 6 (HowToPlay) has no scene object"},
        {{SceneManager::Null}, SceneManager::Logo, "scene 12 (_Null) has no scene object"},
        {{42}, SceneManager::Logo, "scene 42 has no scene object"},
        {{-1}, SceneManager::Logo, "scene -1 has no scene object"},
        {{SceneManager::Retry}, SceneManager::Logo, "scene 10 (Retry) has no scene object"}, // empty slot
        {{SceneManager::Logo}, SceneManager::Logo, ""}, // the current id changes nothing
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.goesTo);
        Loop loop;
        ScriptedScene& logo = loop.Add(SceneManager::Logo, "logo");
        loop.Add(SceneManager::MainMenu, "menu").onInit = [&] { loop.manager.SetNextScene(SceneManager::Quit); };
        loop.Add(SceneManager::GameScene, "game").onInit = [&] { loop.manager.SetNextScene(SceneManager::Quit); };
        // All requests of a row fall in the same frame. A refused one leaves an earlier accepted
        // one standing: GameScene followed by Credits still goes to GameScene.
        logo.onFrame[1] = [&] {
            for (std::int32_t id : row.requests)
                loop.manager.SetNextScene(id);
        };
        // Reached only when the first frame's requests left the logo current; without it those
        // rows would never end.
        logo.onFrame[2] = [&] { loop.manager.SetNextScene(SceneManager::Quit); };
        testing::internal::CaptureStderr();
        loop.manager.Run();
        const std::string err = testing::internal::GetCapturedStderr();
        // Whichever scene the loop went to is also the one that quits, so it ends up as the
        // previous scene.
        EXPECT_EQ(loop.manager.GetPrevious(), row.goesTo);
        EXPECT_EQ(loop.Count("logo.Update"), row.goesTo == SceneManager::Logo ? 2 : 1);
        EXPECT_EQ(loop.Count("menu.Init") + loop.Count("game.Init"), row.goesTo == SceneManager::Logo ? 0 : 1);
        // An empty line means that nothing at all may be printed. It needs its own branch, because
        // searching for an empty string always succeeds.
        if (*row.line)
            EXPECT_NE(err.find(row.line), std::string::npos) << err;
        else
            EXPECT_EQ(err, "");
    }
}

// Both endings are set off in the Update of frame 2 but take effect at different points. Clearing
// the flag directly stops the loop once frame 2 is drawn. A queued quit is seen only when frame 3
// drains its messages, which gives three Updates and three Draws.
TEST(SceneLoop, AClosedWindowOrADrainedQuitEndsTheLoopAfterThatFrame) {
    for (const bool byQuitMessage : {false, true}) {
        SCOPED_TRACE(byQuitMessage);
        Loop loop;
        ScriptedScene& logo = loop.Add(SceneManager::Logo, "logo");
        if (byQuitMessage)
            logo.onFrame[2] = [&] { loop.quitInQueue = true; };
        else
            logo.onFrame[2] = [&] { loop.running = false; };
        loop.manager.Run();
        // A quit drained at the start of frame 3 still lets frame 3 run.
        EXPECT_EQ(loop.Count("logo.Update"), byQuitMessage ? 3 : 2);
        EXPECT_EQ(loop.Count("logo.Draw"), byQuitMessage ? 3 : 2);
        // The last two log entries show that the scene is still freed and unloaded when the window
        // closes.
        const Log tail(loop.log.end() - 2, loop.log.end());
        EXPECT_EQ(tail, (Log{"logo.Free", "logo.Unload"}));
        EXPECT_EQ(loop.manager.GetCurrent(), SceneManager::Quit);
    }
}

TEST(SceneLoop, LeavingAFrozenSceneLetsTheNextOneRun) {
    Loop loop;
    ScriptedScene& credits = loop.Add(SceneManager::CreditRoll, "credits");
    ScriptedScene& menu = loop.Add(SceneManager::MainMenu, "menu");
    // The loop starts at the logo, which hands over to the credits at once.
    loop.Add(SceneManager::Logo, "logo").onInit = [&] { loop.manager.SetNextScene(SceneManager::CreditRoll); };
    // The credit roll freezes game time while the window is in the background.
    credits.onFrame[1] = [&] {
        // The active flag lives outside the Loop, so a value left at false would carry over into
        // whatever runs next.
        SetGameActive(false);
        loop.manager.SetNextScene(SceneManager::MainMenu);
    };
    // Recorded inside the menu's own frame; a check after Run alone couldn't tell whether the flag
    // came back before the menu ran.
    bool activeInMenu = false;
    menu.onFrame[1] = [&] {
        activeInMenu = IsGameActive();
        loop.manager.SetNextScene(SceneManager::Quit);
    };
    loop.manager.Run();
    EXPECT_TRUE(activeInMenu);
    EXPECT_TRUE(IsGameActive());
}

TEST(SceneLoop, AFirstSceneWithoutAnObjectEndsTheLoopWithALine) {
    // None of these ids has a scene slot, so the loop has nothing to start with and must end
    // before the first frame step.
    for (const SceneManager::Scene first : {SceneManager::Credits, SceneManager::Restart, SceneManager::Null}) {
        SCOPED_TRACE(first);
        SceneManager manager(first);
        int frames = 0;
        manager.frameStep = [&] { ++frames; };
        testing::internal::CaptureStderr();
        manager.Run();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("has no scene object; the scene loop ends"), std::string::npos) << err;
        EXPECT_EQ(frames, 0);
        EXPECT_EQ(manager.GetCurrent(), SceneManager::Quit);
    }
}

TEST(SceneManager, OnlyTheSceneSlotsHoldSceneObjects) {
    Log log;
    SceneManager manager(SceneManager::Logo);
    EXPECT_EQ(manager.GetCurrent(), SceneManager::Logo);
    EXPECT_EQ(manager.GetNext(), SceneManager::Logo);
    EXPECT_EQ(manager.GetPrevious(), SceneManager::Null);
    // Goes one past each end of the id range 0 to 12, to cover the bounds checks of the lookups.
    for (std::int32_t id = -1; id <= 13; ++id) {
        SCOPED_TRACE(id);
        const bool slot = id == 2 || id == 3 || id == 4 || (id >= 7 && id <= 11);
        EXPECT_EQ(SceneManager::HasSceneSlot(id), slot);
        EXPECT_EQ(manager.GetScene(id), nullptr);
        // The two outside values are tried only on the lookups above, which take plain integers,
        // and not cast to a scene id.
        if (id < 0 || id > 12)
            continue;
        // Keeps any message about a refused id out of the test output; its text is not checked
        // here.
        testing::internal::CaptureStderr();
        const bool set = manager.SetSceneObject(static_cast<SceneManager::Scene>(id),
                                                std::make_unique<ScriptedScene>("s", log));
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(set, slot);
        EXPECT_EQ(manager.GetScene(id) != nullptr, slot);
    }
    // The logo's slot was filled in the loop above, so this compares two real pointers and not two
    // nulls.
    EXPECT_EQ(manager.GetCurrentScene(), manager.GetScene(SceneManager::Logo));
}

TEST(SceneManager, SceneIdsAreReflectedAsSceneType) {
    const rttr::type type = rttr::type::get_by_name("Scene Type");
    ASSERT_TRUE(type.is_enumeration());
    const rttr::enumeration e = type.get_enumeration();
    struct Name {
        const char* text;
        std::int32_t id;
    } names[] = {{"_Null", 12}, {"_Quit", 0},    {"_Restart", 1},  {"GameScene", 2},   {"MainMenu", 3},
                 {"SettingsScene", 4}, {"SceneDev", 7}, {"Credits", 5}, {"HowToPlay", 6}, {"Logo", 8},
                 {"CreditRoll", 9},    {"Retry", 10}};
    for (const Name& n : names) {
        // Both directions are checked, so two names swapped in the registration would fail.
        EXPECT_EQ(e.name_to_value(n.text).get_value<SceneManager::Scene>(), n.id) << n.text;
        EXPECT_EQ(e.value_to_name(static_cast<SceneManager::Scene>(n.id)), n.text);
    }
    // The table lists twelve names, so this count catches a name registered without a row here.
    // Ending is an enumerator with no reflected name, and looking it up gives an empty string.
    EXPECT_EQ(e.get_names().size(), 12u);
    EXPECT_TRUE(e.value_to_name(SceneManager::Ending).empty());
}

TEST(SceneUnload, DestroysEverythingButThePrefabTemplatesAtOnce) {
    ecs::World world;
    world.Init();
    // One entity goes into each of four archetypes, and only this one may survive. The plain
    // GlobalTag entity below shows that being global isn't enough to be kept. The fixed ids let
    // the test ask about both entities after the unload.
    ecs::Archetype* templates = world.archetypeMgr->GetOrCreateArchetype<Prefab, GlobalTag>("PREFAB_");
    templates->CreateGlobalEntityWithId(2100);
    world.archetypeMgr->GetOrCreateArchetype<GlobalTag>()->CreateEntityWithId(2200);
    world.prefabMgr->errorArchetype->CreateEntity();
    world.archetypeMgr->GetOrCreateArchetype<PrefabInstance>()->CreateEntity();
    Tarnex::UnloadSceneEntities(world);
    for (const auto& a : world.archetypeMgr->archetypes)
        EXPECT_EQ(a->entities.size(), a.get() == templates ? 1u : 0u) << a->name;
    // The template keeps its id, while 2200 is free for reuse straight away. The empty pending
    // list shows that no destruction was put off until later.
    EXPECT_TRUE(world.entityMgr->IsEntityActive(2100));
    EXPECT_TRUE(world.entityMgr->IsFree(2200));
    EXPECT_TRUE(world.pendingDestroy.empty());
}

} // namespace
