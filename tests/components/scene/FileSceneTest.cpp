/*
 * Checks the scene object that the game loads and unloads: Load fills a world from a scene file
 * and passes its root elements to a preload callback, and Unload frees the scene's entities again
 * while prefab templates stay. The steps run on one world in the order load, unload, load, because
 * the second load needs the ids that the unload gave back. The other tests cover a scene file that
 * does not exist and the event that shows the loading picture.
 */
#include "components/scene/FileScene.h"

#include "components/prefab/FileTestWorld.h"
#include "components/prefab/PrefabFiles.h"
#include "ecs/PrefabMgr.h"
#include "platform/Path.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

namespace {

using filetest::FileWorld;
using filetest::Json;
using filetest::PrefabText;
using Ids = std::vector<ecs::EntityId>;

TEST(FileScene, LoadFillsTheWorldAndUnloadLeavesOnlyTheTemplates) {
    testsupport::TempDir dir;
    // The path is pasted into JSON text, where a backslash would begin an escape, so it is brought
    // to forward slashes first.
    const std::string dirText = platform::NormalisePath(dir.Path().string());
    dir.Write("Prefabs/door.prefab", PrefabText("Door", 2100, "door"));
    const std::string scene = dir.Write("Scene/level.scene", Json(R"([
        {"Prefab Instances": [{"Prefab file": "$DIR/Prefabs/door.prefab",
                               "Entities": [{"EntityID": 3, "ComponentsData": []}]},
                              {"Prefab file": "$DIR/Prefabs/gone.prefab",
                               "Entities": [{"EntityID": 4, "ComponentsData": []}]}],
         "TextureResource": ["a.png"]},
        {"Archetypes": [{"Global Entities": [{"ComponentGUIDS": [$GLOBAL, $NAME],
                                              "Entities": [{"EntityID": 2300, "ComponentsData": []}]}]},
                        {"Local Entities": [{"ComponentGUIDS": [$NAME],
                                             "Entities": [{"EntityID": 0, "ComponentsData": []}]}]}]}])", dirText))
                                  .string();
    FileWorld world;
    int preloaded = 0;
    Tarnex::FileScene level(scene, world, [&](const rapidjson::Value&) { ++preloaded; });
    testing::internal::CaptureStderr();
    level.Load();
    testing::internal::GetCapturedStderr();
    // The scene has two root elements. The door's prefab file, read on demand for its instance,
    // adds no call.
    EXPECT_EQ(preloaded, 2);
    for (ecs::EntityId id : {0, 3, 4, 2100, 2300})
        EXPECT_TRUE(world.entityMgr->IsEntityActive(id)) << id;

    // Frees the archetype entities 0 and 2300, the instance 3 and also 4, the error entity that
    // stands for the missing gone.prefab.
    level.Unload();
    for (ecs::EntityId id : {0, 3, 4, 2300})
        EXPECT_TRUE(world.entityMgr->IsFree(id)) << id;
    EXPECT_TRUE(world.entityMgr->IsEntityActive(2100));
    // The template keeps its entry with an empty list; at() would throw if the entry had been
    // removed.
    EXPECT_TRUE(world.prefabMgr->instances.at(2100).empty());

    // The same scene loads again on the freed ids.
    testing::internal::CaptureStderr();
    // An id still in use would be refused, so this works only because the unload freed them.
    level.Load();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(world.prefabMgr->instances.at(2100), Ids{3});
    EXPECT_TRUE(world.entityMgr->IsEntityActive(2300));
}

TEST(FileScene, AMissingSceneFileGivesAnEmptyScene) {
    FileWorld world;
    Tarnex::FileScene nothing("Resources\\Scene\\NoSuchScene.scene", world);
    EXPECT_EQ(nothing.GetPath(), "Resources/Scene/NoSuchScene.scene");
    testing::internal::CaptureStderr();
    nothing.Load();
    // A missing scene file is not reported at all, unlike a missing prefab file.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    for (const auto& a : world.archetypeMgr->archetypes)
        EXPECT_TRUE(a->entities.empty()) << a->name;
}

TEST(FileScene, TheLoadingPictureIsADrawSwapEventOnTheWorld) {
    FileWorld world;
    struct Seen {
        int calls = 0;
        std::string path;
        Vector3 position{9.0f}, scale;
    } seen;
    // The plus turns the lambda into a plain function pointer, which can capture nothing, so the
    // target travels as the self pointer. The position starts from 9 so that a zero seen later
    // must come from the event.
    world.eventMgr->GetChannel<DrawSwapEvent>()->Attach(
        +[](void* self, std::string path, Vector3 position, Vector3 scale) {
            auto* s = static_cast<Seen*>(self);
            ++s->calls;
            s->path = path;
            s->position = position;
            s->scale = scale;
        },
        &seen);
    Tarnex::ShowSceneLoadingPicture(world);
    EXPECT_EQ(seen.calls, 1);
    // The event carries the path with its backslashes, not in the form that GetPath gives.
    EXPECT_EQ(seen.path, "Resources\\Textures\\SceneLoading.png");
    EXPECT_EQ(seen.position, Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(seen.scale, Vector3(2.0f, 2.0f, 2.0f));
}

} // namespace
