/*
 * Writes the colour table and a few sizes into the style of the current Dear ImGui context, in
 * place. Opaque greys and see-through overlays come from one helper, while a single orange
 * constant marks grabs in use, drop targets and keyboard focus. Entries with a partial alpha have
 * no fixed shade of their own: it depends on what they are drawn over. The style lives in the
 * context, so a context must exist before the call.
 */
#include "editor/EditorStyle.h"

#include <imgui.h>

namespace editor {

namespace {

const ImVec4 kOrange{1.0f, 0.391f, 0.0f, 1.0f};

// Gives red, green and blue the same level, so the result has no tint. Without an alpha argument
// it is opaque.
ImVec4 Grey(float level, float alpha = 1.0f) { return ImVec4(level, level, level, alpha); }

} // namespace

ImGuiStyle& ApplyEditorStyle() {
    ImGuiStyle& style = ImGui::GetStyle();
    ImVec4* colors = style.Colors;
    colors[ImGuiCol_Text] = Grey(1.0f);
    colors[ImGuiCol_TextDisabled] = Grey(0.5f);
    colors[ImGuiCol_WindowBg] = Grey(0.18f);
    // Alpha 0 leaves child windows unfilled, so the parent's background shows through and the 0.28
    // level is not seen.
    colors[ImGuiCol_ChildBg] = Grey(0.28f, 0.0f);
    colors[ImGuiCol_PopupBg] = Grey(0.313f);
    colors[ImGuiCol_Border] = Grey(0.266f);
    colors[ImGuiCol_BorderShadow] = Grey(0.0f, 0.0f);
    colors[ImGuiCol_FrameBg] = Grey(0.16f);
    colors[ImGuiCol_FrameBgHovered] = Grey(0.2f);
    colors[ImGuiCol_FrameBgActive] = Grey(0.28f);
    colors[ImGuiCol_TitleBg] = Grey(0.148f);
    colors[ImGuiCol_TitleBgActive] = Grey(0.148f);
    colors[ImGuiCol_TitleBgCollapsed] = Grey(0.148f);
    colors[ImGuiCol_MenuBarBg] = Grey(0.195f);
    colors[ImGuiCol_ScrollbarBg] = Grey(0.16f);
    colors[ImGuiCol_ScrollbarGrab] = Grey(0.277f);
    colors[ImGuiCol_ScrollbarGrabHovered] = Grey(0.3f);
    colors[ImGuiCol_ScrollbarGrabActive] = kOrange;
    colors[ImGuiCol_CheckMark] = Grey(1.0f);
    colors[ImGuiCol_SliderGrab] = Grey(0.391f);
    colors[ImGuiCol_SliderGrabActive] = kOrange;
    // Buttons are a white film that thickens with use. Over the 0.18 window, hovering gives about
    // 0.18 + 0.82 * 0.156 = 0.31 and pressing about 0.18 + 0.82 * 0.391 = 0.50.
    colors[ImGuiCol_Button] = Grey(1.0f, 0.0f);
    colors[ImGuiCol_ButtonHovered] = Grey(1.0f, 0.156f);
    colors[ImGuiCol_ButtonActive] = Grey(1.0f, 0.391f);
    colors[ImGuiCol_Header] = Grey(0.313f);
    colors[ImGuiCol_HeaderHovered] = Grey(0.469f);
    colors[ImGuiCol_HeaderActive] = Grey(0.469f);
    colors[ImGuiCol_Separator] = Grey(0.266f);
    colors[ImGuiCol_SeparatorHovered] = Grey(0.391f);
    colors[ImGuiCol_SeparatorActive] = kOrange;
    colors[ImGuiCol_ResizeGrip] = Grey(1.0f, 0.25f);
    colors[ImGuiCol_ResizeGripHovered] = Grey(1.0f, 0.67f);
    colors[ImGuiCol_ResizeGripActive] = kOrange;
    colors[ImGuiCol_Tab] = Grey(0.098f);
    colors[ImGuiCol_TabHovered] = Grey(0.352f);
    colors[ImGuiCol_TabActive] = Grey(0.195f);
    colors[ImGuiCol_TabUnfocused] = Grey(0.098f);
    colors[ImGuiCol_TabUnfocusedActive] = Grey(0.195f);
#ifdef IMGUI_HAS_DOCK
    // Only the docking build of Dear ImGui has these two.
    colors[ImGuiCol_DockingPreview] = ImVec4(1.0f, 0.391f, 0.0f, 0.781f);
    colors[ImGuiCol_DockingEmptyBg] = Grey(0.18f);
#endif
    colors[ImGuiCol_PlotLines] = Grey(0.469f);
    colors[ImGuiCol_PlotLinesHovered] = kOrange;
    colors[ImGuiCol_PlotHistogram] = Grey(0.586f);
    colors[ImGuiCol_PlotHistogramHovered] = kOrange;
    colors[ImGuiCol_TextSelectedBg] = Grey(1.0f, 0.156f);
    colors[ImGuiCol_DragDropTarget] = kOrange;
    colors[ImGuiCol_NavHighlight] = kOrange;
    colors[ImGuiCol_NavWindowingHighlight] = kOrange;
    // Black at 0.586 leaves about 41% of what lies beneath, so white text behind a modal window
    // drops to about 0.41.
    colors[ImGuiCol_NavWindowingDimBg] = Grey(0.0f, 0.586f);
    colors[ImGuiCol_ModalWindowDimBg] = Grey(0.0f, 0.586f);

    style.WindowRounding = 4.0f;
    style.ChildRounding = 4.0f;
    style.PopupRounding = 2.0f;
    style.FrameRounding = 2.0f;
    style.FrameBorderSize = 1.0f;
    style.ScrollbarSize = 13.0f;
    style.ScrollbarRounding = 12.0f;
    style.GrabMinSize = 7.0f;
    style.TabRounding = 0.0f;
    style.TabBorderSize = 1.0f;
    return style;
}

} // namespace editor
