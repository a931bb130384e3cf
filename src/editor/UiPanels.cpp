// The inspector panels of the user-interface components.

#include "components/tags/Tags.h"
#include "components/ui/AnimationComponents.h"
#include "components/ui/ChangeSceneButton.h"
#include "components/ui/InteractiveComponents.h"
#include "components/ui/LayoutComponents.h"
#include "editor/FileFields.h"
#include "editor/InspectorPanels.h"
#include "editor/PanelWidgets.h"
#include "resources/TextureResource.h"

#include <imgui.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace editor {

namespace {

constexpr const char* kTextureFolder = "Resources/Textures/";
// The check box panel has always opened the folder under this spelling.
constexpr const char* kCheckBoxTextureFolder = "Resources//Textures//";

constexpr int kAnchorCount = 16;
constexpr const char* kAnchorNames[kAnchorCount] = {
    "MiddleCenter", "TopLeft",     "MiddleLeft",  "BottomLeft",    "StretchLeft",  "TopCenter",
    "BottomCenter", "StretchCenter", "TopRight",  "MiddleRight",   "BottomRight",  "StretchRight",
    "TopStretch",   "MiddleStretch", "BottomStretch", "StretchStretch"};

// The icon of each anchor preset, kept for the whole run.
struct AnchorIcon {
    std::optional<QEL::_GUID> id;
    TextureResource* texture = nullptr;
};
std::array<AnchorIcon, kAnchorCount> g_AnchorIcons;
float g_AnchorIconSize = 0.0f;

// Loads the sixteen icons; again on later calls while the first is missing.
void LoadAnchorIcons() {
    if (g_AnchorIconSize == 0.0f)
        g_AnchorIconSize = ImGui::GetFontSize() * 2.0f;
    if (g_AnchorIcons[0].id)
        return;
    for (int i = 0; i < kAnchorCount; ++i) {
        AnchorIcon& icon = g_AnchorIcons[static_cast<std::size_t>(i)];
        icon.id = g_ResourceMgr.LoadResource<TextureResource>("Resources\\Textures\\EditorIcons\\anchor" +
                                                              std::to_string(i) + ".png");
        icon.texture = g_ResourceMgr.FindResource<TextureResource>(icon.id);
    }
}

void DrawAnchorCombo(UIComponent& c) {
    const int anchor = static_cast<int>(c.Anchor);
    const bool known = anchor >= 0 && anchor < kAnchorCount;
    if (!ImGui::BeginCombo("Anchor", known ? kAnchorNames[anchor] : nullptr))
        return;
    for (int preset = 0; preset < kAnchorCount; ++preset) {
        if (const TextureResource* icon = g_AnchorIcons[static_cast<std::size_t>(preset)].texture) {
            ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(icon->GetTextureId())),
                         ImVec2(g_AnchorIconSize, g_AnchorIconSize));
            ImGui::SameLine();
        }
        const bool selected = preset == anchor;
        if (ImGui::Selectable(kAnchorNames[preset], selected))
            c.Anchor = static_cast<AnchorPresets>(preset);
        if (selected)
            ImGui::SetItemDefaultFocus();
    }
    ImGui::EndCombo();
}

struct PairLabels {
    const char* first;
    const char* second;
};

// What the two value pairs of Vector mean under an anchor preset.
PairLabels LabelsFor(AnchorPresets anchor) {
    switch (static_cast<int>(anchor)) {
    case 4: case 7: case 11:
        return {"PosX/Top", "SizeX/Bottom"};
    case 12: case 13: case 14:
        return {"Left/PosY", "Right/SizeY"};
    case 15:
        return {"Left/Top", "Right/Bottom"};
    default:
        return static_cast<int>(anchor) > 15 ? PairLabels{"PosX/Y", "Right/Bottom"}
                                             : PairLabels{"PosX/PosY", "SizeX/SizeY"};
    }
}

} // namespace

void InspectUIComponent(UIComponent* c) {
    if (!BeginPanel("UI"))
        return;
    // Only the rotation about z is offered; the quaternion is rebuilt only
    // when it is edited, so drawing the panel never moves the element.
    Vector3 angles = Quaternion::ToEulerAngles(c->rotation);
    if (Drag("rotation", angles.z, 1.0f))
        c->rotation = Quaternion::FromEulerAngles(angles);
    LoadAnchorIcons();
    DrawAnchorCombo(*c);
    const PairLabels labels = LabelsFor(c->Anchor);
    Vector2 first{c->Vector.x, c->Vector.y};
    Vector2 second{c->Vector.z, c->Vector.w};
    const bool firstChanged = Drag2(labels.first, first, 1.0f);
    const bool secondChanged = Drag2(labels.second, second, 1.0f);
    if (firstChanged || secondChanged)
        c->Vector = Vector4(first.x, first.y, second.x, second.y);
    Drag2("Pivot", c->Pivot, 0.01f);
    Drag("Depth", c->SortOrder, 0.01f);
    ImGui::Checkbox("Active", &c->active);
    ImGui::Separator();
    ImGui::TreePop();
}

void InspectSpriteComponent(SpriteComponent* c) {
    if (!BeginPanel("Sprite"))
        return;
    TextureField({"Sprite", "Browse##Sprites", kTextureFolder, nullptr, "File name:"}, c->spriteHandle,
                 c->spriteFileName);
    TextureField({"Transition Texture", "Browse##Transitions", kTextureFolder, nullptr, "File name:"}, c->dispHandle,
                 c->dispFileName);
    TextureField({"Glow Texture", "Browse##Glows", kTextureFolder, nullptr, "File name:"}, c->glowHandle,
                 c->glowFileName);
    TextureField({"Flicker Texture", "Browse##Flickers", kTextureFolder, nullptr, "File name:"}, c->flikHandle,
                 c->flikFileName);
    ImGui::ColorEdit4("Color", Floats(c->color), 0);
    static constexpr const char* kFillTypes[] = {"None", "HorizontalLeftToRight", "HorizontalRightToLeft",
                                                 "VerticalTopToBottom", "VerticalBottomToTop", "Transition"};
    Combo("Fill Type", c->fillType, kFillTypes);
    Drag("Fill Amount", c->fillAmount, 0.01f, -1.0f, 2.0f);
    Drag("Blur Amount", c->blurAmount, 0.01f, 0.0f, 1.0f);
    ImGui::Checkbox("Preserve Aspect", &c->preserveAspect);
    ImGui::Checkbox("Holo Effect", &c->holoEffect);
    ImGui::Checkbox("Displacement Effect", &c->dispEffect);
    ImGui::Checkbox("Color Effect", &c->colorEffect);
    ImGui::Separator();
    ImGui::TreePop();
}

void InspectSliderComponent(SliderComponent* c) {
    if (!BeginPanel("Slider"))
        return;
    TextureField({"Background File name:", "Browse Backgrounds", kTextureFolder}, c->backgroundHandle,
                 c->backgroundFileName);
    TextureField({"Fill File name:", "Browse Fills", kTextureFolder}, c->fillHandle, c->fillFileName);
    TextureField({"Slider", "Browse Handles", kTextureFolder, nullptr, "Handle File name:"}, c->handleHandle,
                 c->handleFileName);
    TextureField({"Glow Texture", "Browse##Glows", kTextureFolder, nullptr, "File name:"}, c->glowHandle,
                 c->glowFileName);
    TextureField({"Flicker Texture", "Browse##Flickers", kTextureFolder, nullptr, "File name:"}, c->flikHandle,
                 c->flikFileName);
    ImGui::ColorEdit4("Background Color", Floats(c->backgroundColor), 0);
    ImGui::ColorEdit4("Fill Color", Floats(c->fillColor), 0);
    ImGui::ColorEdit4("Handle Color", Floats(c->handleColor), 0);
    Drag("Y Offset", c->yOffset, 0.01f);
    Drag("Fill Amount", c->value, 0.01f, 0.0f, 1.0f);
    Drag("Start Offset", c->startOffset, 0.01f, -1.0f, 1.0f);
    Drag("End Offset", c->endOffset, 0.01f, 0.0f, 2.0f);
    ImGui::Checkbox("Preserve Aspect", &c->preserveAspect);
    ImGui::Checkbox("Holo Effect", &c->holoEffect);
    ImGui::Checkbox("Displacement Effect", &c->dispEffect);
    ImGui::Checkbox("Color Effect", &c->colorEffect);
    ImGui::Checkbox("Fill Behind", &c->fillBehind);
    ImGui::Separator();
    ImGui::TreePop();
}

void InspectUICheckBoxComponent(UICheckBoxComponent* c) {
    if (!BeginPanel("UI CheckBox Component"))
        return;
    TextureField({"Sprite", "Browse Normal Sprite##Sprites1", kCheckBoxTextureFolder, "Normal Sprite Filepath: %s",
                  "File name:"},
                 c->normalSprite, c->normalSpriteFileName);
    // The fill sprite is shown by its stored path, not by its id.
    TextureField({"Fill Sprite", "Browse Fill Sprite##Sprites1", kCheckBoxTextureFolder, "Fill Sprite Filepath: %s",
                  "File name:"},
                 c->fillSprite, c->fillSpriteFileName,
                 c->fillSpriteFileName.empty()
                     ? nullptr
                     : g_ResourceMgr.FindResourceByPath<TextureResource>(c->fillSpriteFileName));
    ImGui::Separator();
    ImGui::TreePop();
}

void InspectSpriteHoverComponent(SpriteHoverComponent* c) {
    if (!BeginPanel("Sprite Hover Component"))
        return;
    TextureField({"Sprite", "Browse Normal Sprite##Sprites1", kTextureFolder, nullptr, "File name:"},
                 c->normal_sprite_handler, c->normal_sprite_filename);
    ImGui::TextUnformatted("");
    TextureField({"Sprite", "Browse On Hover Sprite##Sprites1", kTextureFolder, nullptr, "File name:"},
                 c->onHover_sprite_handler, c->onHover_sprite_filename);
    ImGui::Separator();
    ImGui::TreePop();
}

void InspectChangeSceneButton(ChangeSceneButton* c) {
    if (!BeginPanel("Change Scene Button"))
        return;
    // The ending scene has no entry, so its preview is empty.
    static constexpr const char* kScenes[] = {"QUIT",     "RESTART", "GAME PLAY", "MAIN MENU",    "SETTINGS", "CREDITS",
                                              "HOW TO PLAY", "SCENE DEV", "LOGO",   "CREDITS ROLL", "RETRY"};
    Combo("Change to", c->scene, kScenes);
    Drag("Delay", c->delay, 1.0f);
    ImGui::TreePop();
}

namespace {
constexpr const char* kPages[] = {"MAIN MENU", "SETTINGS", "CREDITS", "PAUSE", "HOWTOPLAY"};
} // namespace

void InspectPageComponent(PageComponent* c) {
    if (!BeginPanel("Page Info"))
        return;
    Combo("Page type", c->page, kPages);
    ImGui::TreePop();
}

void InspectPageChangeButton(PageChangeButton* c) {
    if (!BeginPanel("Page Change Info"))
        return;
    Combo("Change to: ", c->page, kPages);
    ImGui::TreePop();
}

void InspectPopUpMenu(PopUpMenu*) { HeaderOnly("Pop Up Menu"); }
void InspectOpenPopUpButton(OpenPopUpButton*) { HeaderOnly("Open Pop Up Button"); }
void InspectClosePopUpButton(ClosePopUpButton*) { HeaderOnly("Close Pop Up Button"); }

} // namespace editor
