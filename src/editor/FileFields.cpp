/*
 * Runs the file fields of the inspector, from the drawn lines to a path that a loader can take. A
 * pressed button leads through BrowseForFile to ShowOpenFileDialog, which calls the one installed
 * chooser; the answer is then checked against the start folder and made relative again. The
 * chooser is shared by the whole process, so replacing it affects every field.
 */
#include "editor/FileFields.h"

#include "platform/FileChooser.h"
#include "resources/TextureResource.h"

#include <imgui.h>

#include <filesystem>
#include <iomanip>
#include <iostream>
#include <system_error>

namespace fs = std::filesystem;

namespace editor {

namespace {

// Being a local static, the chooser is built on first use, so it is ready even for a call made
// during static initialisation.
OpenFileChooser& Chooser() {
    static OpenFileChooser chooser = &platform::RunDesktopFileChooser;
    return chooser;
}

// Absolute, with the links and dot segments of the part that exists resolved.
fs::path Canonical(const fs::path& path) {
    // The error_code forms report failure without throwing, and each fallback normalises the best
    // path reached so far as text only.
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    if (error)
        return path.lexically_normal();
    fs::path canonical = fs::weakly_canonical(absolute, error);
    return error ? absolute.lexically_normal() : canonical;
}

// The rest of a file field after its title: the loaded file (or "None"), the
// stored path when the field shows one, and the browse button (true when pressed).
bool DrawCurrentFileAndButton(const FileFieldText& text, const Resource* current, const std::string* storedPath) {
    ImGui::TextDisabled("%s", current != nullptr ? current->CompiledFilePath.c_str() : "None");
    // pathLine is itself the format string, so it must hold exactly one %s and no other
    // conversion.
    if (text.pathLine != nullptr && storedPath != nullptr)
        ImGui::Text(text.pathLine, storedPath->c_str());
    return ImGui::Button(text.button);
}

} // namespace

OpenFileChooser SetOpenFileChooser(OpenFileChooser chooser) {
    OpenFileChooser previous = std::move(Chooser());
    Chooser() = chooser ? std::move(chooser) : OpenFileChooser(&platform::RunDesktopFileChooser);
    return previous;
}

std::optional<std::string> ShowOpenFileDialog(const std::string& startFolder) {
    std::optional<std::string> chosen;
    std::error_code error;
    const fs::path folder = (fs::current_path(error) / fs::path(startFolder)).lexically_normal();
    // Without a working directory no dialog is shown, and the result is the same as a cancelled
    // one.
    if (!error)
        chosen = Chooser()(folder.string());
    std::cout << "File selected: " << std::quoted(chosen ? *chosen : std::string("None")) << std::endl;
    return chosen;
}

std::optional<std::string> BrowseForFile(const std::string& startFolder) {
    const std::optional<std::string> chosen = ShowOpenFileDialog(startFolder);
    if (!chosen)
        return std::nullopt;
    const fs::path file = Canonical(*chosen);
    const fs::path folder = Canonical(startFolder);
    // The comparison goes by whole path elements: from /w/Models, /w/Models/a/b.bin gives a/b.bin,
    // while /w/Models2/b.bin gives ../Models2/b.bin and is refused. The empty test must come
    // first, since an empty path has no first element to read.
    const fs::path relative = file.lexically_relative(folder);
    if (relative.empty() || relative == "." || *relative.begin() == "..") {
        std::cerr << "File " << std::quoted(file.string()) << " is not inside " << std::quoted(startFolder)
                  << "; only files under that folder can be picked here" << std::endl;
        return std::nullopt;
    }
    return (fs::path(startFolder) / relative).lexically_normal().generic_string();
}

void DrawHelpMarker(const char* text) {
    ImGui::TextDisabled("(?)");
    if (ImGui::IsItemHovered()) {
        ImGui::BeginTooltip();
        // Wraps at 35 times the font size, so 455 pixels for a 13-pixel font.
        ImGui::PushTextWrapPos(ImGui::GetFontSize() * 35.0f);
        ImGui::TextUnformatted(text);
        ImGui::PopTextWrapPos();
        ImGui::EndTooltip();
    }
}

bool DrawFileFieldLines(const FileFieldText& text, const Resource* current, const std::string* storedPath) {
    ImGui::TextUnformatted(text.title);
    ImGui::SameLine();
    DrawHelpMarker("Only CompiledResources");
    return DrawCurrentFileAndButton(text, current, storedPath);
}

bool DrawTextureFieldLine(const FileFieldText& text, const Resource* current, const std::string* storedPath) {
    ImGui::TextUnformatted(text.title);
    if (text.secondTitle != nullptr) {
        ImGui::SameLine();
        ImGui::TextUnformatted(text.secondTitle);
    }
    ImGui::SameLine();
    return DrawCurrentFileAndButton(text, current, storedPath);
}

// The id and path change together, and only after the texture has loaded; a false result means
// both are untouched.
bool TextureField(const FileFieldText& text, QEL::_GUID& id, std::string& path, const Resource* current) {
    if (!DrawTextureFieldLine(text, current, &path))
        return false;
    const std::optional<PickedResource> picked = PickResource<TextureResource>(text.startFolder);
    if (!picked)
        return false;
    id = picked->id;
    path = picked->path;
    return true;
}

bool TextureField(const FileFieldText& text, QEL::_GUID& id, std::string& path) {
    return TextureField(text, id, path, FindLoaded<TextureResource>(id));
}

} // namespace editor
