// Every record the content tool wrote for the game's own content loads.
#include "CompiledRecords.h"
#include "resources/ModelResource.h"
#include "resources/TextureResource.h"
#include "support/GlTestContext.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <set>
#include <string>

namespace {

class CompiledRecordsLoadTest : public testsupport::GlTest {};

std::string Extension(const std::string& path) { return std::filesystem::path(path).extension().string(); }

TEST_F(CompiledRecordsLoadTest, EveryRecordLoads) {
    const std::vector<compiled_records::Record> records = compiled_records::Read();
    ASSERT_FALSE(records.empty()) << "the build runs the content tool before the tests";
    std::set<std::string> ids;
    for (const compiled_records::Record& record : records) {
        SCOPED_TRACE(record.source);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(record.compiled.rfind("CompiledResources/", 0), 0u);
        EXPECT_EQ(record.compiled.find('\\'), std::string::npos);
        // The file name without folder and extension is the id: 32 digits and 4 hyphens make the
        // 36 characters.
        const std::string id = std::filesystem::path(record.compiled).stem().string();
        EXPECT_EQ(id.size(), 36u);
        // The set spans all kinds, so a texture and a model may not share an id even in different
        // folders.
        EXPECT_TRUE(ids.insert(id).second) << "one id per resource";
        // Stops the whole test, unlike the checks above, since the loads below need the file.
        ASSERT_TRUE(std::filesystem::is_regular_file(record.compiled));

        const std::string ext = Extension(record.compiled);
        if (ext == ".bin") {
            testing::internal::CaptureStdout();
            const ModelResource model(record.compiled, QEL::_GUID{});
            EXPECT_FALSE(model.GetMeshes().empty());
            // Anything the loader printed counts as a failure, even if it still produced meshes.
            EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        } else if (ext == ".png" || ext == ".dds") {
            // The game loads a compiled ".dds" from the ".png" beside it.
            std::string image = record.compiled;
            // Both extensions are four characters long, so one replacement serves both: "a.dds"
            // becomes "a.png", and "a.png" stays as it is.
            image.replace(image.size() - 4, 4, ".png");
            testing::internal::CaptureStderr();
            {
                // The inner block destroys the textures before the capture ends, so what their
                // destructors print to standard error is swallowed too.
                const TextureResource decoded(image, QEL::_GUID{});
                EXPECT_NE(decoded.GetTextureId(), 0u);
                EXPECT_EQ(decoded.GetPath(), image);
                if (ext == ".dds") {
                    const TextureResource compressed(record.compiled, QEL::_GUID{});
                    EXPECT_NE(compressed.GetTextureId(), 0u);
                    EXPECT_EQ(compressed.GetWidth(), decoded.GetWidth());
                }
            }
            testing::internal::GetCapturedStderr();
            std::string meta = record.compiled;
            meta.replace(meta.size() - 4, 4, ".meta");
            rapidjson::Document doc;
            const std::string text = testsupport::ReadFile(meta);
            doc.Parse(text.c_str(), text.size());
            // The order matters: doc[0] is reached only once the document is known to be an array
            // of one element, as RapidJSON asserts on a wrong type or index.
            ASSERT_TRUE(doc.IsArray() && doc.Size() == 1 && doc[0].HasMember("ColorSpace")) << meta;
        } else if (record.source.rfind("Resources/FontsAtlas/", 0) == 0) {
            // A font atlas layout, made from the font of the same name.
            rapidjson::Document layout;
            const std::string text = testsupport::ReadFile(record.compiled);
            layout.Parse(text.c_str(), text.size());
            ASSERT_TRUE(layout.IsObject() && layout.HasMember("glyphs") && layout["glyphs"].IsArray());
            // Both ends count: 126 - 32 + 1 = 95.
            EXPECT_EQ(layout["glyphs"].Size(), 95u) << "code points 32 to 126";
        } else {
            EXPECT_EQ(testsupport::ReadFile(record.compiled), testsupport::ReadFile(record.source))
                << "copied as it is";
        }
    }
    // Checked once after the loop, so a failure here does not tell which record caused it.
    EXPECT_TRUE(testsupport::GlErrors().empty());
}

} // namespace
