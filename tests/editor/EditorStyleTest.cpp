// The editor style's colours and sizes, held against the look it is meant to have.

#include "editor/EditorStyle.h"
#include "editor/HeadlessImGui.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// One expected colour, its channels matching x, y, z and w of ImVec4. The name is there for
// failure messages, where the entry alone would print as a number.
struct ColourRow {
    ImGuiCol entry;
    const char* name;
    float r, g, b, a;
};

// The editor's look, entry by entry.
const ColourRow kColours[] = {
    {ImGuiCol_Text, "Text", 1, 1, 1, 1},
    {ImGuiCol_TextDisabled, "TextDisabled", 0.5f, 0.5f, 0.5f, 1},
    {ImGuiCol_WindowBg, "WindowBg", 0.18f, 0.18f, 0.18f, 1},
    {ImGuiCol_ChildBg, "ChildBg", 0.28f, 0.28f, 0.28f, 0},
    {ImGuiCol_PopupBg, "PopupBg", 0.313f, 0.313f, 0.313f, 1},
    {ImGuiCol_Border, "Border", 0.266f, 0.266f, 0.266f, 1},
    {ImGuiCol_BorderShadow, "BorderShadow", 0, 0, 0, 0},
    {ImGuiCol_FrameBg, "FrameBg", 0.16f, 0.16f, 0.16f, 1},
    {ImGuiCol_FrameBgHovered, "FrameBgHovered", 0.2f, 0.2f, 0.2f, 1},
    {ImGuiCol_FrameBgActive, "FrameBgActive", 0.28f, 0.28f, 0.28f, 1},
    {ImGuiCol_TitleBg, "TitleBg", 0.148f, 0.148f, 0.148f, 1},
    {ImGuiCol_TitleBgActive, "TitleBgActive", 0.148f, 0.148f, 0.148f, 1},
    {ImGuiCol_TitleBgCollapsed, "TitleBgCollapsed", 0.148f, 0.148f, 0.148f, 1},
    {ImGuiCol_MenuBarBg, "MenuBarBg", 0.195f, 0.195f, 0.195f, 1},
    {ImGuiCol_ScrollbarBg, "ScrollbarBg", 0.16f, 0.16f, 0.16f, 1},
    {ImGuiCol_ScrollbarGrab, "ScrollbarGrab", 0.277f, 0.277f, 0.277f, 1},
    {ImGuiCol_ScrollbarGrabHovered, "ScrollbarGrabHovered", 0.3f, 0.3f, 0.3f, 1},
    {ImGuiCol_ScrollbarGrabActive, "ScrollbarGrabActive", 1, 0.391f, 0, 1},
    {ImGuiCol_CheckMark, "CheckMark", 1, 1, 1, 1},
    {ImGuiCol_SliderGrab, "SliderGrab", 0.391f, 0.391f, 0.391f, 1},
    {ImGuiCol_SliderGrabActive, "SliderGrabActive", 1, 0.391f, 0, 1},
    {ImGuiCol_Button, "Button", 1, 1, 1, 0},
    {ImGuiCol_ButtonHovered, "ButtonHovered", 1, 1, 1, 0.156f},
    {ImGuiCol_ButtonActive, "ButtonActive", 1, 1, 1, 0.391f},
    {ImGuiCol_Header, "Header", 0.313f, 0.313f, 0.313f, 1},
    {ImGuiCol_HeaderHovered, "HeaderHovered", 0.469f, 0.469f, 0.469f, 1},
    {ImGuiCol_HeaderActive, "HeaderActive", 0.469f, 0.469f, 0.469f, 1},
    {ImGuiCol_Separator, "Separator", 0.266f, 0.266f, 0.266f, 1},
    {ImGuiCol_SeparatorHovered, "SeparatorHovered", 0.391f, 0.391f, 0.391f, 1},
    {ImGuiCol_SeparatorActive, "SeparatorActive", 1, 0.391f, 0, 1},
    {ImGuiCol_ResizeGrip, "ResizeGrip", 1, 1, 1, 0.25f},
    {ImGuiCol_ResizeGripHovered, "ResizeGripHovered", 1, 1, 1, 0.67f},
    {ImGuiCol_ResizeGripActive, "ResizeGripActive", 1, 0.391f, 0, 1},
    {ImGuiCol_Tab, "Tab", 0.098f, 0.098f, 0.098f, 1},
    {ImGuiCol_TabHovered, "TabHovered", 0.352f, 0.352f, 0.352f, 1},
    {ImGuiCol_TabActive, "TabActive", 0.195f, 0.195f, 0.195f, 1},
    {ImGuiCol_TabUnfocused, "TabUnfocused", 0.098f, 0.098f, 0.098f, 1},
    {ImGuiCol_TabUnfocusedActive, "TabUnfocusedActive", 0.195f, 0.195f, 0.195f, 1},
#ifdef IMGUI_HAS_DOCK
    {ImGuiCol_DockingPreview, "DockingPreview", 1, 0.391f, 0, 0.781f},
    {ImGuiCol_DockingEmptyBg, "DockingEmptyBg", 0.18f, 0.18f, 0.18f, 1},
#endif
    {ImGuiCol_PlotLines, "PlotLines", 0.469f, 0.469f, 0.469f, 1},
    {ImGuiCol_PlotLinesHovered, "PlotLinesHovered", 1, 0.391f, 0, 1},
    {ImGuiCol_PlotHistogram, "PlotHistogram", 0.586f, 0.586f, 0.586f, 1},
    {ImGuiCol_PlotHistogramHovered, "PlotHistogramHovered", 1, 0.391f, 0, 1},
    {ImGuiCol_TextSelectedBg, "TextSelectedBg", 1, 1, 1, 0.156f},
    {ImGuiCol_DragDropTarget, "DragDropTarget", 1, 0.391f, 0, 1},
    {ImGuiCol_NavHighlight, "NavHighlight", 1, 0.391f, 0, 1},
    {ImGuiCol_NavWindowingHighlight, "NavWindowingHighlight", 1, 0.391f, 0, 1},
    {ImGuiCol_NavWindowingDimBg, "NavWindowingDimBg", 0, 0, 0, 0.586f},
    {ImGuiCol_ModalWindowDimBg, "ModalWindowDimBg", 0, 0, 0, 0.586f},
};

// Checks the style in three steps: each listed colour against the table, the unlisted colours
// against an untouched ImGuiStyle, then the sizes. The count in between ties the first two
// together, so a colour that a newer ImGui adds fails the test until it is given a row or joins
// the exceptions.
TEST(EditorStyleTest, ColoursAndSizesAreTheEditorsAndTheRestKeepImGuisDarkDefaults) {
    // Has to come first: the style belongs to the current ImGui context, and ImGui::GetStyle()
    // asserts when there is none.
    editortest::HeadlessImGui imgui;
    const ImGuiStyle defaults; // Dear ImGui's own constructor: its dark colours and sizes
    // The address check that follows proves this is the live style of the current context and not
    // a copy, so the values read below are the ones ImGui draws with.
    ImGuiStyle& style = editor::ApplyEditorStyle();
    EXPECT_EQ(&style, &ImGui::GetStyle());

    // A set, so that a row entered twice counts once and cannot hide a missing one. The table has
    // 48 distinct entries without docking and 50 with it, which makes the expected totals 53 and
    // 55.
    std::set<int> listed;
    for (const ColourRow& row : kColours) {
        listed.insert(row.entry);
        const ImVec4& c = style.Colors[row.entry];
        // EXPECT_FLOAT_EQ allows a few units in the last place, so a channel that the style
        // computes, rather than writes as the same literal, still passes.
        EXPECT_FLOAT_EQ(c.x, row.r) << row.name;
        EXPECT_FLOAT_EQ(c.y, row.g) << row.name;
        EXPECT_FLOAT_EQ(c.z, row.b) << row.name;
        EXPECT_FLOAT_EQ(c.w, row.a) << row.name;
    }
    // Only the five table colours are left out, and they keep the defaults.
    EXPECT_EQ(listed.size() + 5, static_cast<std::size_t>(ImGuiCol_COUNT));
    // Naming the five matters because the count alone would also add up if a table colour had a
    // row and some other colour had none.
    for (const ImGuiCol entry : {ImGuiCol_TableHeaderBg, ImGuiCol_TableBorderStrong, ImGuiCol_TableBorderLight,
                                 ImGuiCol_TableRowBg, ImGuiCol_TableRowBgAlt}) {
        EXPECT_EQ(listed.count(entry), 0u);
        // Exact comparison is right here: both values come from the same ImGuiStyle defaults with
        // no arithmetic in between. Red and alpha stand in for the whole colour.
        EXPECT_EQ(style.Colors[entry].x, defaults.Colors[entry].x) << entry;
        EXPECT_EQ(style.Colors[entry].w, defaults.Colors[entry].w) << entry;
    }

    // These sizes are small whole numbers, which a float holds exactly, so plain equality is
    // enough. They are literals and not differences from the defaults, so they hold even where
    // ImGui's own default happens to be the same.
    EXPECT_EQ(style.WindowRounding, 4.0f);
    EXPECT_EQ(style.ChildRounding, 4.0f);
    EXPECT_EQ(style.PopupRounding, 2.0f);
    EXPECT_EQ(style.FrameRounding, 2.0f);
    EXPECT_EQ(style.FrameBorderSize, 1.0f);
    EXPECT_EQ(style.ScrollbarSize, 13.0f);
    EXPECT_EQ(style.ScrollbarRounding, 12.0f);
    EXPECT_EQ(style.GrabMinSize, 7.0f);
    EXPECT_EQ(style.TabRounding, 0.0f);
    EXPECT_EQ(style.TabBorderSize, 1.0f);
    // A few sizes it leaves alone.
    EXPECT_EQ(style.IndentSpacing, defaults.IndentSpacing);
    // Compared with the defaults object and not with numbers, so an ImGui upgrade that changes its
    // own sizes does not break the test.
    EXPECT_EQ(style.WindowBorderSize, defaults.WindowBorderSize);
    EXPECT_EQ(style.ItemSpacing.x, defaults.ItemSpacing.x);
}

} // namespace
