// Every reader that opens a path, against every bad shape a path can have:
// a device, a pipe, a folder, a link to a device, an empty file, a file cut
// in half and one over its kind's limit. None may crash, block, take memory
// beyond its limit, or say nothing: each prints exactly one line naming the
// file, and the next case runs.
#include "ResourceTestSupport.h"
#include "components/prefab/FileTestWorld.h"
#include "components/prefab/PrefabFiles.h"
#include "components/scene/SceneFiles.h"
#include "components/settings/Settings.h"
#include "core/FontFileCheck.h"
#include "platform/RegularFile.h"
#include "resources/EnvironmentMapResource.h"
#include "resources/FontResource.h"
#include "resources/Material_Instance.h"
#include "resources/ModelResource.h"
#include "resources/ResourceMgr.h"
#include "resources/ResourceRecords.h"
#include "resources/ShaderResource.h"
#include "resources/SoundResource.h"
#include "resources/TextureResource.h"
#include "support/GlTestContext.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Gives the value's four bytes in the machine's own byte order, without text formatting: Int(3) is
// four characters, not the digit 3.
std::string Int(std::int32_t value) {
    std::string out(4, '\0');
    std::memcpy(out.data(), &value, 4);
    return out;
}

// Resolves the path against the current directory, so it must run before a case moves into its
// temporary folder. A file that gives no bytes fails the test but does not stop it; the kind then
// goes on with an empty whole, and its cut shape is no different from the empty one.
std::string ContentFile(const fs::path& relative) {
    const std::string bytes = testsupport::ReadFile(fs::current_path() / relative);
    EXPECT_FALSE(bytes.empty()) << relative;
    return bytes;
}

// One reader under test. The read function gets the same relative path that the output is searched
// for; readers with a fixed path of their own ignore the argument, so for them path must be that
// same constant.
struct Kind {
    const char* name;
    std::string path;  // relative to the case's working directory, as the reader names it
    std::string whole; // a good file of the kind, cut in half for one shape
    std::uint64_t maxBytes;
    std::function<void(const std::string&)> read;
};

enum class Shape { Device, Pipe, Folder, LinkToDevice, Empty, CutInHalf, OverTheCap };
// A new shape has to be added here as well as to the enum, or no case runs it. It also needs a
// name in ShapeName and a branch in Make.
constexpr Shape kShapes[] = {Shape::Device, Shape::Pipe,      Shape::Folder,    Shape::LinkToDevice,
                             Shape::Empty,  Shape::CutInHalf, Shape::OverTheCap};
const char* ShapeName(Shape s) {
    // Indexed by the enum's value, so the order must be that of Shape.
    const char* names[] = {"device", "pipe", "folder", "link to a device", "empty", "cut in half", "over the cap"};
    return names[static_cast<int>(s)];
}

// The stream is a temporary that closes at the end of the statement, so the bytes are in the file
// before a caller resizes or reads it.
void WriteAt(const fs::path& at, const std::string& bytes) {
    std::ofstream(at, std::ios::binary) << bytes;
}

// Returns void because ASSERT_EQ leaves the function it stands in. A failed assertion therefore
// ends only Make, and the case still goes on to its reader.
void Make(const fs::path& at, Shape shape, const Kind& kind) {
    fs::create_directories(at.parent_path());
    switch (shape) {
    case Shape::Device: // a node of the zero device, made here (a link to it where nodes cannot be made)
        // Making a device node takes privileges that an ordinary user lacks. Without them this
        // shape is also a link to a device, only an endless run of zero bytes instead of random
        // ones.
        if (::mknod(at.c_str(), S_IFCHR | 0600, makedev(1, 5)) != 0)
            fs::create_symlink("/dev/zero", at);
        break;
    case Shape::Pipe:
        // Nothing ever opens the other end, so a plain blocking open for reading would wait here
        // for good and hang the test.
        ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0);
        break;
    case Shape::Folder:
        fs::create_directories(at);
        break;
    case Shape::LinkToDevice: // endless: a reader that reads on takes all memory
        fs::create_symlink("/dev/urandom", at);
        break;
    case Shape::Empty:
        WriteAt(at, "");
        break;
    case Shape::CutInHalf:
        // The start of the file stays good, so a reader that looks only at the first bytes is not
        // enough to find the damage.
        WriteAt(at, kind.whole.substr(0, kind.whole.size() / 2));
        break;
    case Shape::OverTheCap: // sparse: costs no disk
        // The good bytes come first and the rest is filled with zeros, up to one byte past the
        // limit: the smallest size that has to be refused.
        WriteAt(at, kind.whole);
        fs::resize_file(at, kind.maxBytes + 1);
        break;
    }
}

// The lines that name `path`, leaving out the start and end lines a load
// prints around its work ("Loading shader ...", "... was loaded
// successfully.", "...Processing ...", "Unloading Resource: ...").
std::vector<std::string> LinesNaming(const std::string& output, const std::string& path) {
    // Matched only at the start of a line. A line that begins with one of these is dropped even if
    // it names the file, so a reader's error message must not begin like them.
    const char* progress[] = {"Loading shader \"", "Unloading Resource: ", "Deleting TextureResource ",
                              "...Processing ", "...Completed Processing ", "Deleting ShaderResource ",
                              "ShaderResource \""};
    std::vector<std::string> found;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        bool start = false;
        for (const char* p : progress)
            start = start || line.rfind(p, 0) == 0;
        // Counts lines, not mentions: a message that repeats the path within one line still counts
        // once.
        if (!start && line.find(path) != std::string::npos)
            found.push_back(line);
    }
    return found;
}

// The highest resident memory of the whole process so far, which Linux gives in kilobytes. It
// never falls, so a difference shows only what a case added above all earlier peaks, and is 0 for
// a case that stays below them.
long PeakKilobytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

class BadFileShapesTest : public testsupport::GlTest {};

TEST_F(BadFileShapesTest, EveryReaderNamesEveryBadShapeOnceAndGoesOn) {
    // This and the other content files below are read while the working directory is still the
    // content folder; the cases themselves run elsewhere.
    const std::string png = ContentFile("Resources/Textures/Checker.png");
    const std::string shaderDir = (fs::current_path() / "Resources/Shaders").string();
    restest::ScopedAudioSystem audioSystem;

    std::string vertices;
    for (int v = 0; v < 3; ++v) {
        Vertex vertex;
        vertex.position.x = static_cast<float>(v);
        vertices.append(reinterpret_cast<const char*>(&vertex), sizeof vertex);
    }
    // Three vertices after their count, then the indices 0, 1 and 2 after theirs. Half of the
    // bytes ends within the vertices, so the cut file promises more of them than it holds.
    const std::string model = Int(1) + Int(3) + vertices + Int(3) + Int(0) + Int(1) + Int(2);

    // The scene and prefab readers capture this pointer by reference, because the table is built
    // before any world exists. Each case must set it before it calls read.
    filetest::FileWorld* world = nullptr;
    const std::vector<Kind> kinds = {
        {"model", "m.bin", model, platform::kModelFile.maxBytes,
         [](const std::string& p) { ModelResource m(p, QEL::_GUID{}); m.AddReference(); }},
        {"texture", "t.png", png, platform::kTextureFile.maxBytes,
         [](const std::string& p) { TextureResource t(p, QEL::_GUID{}); t.AddReference(); }},
        {"sky face", EnvironmentMapResource::kFaceImagePath, png, platform::kSkyFaceFile.maxBytes,
         [](const std::string&) { EnvironmentMapResource sky("sky", QEL::_GUID{}); sky.GetCubeMap(); }},
        {"sound (WAV)", "s.wav", ContentFile("Resources/Sounds/Milestone3/UseMachine.wav"),
         platform::kSoundFile.maxBytes,
         [](const std::string& p) { SoundResource s(p, QEL::_GUID{}); s.AddReference(); }},
        {"sound (Ogg)", "s.ogg", ContentFile("Resources/Sounds/Milestone3/Credits/S_P_A_C_E.ogg"),
         platform::kSoundFile.maxBytes,
         [](const std::string& p) { SoundResource s(p, QEL::_GUID{}); s.AddReference(); }},
        {"shader", "bad.fs", ContentFile("Resources/Shaders/Default.fs"), platform::kShaderFile.maxBytes,
         [](const std::string& p) { ShaderResource s(p, "Resources/Shaders/Default.vs", ""); }},
        {"font", "f.ttf", ContentFile("Resources/Fonts/fa-solid-900.ttf"), platform::kFontFile.maxBytes,
         [](const std::string& p) { EXPECT_FALSE(Tarnex::UsableFontFile(p)); }},
        {"font layout", "f.json", R"({"atlas": {"size": 48.0, "width": 512, "height": 512},
                                      "glyphs": [{"unicode": 65, "advance": 0.6}]})",
         platform::kFontLayoutFile.maxBytes,
         [](const std::string& p) { FontResource f(p, QEL::_GUID{}); f.AddReference(); }},
        {"material", "m.material", ContentFile("Resources/Materials/Default.material"),
         platform::kMaterialFile.maxBytes,
         [](const std::string& p) { Material_Instance m(p, QEL::_GUID{}); m.AddReference(); }},
        {"scene", "s.scene", R"([{"Archetypes": [{"Local Entities": [{"Archetype Name": "A", "ComponentGUIDS": [],
                                  "Entities": [{"EntityID": 3, "ComponentsData": []}]}]}]}])",
         platform::kSceneFile.maxBytes, [&](const std::string& p) { LoadSceneFile(*world, p, {}); }},
        {"prefab", "d.prefab", filetest::PrefabText("Door", 2100, "door"), platform::kPrefabFile.maxBytes,
         [&](const std::string& p) {
             // The prefab case checks the result too: no shape may give an entity, whatever was
             // printed.
             EXPECT_EQ(LoadPrefabFile(*world->prefabMgr, p, HashPrefabFileName(p)), ecs::kNoEntity);
         }},
        {"settings", "Settings.json", Tarnex::Settings().ToJsonText(), platform::kSettingsFile.maxBytes,
         [](const std::string& p) { Tarnex::Settings(p).LoadFromFile(); }},
        {"records", kRecordFilePath,
         R"([{"ResourceFileData": {"ResourceFilePath": "Resources/a.png", "CompiledResourceFilePath": "CompiledResources/a.png"}}])",
         platform::kRecordsFile.maxBytes, [](const std::string&) { ResourceMgr().InitResourceDatabase(); }},
    };

    for (const Kind& kind : kinds) {
        for (const Shape shape : kShapes) {
            SCOPED_TRACE(std::string(kind.name) + ", " + ShapeName(shape));
            // A new folder for each case, so no file of an earlier shape is left at the same path.
            // It is declared before the working directory's guard and so outlives it.
            testsupport::TempDir dir;
            // The shader's fallback stages are where the reader looks for them.
            fs::create_directories(dir.Path() / "Resources/Shaders");
            for (const char* stage : {"Default.vs", "Default.fs"})
                fs::copy_file(fs::path(shaderDir) / stage, dir.Path() / "Resources/Shaders" / stage);
            // Runs before the change of directory, hence the full path here and the relative one
            // for the reader.
            Make(dir.Path() / kind.path, shape, kind);
            restest::ScopedWorkingDirectory cwd(dir.Path());
            filetest::FileWorld fresh;
            world = &fresh;

            // Taken after the files and the world are made, so their memory is not charged to the
            // reader.
            const long before = PeakKilobytes();
            restest::CapturedOutput output;
            kind.read(kind.path);
            const auto [out, err] = output.Take();
            // Both streams are searched together: the test asks for one line but leaves open which
            // stream it goes to.
            const std::vector<std::string> named = LinesNaming(out + err, kind.path);
            // 0 means that the reader failed silently, 2 or more that the same fault was reported
            // at several levels.
            EXPECT_EQ(named.size(), 1u) << "standard output:\n" << out << "standard error:\n" << err;
            // The reader may take its limit plus 64 MiB for decoding and the libraries. With a
            // limit of 1 MiB that is 1024 + 65536 = 66560 kilobytes.
            EXPECT_LT(PeakKilobytes() - before, static_cast<long>(kind.maxBytes / 1024) + 64 * 1024);
            // The result is dropped on purpose: GL errors are not judged here, and this keeps them
            // from the next case.
            testsupport::GlErrors();
        }
    }
}

} // namespace
