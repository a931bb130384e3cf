// Every record the content tool wrote for the game's own content loads
// through the resource manager by its source path, as the game loads it.
#include "CompiledRecords.h"
#include "ResourceTestSupport.h"
#include "resources/EnvironmentMapResource.h"
#include "resources/FontResource.h"
#include "resources/Material_Instance.h"
#include "resources/ModelResource.h"
#include "resources/ResourceMgr.h"
#include "resources/SoundResource.h"
#include "resources/TextureResource.h"
#include "support/GlTestContext.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace {

using restest::CapturedOutput;

// Loads every record of the content tool through one ResourceMgr by source path and compares id,
// paths, printed text and loaded content with the record. The extension of the compiled file picks
// the resource type to ask for, and the checks common to all types follow the branches. The skybox
// folder is then loaded into the same manager, so its ids and source paths are looked up in the
// same record database. The manager is cleared at the end, while the audio system and the fixture
// still exist.
class ResourceMgrContentTest : public testsupport::GlTest {};

// Repeats the manager's own path rule, so that the expected path can be worked out from the
// record. "a/b.dds" becomes "a/b.png"; "a/b.DDS" stays as it is, because the comparison is
// case-sensitive.
std::string WithPngForDds(std::string path) {
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".dds") == 0) {
        path.replace(path.size() - 4, 4, ".png");
    }
    return path;
}

TEST_F(ResourceMgrContentTest, EveryRecordLoadsByItsSourcePath) {
    // Declared before the manager and so destroyed after it: sounds must be released while their
    // system exists.
    restest::ScopedAudioSystem audioSystem;
    ResourceMgr mgr;
    {
        CapturedOutput quiet;
        mgr.InitResourceDatabase();
    }
    const std::vector<compiled_records::Record> records = compiled_records::Read();
    ASSERT_FALSE(records.empty()) << "the build runs the content tool before the tests";
    ASSERT_EQ(mgr.GetRecords().size(), records.size());

    for (const compiled_records::Record& record : records) {
        SCOPED_TRACE(record.source);
        const std::string ext = std::filesystem::path(record.compiled).extension().string();
        const std::string loadedFrom = WithPngForDds(record.compiled);
        // The id comes from the compiled path as recorded, before .dds turns into .png; the loaded
        // resource must still carry this id.
        const QEL::_GUID id = GuidFromPath(record.compiled);
        EXPECT_FALSE(id.IsZero());
        EXPECT_EQ(mgr.GetCompiledPathFromGuid(id), record.compiled);
        EXPECT_EQ(mgr.FindSourcePath(record.compiled), record.source);

        // A fresh capture for each record, so the text compared below belongs to one load.
        CapturedOutput output;
        const Resource* resource = nullptr;
        bool loadedContent = false;
        if (ext == ".bin") {
            const ModelResource* model = mgr.FindResource<ModelResource>(mgr.LoadResource<ModelResource>(record.source));
            // A non-null entry does not prove that the file was read, so each branch also looks
            // for content where the type offers some.
            loadedContent = model != nullptr && !model->GetMeshes().empty();
            resource = model;
        } else if (ext == ".png" || ext == ".dds") {
            const TextureResource* texture =
                mgr.FindResource<TextureResource>(mgr.LoadResource<TextureResource>(record.source));
            loadedContent = texture != nullptr && texture->GetTextureId() != 0;
            resource = texture;
        } else if (ext == ".wav" || ext == ".ogg" || ext == ".mp3") {
            const SoundResource* sound = mgr.FindResource<SoundResource>(mgr.LoadResource<SoundResource>(record.source));
            loadedContent = sound != nullptr && sound->GetSound() != nullptr;
            resource = sound;
        } else if (ext == ".json" && record.source.rfind("Resources/FontsAtlas/", 0) == 0) {
            const FontResource* font = mgr.FindResource<FontResource>(mgr.LoadResource<FontResource>(record.source));
            loadedContent = font != nullptr && font->GetGlyphs().size() == 95;
            resource = font;
        } else if (ext == ".material") {
            resource = mgr.FindResource<Material_Instance>(mgr.LoadResource<Material_Instance>(record.source));
            loadedContent = resource != nullptr;
        }
        const auto [out, err] = output.Take();
        // Has to stop the test: the lines below dereference the resource, which is still null for
        // an extension without a branch.
        ASSERT_NE(resource, nullptr) << "no resource kind loads " << ext << " files yet";
        EXPECT_TRUE(loadedContent);
        EXPECT_EQ(resource->_guid, id);
        EXPECT_EQ(resource->CompiledFilePath, loadedFrom);
        // A count of 1 also shows that no earlier record had already loaded this resource.
        EXPECT_EQ(out, "Resource: " + loadedFrom + " is loaded.\n RefCount: 1\n");
        EXPECT_EQ(err, "");
    }

    // The skybox folder as start-up loads it.
    CapturedOutput output;
    mgr.LoadEnvironmentMapsFromFolder(".png", "CompiledResources\\EnvironmentMaps\\Skybox-Space\\");
    const auto [out, err] = output.Take();
    // Six star-field faces, each an environment map of its own.
    ASSERT_EQ(mgr.GetResources<EnvironmentMapResource>().size(), 6u) << out << err;
    std::set<std::string> faces;
    for (const auto& [skyId, sky] : mgr.GetResources<EnvironmentMapResource>()) {
        EXPECT_EQ(mgr.GetCompiledPathFromGuid(skyId), sky->CompiledFilePath);
        // A face without a record adds an empty string, which sorts first and fails the check on
        // the first element below.
        faces.insert(mgr.FindSourcePath(sky->CompiledFilePath).value_or(""));
        EXPECT_NE(sky->GetCubeMap(), 0u);
    }
    // The set drops duplicates, so six entries mean six different source files.
    EXPECT_EQ(faces.size(), 6u);
    EXPECT_EQ(*faces.begin(), "Resources/EnvironmentMaps/Skybox-Space/Space1.png");
    EXPECT_EQ(err, "");
    EXPECT_TRUE(testsupport::GlErrors().empty());

    // Clear prints unload lines, so it runs here under a capture and not later in the manager's
    // destructor.
    CapturedOutput teardown;
    mgr.Clear();
}

} // namespace
