#pragma once

#include "components/Guid.h"
#include "components/Resource.h"
#include "resources/ResourceMgr.h"

#include <functional>
#include <iostream>
#include <optional>
#include <string>

namespace editor {

// The open-file dialog the file fields use: given the absolute start folder,
// the absolute path of the chosen file, or nothing (cancelled, or no dialog
// could be shown). The default runs the desktop's file chooser
// (platform::RunDesktopFileChooser); tests put a scripted one in its place.
using OpenFileChooser = std::function<std::optional<std::string>(const std::string& startFolder)>;

// Puts `chooser` in place (an empty one restores the desktop's) and returns
// the one it replaces.
OpenFileChooser SetOpenFileChooser(OpenFileChooser chooser);

// Shows the dialog in `startFolder` (relative to the working directory) and
// prints "File selected: " with the chosen path quoted, or "None" quoted, on
// standard output. Returns the chosen file's absolute path.
std::optional<std::string> ShowOpenFileDialog(const std::string& startFolder);

// The chosen file as a path relative to the working directory that begins
// with the start folder, separated by '/' ("Resources/Models/props/crate.bin").
// Both paths are made canonical first (links resolved), so a file outside the
// start folder's tree, also one reached through a link that leads out of it,
// is refused with one line on standard error; so is the folder itself.
std::optional<std::string> BrowseForFile(const std::string& startFolder);

// A disabled "(?)" that shows `text` in a tooltip while hovered.
void DrawHelpMarker(const char* text);

// A resource picked in a file field: its id and the path it was loaded from.
struct PickedResource {
    QEL::_GUID id;
    std::string path;
};

// Loads `path` with T's loader. A path that gives no loaded resource (no
// compiled form, or the load failed) gives nothing and one line on standard
// error, so the component keeps what it had.
template <class T>
std::optional<PickedResource> LoadPickedResource(const std::string& path) {
    const std::optional<QEL::_GUID> id = g_ResourceMgr.LoadResource<T>(path);
    if (!id || g_ResourceMgr.FindResource<T>(id) == nullptr) {
        std::cerr << "\"" << path << "\" did not load as a resource (no compiled form); the component is unchanged"
                  << std::endl;
        return std::nullopt;
    }
    return PickedResource{*id, path};
}

// Browses from `startFolder` and loads the chosen file with T's loader.
template <class T>
std::optional<PickedResource> PickResource(const std::string& startFolder) {
    const std::optional<std::string> chosen = BrowseForFile(startFolder);
    if (!chosen)
        return std::nullopt;
    return LoadPickedResource<T>(*chosen);
}

// The loaded T that `id` names; null for the zero id or one not loaded.
template <class T>
const Resource* FindLoaded(const QEL::_GUID& id) {
    return id.IsZero() ? nullptr : g_ResourceMgr.FindResource<T>(id);
}

// The texts of one file field.
struct FileFieldText {
    const char* title;       // "Model Filename:"; the first title of the one-line form
    const char* button;      // "Browse##Mesh"
    const char* startFolder; // "Resources/Models/"
    const char* pathLine = nullptr;    // "Model Filepath: %s", or none
    const char* secondTitle = nullptr; // one-line form: "File name:", or none
};

// The title lines of a file field: the title with the "Only CompiledResources"
// help marker, the current resource's compiled path (or "None") on its own
// line, the stored path line when there is one; then the button. True when
// the button was pressed.
bool DrawFileFieldLines(const FileFieldText& text, const Resource* current, const std::string* storedPath);

// The one-line form of the texture fields: the titles, the compiled path (or
// "None") on the same line, the stored path line when there is one; then the
// button. True when the button was pressed.
bool DrawTextureFieldLine(const FileFieldText& text, const Resource* current, const std::string* storedPath);

// A whole file field on an id (and a path, where the component keeps one):
// drawn, and on a successful pick both are set. True when they were set.
template <class T>
bool FileField(const FileFieldText& text, QEL::_GUID& id, std::string* path) {
    if (!DrawFileFieldLines(text, FindLoaded<T>(id), path))
        return false;
    const std::optional<PickedResource> picked = PickResource<T>(text.startFolder);
    if (!picked)
        return false;
    id = picked->id;
    if (path != nullptr)
        *path = picked->path;
    return true;
}

// A texture field of the UI panels; `current` is the texture it shows.
bool TextureField(const FileFieldText& text, QEL::_GUID& id, std::string& path, const Resource* current);
bool TextureField(const FileFieldText& text, QEL::_GUID& id, std::string& path);

} // namespace editor
