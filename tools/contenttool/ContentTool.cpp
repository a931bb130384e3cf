/*
 * Turns the tree under Resources into CompiledResources in one run. The scan classifies files by
 * folder and extension, and fonts add two derived sources for their atlas. Sources with an id are
 * compiled into an in-memory map from output path to bytes; that map is written once the compile
 * loop is over, together with the JSON records that tie a source path to its compiled path. Stale
 * files are removed last, judged against the same map, so it must be complete by then. Failures go
 * into the report and the run carries on, except when Resources is not a folder.
 */
#include "ContentTool.h"

#include "FileUtil.h"
#include "FontAtlasCompiler.h"
#include "platform/Path.h"
#include "MeshCompiler.h"
#include "ModelImporter.h"
#include "ResourceIds.h"
#include "TextureCompiler.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <system_error>

namespace contenttool {

namespace fs = std::filesystem;

namespace {

constexpr const char* kRecordFile = "CompiledResourceRecords.json";

// The order matters: RunContentTool takes the range from Texture to FontAtlasImage as the kinds
// that are compiled and given ids. A new compiled kind belongs inside that range and needs a case
// in CompileSource; one that is not compiled belongs outside it.
enum class Kind {
    InPlace,   // read by the game where it lies (scenes, prefabs, settings, shaders, ...)
    SideFile,  // a texture's ".meta", read with its image
    Texture,   // image: copied, with a compiled side file and, when asked, a DDS
    Model,     // a model source Assimp reads (OBJ, FBX) -> .bin
    Primitive, // ".mesh" description of a generated mesh -> .bin
    Sound,     // copied as it is
    Copy,      // materials, font descriptions: copied as they are
    FontAtlasLayout, // "Resources/FontsAtlas/<font>.json", made from "Resources/Fonts/<font>.ttf"
    FontAtlasImage,  // "Resources/FontsAtlas/<font>.png", the same atlas's distance field
    Unknown,
};

// For the two font atlas kinds, `path` and `extension` describe the atlas part that is made, while
// `file` is still the font it is read from.
struct Source {
    std::string path; // relative to the content folder: "Resources/..."
    fs::path file;    // where it lies
    Kind kind = Kind::Unknown;
    std::string extension; // lower case, with the dot
};

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The first match wins, so the order of the tests is part of the rule: a ".json" under
// Resources/Settings/ stays in place, though ".json" elsewhere is copied. `ext` must already be
// lower case. ResourceIds.json is kept out of compilation here, because the tool itself rewrites
// it inside the tree it scans.
Kind Classify(const std::string& path, const std::string& ext) {
    static const char* const kInPlaceFolders[] = {"Resources/Scene/", "Resources/Prefabs/", "Resources/Settings/",
                                                  "Resources/Shaders/"};
    for (const char* folder : kInPlaceFolders) {
        if (StartsWith(path, folder)) {
            return Kind::InPlace;
        }
    }
    // An OBJ's material library is read with its model.
    if (path == "Resources/Sounds/narration.json" || path == "Resources/ResourceIds.json" || ext == ".ttf" ||
        ext == ".otf" || ext == ".mtl") {
        return Kind::InPlace;
    }
    if (ext == ".meta") {
        return Kind::SideFile;
    }
    if (ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".tga" || ext == ".bmp") {
        return Kind::Texture;
    }
    if (ext == ".obj" || ext == ".fbx") {
        return Kind::Model;
    }
    if (ext == ".mesh") {
        return Kind::Primitive;
    }
    if (ext == ".wav" || ext == ".ogg" || ext == ".mp3") {
        return Kind::Sound;
    }
    if (ext == ".material" || ext == ".json") {
        return Kind::Copy;
    }
    return Kind::Unknown;
}

// Side file of a file: same folder, same stem, ".meta".
fs::path SideFileOf(const fs::path& file) {
    fs::path side = file;
    side.replace_extension(".meta");
    return side;
}

// Everything one source compiles to: files (path relative to the content
// folder -> bytes) and the compiled path its record names.
struct Compiled {
    // Keyed by full output path, so one source can give several files, such as an image, its side
    // file and a DDS.
    std::map<std::string, std::string> files;
    std::string recordPath;
};

// Puts out the image and its compiled side file whatever the compression; a DDS comes on top of
// them and takes over the record path. On failure `out` may be half filled, and the caller must
// drop it.
bool CompileTexture(const Source& src, const std::string& base, const std::string& bytes, Compiled& out,
                    std::string& error) {
    TextureSettings settings;
    std::string sideText;
    // A side file that cannot be read is no error: the default settings stay. One that is read but
    // does not parse fails the texture.
    if (ReadFileBytes(SideFileOf(src.file), sideText) && !ParseTextureSettings(sideText, settings, error)) {
        error = SideFileOf(src.file).filename().string() + ": " + error;
        return false;
    }
    out.files[base + src.extension] = bytes;
    out.files[base + ".meta"] = CompiledMetaJson(settings);
    out.recordPath = base + src.extension;
    if (settings.compression == "None") {
        return true;
    }
    // The game loads a compiled ".dds" from the ".png" of the same name.
    if (src.extension != ".png") {
        error = "only PNG textures can be compressed";
        return false;
    }
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;
    if (!DecodeRgba(bytes, rgba, width, height)) {
        error = "the image cannot be decoded";
        return false;
    }
    out.files[base + ".dds"] = EncodeDds(rgba, width, height, settings.compression == "DXT5");
    out.recordPath = base + ".dds";
    return true;
}

constexpr const char* kFontFolder = "Resources/Fonts/";
constexpr const char* kFontAtlasFolder = "Resources/FontsAtlas/";

// The atlas of a font file's bytes, made once per run of the tool.
const FontAtlas* AtlasOf(const std::string& fontBytes, std::string& error) {
    // Keyed by the font's whole contents, so the layout and the image sources of one font share a
    // single atlas and their glyph positions agree. Map nodes do not move on insertion, so a
    // returned pointer stays good while other fonts are added. A failed font is not kept and is
    // tried again for its second part.
    static std::map<std::string, FontAtlas> made;
    auto it = made.find(fontBytes);
    if (it == made.end()) {
        FontAtlas atlas;
        if (!CompileFontAtlas(fontBytes, FontAtlasOptions{}, atlas, error)) {
            return nullptr;
        }
        it = made.emplace(fontBytes, std::move(atlas)).first;
    }
    return &it->second;
}

bool CompileFontAtlasPart(const Source& src, const std::string& base, const std::string& bytes, Compiled& out,
                          std::string& error) {
    const FontAtlas* atlas = AtlasOf(bytes, error);
    if (atlas == nullptr) {
        return false;
    }
    if (src.kind == Kind::FontAtlasLayout) {
        out.recordPath = base + ".json";
        out.files[out.recordPath] = atlas->layoutJson;
        return true;
    }
    TextureSettings linear;
    linear.colorSpace = "LinearSpace"; // distances, not colours
    out.recordPath = base + ".png";
    out.files[out.recordPath] = atlas->png;
    // An atlas image has no side file of its own in Resources, so its settings are made here and
    // written next to the PNG as for a texture.
    out.files[base + ".meta"] = CompiledMetaJson(linear);
    return true;
}

// Every font under Resources/Fonts gives two sources of its own: the atlas
// layout and the atlas image under Resources/FontsAtlas, read from the font.
void AddFontAtlasSources(std::vector<Source>& sources) {
    // Gathered in a list of their own, because appending to `sources` inside the loop would
    // invalidate its iterators.
    std::vector<Source> atlases;
    for (const Source& src : sources) {
        if ((src.extension == ".ttf" || src.extension == ".otf") && StartsWith(src.path, kFontFolder)) {
            const std::string stem = fs::path(src.path).stem().string();
            for (const auto& [kind, extension] : {std::pair{Kind::FontAtlasLayout, ".json"},
                                                  std::pair{Kind::FontAtlasImage, ".png"}}) {
                // The copy keeps `file` pointing at the font. Only the stem goes into the new
                // path: "Resources/Fonts/Title.ttf" gives "Resources/FontsAtlas/Title.json" and
                // "Resources/FontsAtlas/Title.png".
                Source atlas = src;
                atlas.path = std::string(kFontAtlasFolder) + stem + extension;
                atlas.kind = kind;
                atlas.extension = extension;
                atlases.push_back(std::move(atlas));
            }
        }
    }
    sources.insert(sources.end(), atlases.begin(), atlases.end());
    std::sort(sources.begin(), sources.end(), [](const Source& a, const Source& b) { return a.path < b.path; });
}

// `base` is the output path without an extension; the branches add their own and set the record
// path to the file that stands for the source. A false return leaves the reason in `error`,
// without the source's path, which the caller puts in front.
bool CompileSource(const Source& src, const std::string& base, Compiled& out, std::string& error) {
    std::string bytes;
    if (!ReadFileBytes(src.file, bytes)) {
        error = "cannot be read";
        return false;
    }
    switch (src.kind) {
    case Kind::Texture:
        return CompileTexture(src, base, bytes, out, error);
    case Kind::Model:
    case Kind::Primitive: {
        std::vector<MeshData> meshes;
        // A model is imported by its path, while a primitive is built from the bytes already read.
        // Both end as the same mesh list, so they share one writer.
        const bool built =
            src.kind == Kind::Model ? ImportModel(src.file, meshes, error) : BuildPrimitive(bytes, meshes, error);
        if (!built) {
            return false;
        }
        out.recordPath = base + ".bin";
        out.files[out.recordPath] = WriteModelBin(meshes);
        return true;
    }
    case Kind::FontAtlasLayout:
    case Kind::FontAtlasImage:
        return CompileFontAtlasPart(src, base, bytes, out, error);
    case Kind::Sound:
    case Kind::Copy:
        out.recordPath = base + src.extension;
        out.files[out.recordPath] = bytes;
        return true;
    default:
        error = "has no compiler";
        return false;
    }
}

std::string RecordsJson(const std::vector<std::pair<const Source*, std::string>>& records) {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.StartArray();
    for (const auto& [src, compiledPath] : records) {
        writer.StartObject();
        writer.Key("ResourceFileData");
        writer.StartObject();
        writer.Key("ResourceFilePath");
        writer.String(src->path.c_str());
        writer.Key("CompiledResourceFilePath");
        writer.String(compiledPath.c_str());
        writer.Key("DateTimeModified");
        writer.String(FileModifiedTimeText(src->file).c_str());
        writer.EndObject();
        writer.EndObject();
    }
    writer.EndArray();
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Walks the folder tree without throwing: an error while stepping ends the walk, and what was
// found so far is returned.
std::vector<Source> ScanResources(const fs::path& resourcesDir, const fs::path& contentDir) {
    std::vector<Source> sources;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(resourcesDir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().filename().string().front() == '.') {
            continue; // folder markers and editor files are not content
        }
        Source src;
        src.file = it->path();
        src.path = platform::NormalisePath(fs::relative(it->path(), contentDir, ec).generic_string());
        src.extension = Lower(it->path().extension().string());
        src.kind = Classify(src.path, src.extension);
        sources.push_back(std::move(src));
    }
    // Directory order is unspecified, so sorting keeps ids, messages and records in the same order
    // from run to run.
    std::sort(sources.begin(), sources.end(), [](const Source& a, const Source& b) { return a.path < b.path; });
    return sources;
}

} // namespace

ToolReport RunContentTool(const ToolOptions& options) {
    ToolReport report;
    const fs::path content = options.contentDir;
    const fs::path resourcesDir = content / "Resources";
    const fs::path compiledDir = content / "CompiledResources";
    const fs::path idTablePath = options.idTable.empty() ? resourcesDir / "ResourceIds.json" : options.idTable;
    std::error_code ec;
    if (!fs::is_directory(resourcesDir, ec)) {
        report.lines.push_back("error: " + resourcesDir.string() + " is not a folder");
        report.ok = false;
        return report;
    }

    std::vector<Source> sources = ScanResources(resourcesDir, content);
    AddFontAtlasSources(sources);
    std::set<std::string> images; // side files that belong to an image
    std::vector<std::string> compiledSources;
    for (const Source& src : sources) {
        if (src.kind == Kind::Texture) {
            // The key is the path the side file would have: "Resources/Textures/wall.png" enters
            // "Resources/Textures/wall.meta".
            images.insert(platform::NormalisePath(SideFileOf(fs::path(src.path)).generic_string()));
        }
        if (src.kind >= Kind::Texture && src.kind <= Kind::FontAtlasImage) {
            compiledSources.push_back(src.path);
        }
    }
    // This needs a second pass, since "wall.meta" sorts before "wall.png" and `images` would not
    // hold its entry yet.
    for (const Source& src : sources) {
        if (src.kind == Kind::SideFile && images.count(src.path) == 0) {
            report.lines.push_back("warning: " + src.path + " is the side file of no image");
        } else if (src.kind == Kind::Unknown) {
            report.lines.push_back("note: no rule for " + src.path + "; not compiled");
        }
    }

    ResourceIdTable ids;
    ids.Load(idTablePath.string(), report.lines);
    // Ids have to be assigned before the compile loop, because output files are named by them. The
    // table is saved even if sources fail to compile later.
    ids.Assign(compiledSources, report.lines);
    if (!WriteFileIfChanged(idTablePath, ids.ToJson())) {
        report.lines.push_back("error: cannot write " + idTablePath.string());
        report.ok = false;
    }

    std::map<std::string, std::string> outputs; // relative to the content folder
    // Holds pointers into `sources`, which must not grow or be sorted again until RecordsJson has
    // run.
    std::vector<std::pair<const Source*, std::string>> records;
    for (const Source& src : sources) {
        const std::optional<QEL::_GUID> id = ids.Find(src.path);
        // Sources without an id, such as scenes or side files, have nothing to compile.
        if (!id) {
            continue;
        }
        // "Resources/<folders>/<name>" -> "CompiledResources/<folders>/<id>"
        const fs::path folder = fs::path(src.path).parent_path().lexically_relative("Resources");
        // A source directly in Resources has the relative folder "."; normalising drops it, so the
        // result is "CompiledResources/<id>" and matches the relative paths compared in the
        // clean-up below.
        const std::string base = (fs::path("CompiledResources") / folder / IdToText(*id)).lexically_normal().generic_string();
        // Made afresh for each source, so the partial files of a failed one do not reach
        // `outputs`.
        Compiled compiled;
        std::string error;
        if (!CompileSource(src, base, compiled, error)) {
            if (src.kind == Kind::Model) {
                // A model that cannot be read is left out; the build goes on.
                report.lines.push_back("warning: " + src.path + ": " + error + "; left out");
                continue;
            }
            report.lines.push_back("error: " + src.path + ": " + error);
            report.ok = false;
            continue;
        }
        outputs.insert(compiled.files.begin(), compiled.files.end());
        records.emplace_back(&src, compiled.recordPath);
    }
    // Added to the outputs like a compiled file, so it too is rewritten only when its text
    // changes.
    outputs["CompiledResources/" + std::string(kRecordFile)] = RecordsJson(records);

    for (const auto& [path, bytes] : outputs) {
        bool written = false;
        if (!WriteFileIfChanged(content / path, bytes, &written)) {
            report.lines.push_back("error: cannot write " + (content / path).string());
            report.ok = false;
        }
        report.filesWritten += written ? 1 : 0;
    }
    report.resources = static_cast<int>(records.size());

    // Compiled files named by an id that no source has any more go.
    std::vector<fs::path> stale;
    // The walk only collects; removing files while the iterator is running could disturb it.
    for (fs::recursive_directory_iterator it(compiledDir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) {
            continue;
        }
        const std::string name = it->path().filename().string();
        const std::string relative = fs::relative(it->path(), content, ec).generic_string();
        // The id is the name up to its first dot, or the whole name when there is none. Files not
        // named by an id, such as the records file, are left alone. A source that failed in this
        // run has nothing in `outputs`, so its earlier compiled files go as well.
        if (IdFromText(name.substr(0, name.find('.'))) && outputs.count(relative) == 0) {
            stale.push_back(it->path());
        }
    }
    for (const fs::path& file : stale) {
        // A file that cannot be removed is not counted and does not fail the run.
        if (fs::remove(file, ec)) {
            ++report.filesRemoved;
        }
    }
    return report;
}

} // namespace contenttool
