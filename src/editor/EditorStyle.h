#pragma once

struct ImGuiStyle;

namespace editor {

// The editor's look in Dear ImGui's global style: dark greys, white text and
// orange for what is active or highlighted, with slightly rounded frames.
// Only the colours and sizes of that look are written; every other entry
// (the table colours among them) keeps what the style held. Called once at
// start-up, after the fonts are added and before the back-ends start.
// Returns the style it changed.
ImGuiStyle& ApplyEditorStyle();

} // namespace editor
