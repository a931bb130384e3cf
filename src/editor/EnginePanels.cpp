// The inspector panels of the engine's own components.

#include "components/engine/LightComponent.h"
#include "components/engine/MeshComponent.h"
#include "components/engine/OverdrawComponent.h"
#include "components/particles/ParticleSystemComponent.h"
#include "components/physics/CollisionObjectComponent.h"
#include "components/sound/SoundComponent.h"
#include "components/ui/LayoutComponents.h"
#include "core/transform/TransformComponent.h"
#include "ecs/BuiltinComponents.h"
#include "editor/FileFields.h"
#include "editor/InspectorPanels.h"
#include "editor/PanelWidgets.h"
#include "resources/FontResource.h"
#include "resources/Material_Instance.h"
#include "resources/ModelResource.h"
#include "resources/SoundResource.h"
#include "resources/TextureResource.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <filesystem>
#include <initializer_list>
#include <utility>

namespace editor {

namespace {

constexpr const char* kModelFolder = "Resources/Models/";
constexpr const char* kMaterialFolder = "Resources/Materials";
constexpr const char* kTextureFolder = "Resources/Textures/";
constexpr const char* kSoundFolder = "Resources/Sounds/";
constexpr const char* kFontFolder = "Resources/Fonts/";
// Joined to a file name as plain text, so this one must keep its closing slash. The other folders
// are handled as paths, where it makes no difference.
constexpr const char* kFontAtlasFolder = "Resources/FontsAtlas/";

// Sounds longer than this are music.
constexpr unsigned kLongestEffectMs = 45000;

// std::uint64_t is unsigned long on some platforms and unsigned long long on others; the cast
// gives %llu the exact type it reads.
unsigned long long Whole(std::uint64_t id) { return static_cast<unsigned long long>(id); }

// The shared name lets DragGroups reach the right widget by overload, from the type of the field
// alone.
void DragField(const char* label, float& value, float speed) { Drag(label, value, speed); }
void DragField(const char* label, Vector3& value, float speed) { Drag3(label, value, speed); }

// Groups of the particle panel's fields (a value and its random range):
// a drag for each field, a separator after each group.
template <class T>
using ParticleFields = std::initializer_list<std::pair<const char*, T ParticleSystemComponent::*>>;

// T cannot be deduced from nested braces, so callers name it. Each entry pairs a label with a
// pointer to member, and c.*field makes that a reference into the component, so the drag gets the
// field itself and not a copy.
template <class T>
void DragGroups(ParticleSystemComponent& c, float speed, std::initializer_list<ParticleFields<T>> groups) {
    for (const ParticleFields<T>& fields : groups) {
        for (const auto& [label, field] : fields)
            DragField(label, c.*field, speed);
        ImGui::Separator();
    }
}

} // namespace

// Some fields change meaning with the collider type: a plane keeps its normal in Center and its
// distance in Radius, and a cuboid uses DoubleSided as its manual bounds flag. Changing the type
// resets none of them, so a sphere of radius 2 turned into a plane shows a distance of 2.
void InspectCollisionObjectComponent(CollisionObjectComponent* c) {
    // A true result means a tree node is open and needs exactly one TreePop. A closed panel
    // returns before it, since an extra pop would unbalance ImGui's stack. The other panels follow
    // the same pattern.
    if (!BeginPanel("Collision Object"))
        return;
    static constexpr const char* kTypes[] = {"None", "Plane", "Sphere", "Cuboid", "Mesh", "Concave Mesh"};
    Combo("Collider type", c->Type, kTypes);
    ImGui::Separator();
    // The button only raises UpdateBounds; no bounds are computed here. The type's own fields are
    // left out for that one frame and come back on the next.
    const bool recalculate = ImGui::Button("Recalculate Bounds");
    if (recalculate)
        c->UpdateBounds = true;
    if (!recalculate) {
        switch (c->Type) {
        case ColliderType::PLANE:
            Drag3("Normal", c->Center, 0.05f);
            Drag("Distance", c->Radius, 0.05f);
            ImGui::Checkbox("DoubleSided", &c->DoubleSided);
            break;
        case ColliderType::SPHERE:
            Drag3("Center", c->Center, 0.05f);
            Drag("Radius", c->Radius, 0.05f);
            break;
        case ColliderType::CUBOID: {
            // In the frame that unticks the box, DoubleSided is already false but toggled is true,
            // so Min, Max and the reset button stay for that frame and go on the next.
            const bool toggled = ImGui::Checkbox("Manual Overwrite", &c->DoubleSided);
            if (c->DoubleSided || toggled) {
                Drag3("Min", c->Bounds.mMin, 0.05f);
                Drag3("Max", c->Bounds.mMax, 0.05f);
                if (ImGui::Button("Reset Cuboid")) {
                    // Both lists are emptied together, so neither is left holding data for the old
                    // box.
                    c->Cuboid.clear();
                    c->RotatedCuboid.clear();
                }
            }
            break;
        }
        case ColliderType::MESH:
            if (ImGui::Button("Reset Mesh"))
                c->Vertices.clear();
            break;
        case ColliderType::CONCAVEMESH:
            if (ImGui::Button("Reset Mesh")) {
                c->Vertices.clear();
                c->Triangles.clear();
            }
            break;
        default:
            break;
        }
    }
    ImGui::Separator();
    ImGui::Checkbox("Is trigger", &c->IsTrigger);
    ImGui::Checkbox("Is static", &c->IsStatic);
    ImGui::Checkbox("DebugDraw", &c->DebugDraw);
    ImGui::Separator();
    ImGui::TreePop();
}

void InspectLightComponent(LightComponent* c) {
    if (!BeginPanel("Light"))
        return;
    static constexpr const char* kTypes[] = {"Directional", "Point", "Spot", "Rect"};
    Combo("Type", c->LightType, kTypes);
    ImGui::ColorEdit3("Color", Floats(c->Color), 0);
    Drag("Intensity", c->Intensity, 0.01f);
    // Fields that do not apply to the type are hidden but not cleared, so switching from Spot to
    // Point and back finds the same angles.
    if (c->LightType != LightType::Directional)
        Drag("Range", c->Range, 0.01f);
    if (c->LightType == LightType::Spot) {
        Drag("Inner Angle", c->InnerAngle, 0.01f);
        Drag("Outer Angle", c->OuterAngle, 0.01f);
    }
    if (c->LightType == LightType::Rect) {
        Drag("Rect Width", c->RectWidth, 0.01f);
        Drag("Rect Height", c->RectHeight, 0.01f);
    }
    ImGui::Checkbox("Active", &c->Active);
    ImGui::Separator();
    ImGui::TreePop();
}

void InspectMeshComponent(MeshComponent* c) {
    if (!BeginPanel("Mesh"))
        return;
    // A pick sets the id and the path together, and a cancelled or failed one touches neither, so
    // no pick can leave them naming different files.
    FileField<ModelResource>({"Model Filename:", "Browse##Mesh", kModelFolder, "Model Filepath: %s"}, c->MeshID,
                             &c->mesh_file);
    ImGui::Separator();
    ImGui::Checkbox("Active", &c->Active);
    ImGui::Checkbox("Cast shadows", &c->CastShadows);
    ImGui::Checkbox("Receive shadows", &c->ReceiveShadows);
    ImGui::Separator();
    ImGui::ColorPicker4("Color", Floats(c->color), 0);
    ImGui::Separator();
    // ImGui shows only the text before ## but builds the widget's id from the whole label, so the
    // two Browse buttons of this panel need different endings.
    FileField<Material_Instance>({"Material Filename:", "Browse##Material", kMaterialFolder, "Material Filepath: %s"},
                                 c->Material_id, &c->material_file);
    ImGui::Separator();
    ImGui::TreePop();
}

void InspectParticleSystemComponent(ParticleSystemComponent* c) {
    if (!BeginPanel("ParticleSystemComponent"))
        return;
    ImGui::Checkbox("active", &c->active);
    static constexpr const char* kModes[] = {"BILBOARD", "MESH"};
    Combo("renderMode", c->renderMode, kModes);
    // The mode is tested as a number: 0 offers the sprite, 1 the model and its material, and
    // another value offers neither. Fields that are hidden keep what they hold.
    if (c->renderMode == 0) {
        FileField<TextureResource>({"TextureResource:", "Browse##ParticleSpriteID", kTextureFolder}, c->SpriteID,
                                   nullptr);
    } else if (c->renderMode == 1) {
        FileField<ModelResource>({"Model Filename:", "Browse##ParticleMesh", kModelFolder, "Model Filepath: %s"},
                                 c->MeshID, &c->mesh_file);
        FileField<Material_Instance>(
            {"Material Filename:", "Browse##ParticleMaterial", kMaterialFolder, "Material Filepath: %s"},
            c->MaterialID, &c->material_file);
        ImGui::Separator();
    }
    Drag3("SizeOfParticles", c->SizeOfParticles, 0.05f);
    Drag("SizeOfParticlesMin", c->SizeOfParticlesMin, 1.0f);
    Drag("SizeOfParticlesMax", c->SizeOfParticlesMax, 1.0f);
    Drag3("EndingSize", c->EndingSize, 0.05f);
    ImGui::Separator();
    ImGui::ColorEdit4("MinParticleColor", Floats(c->MinParticleColor), 0);
    ImGui::ColorEdit4("MaxParticleColor", Floats(c->MaxParticleColor), 0);
    ImGui::Separator();
    static constexpr const char* kShapes[] = {"Null", "Cone", "Sphere"};
    Combo("shape", c->shape, kShapes);
    Drag("shapeRadius", c->shapeRadius, 0.05f);
    ImGui::Separator();
    Drag("startAlpha", c->startAlpha, 0.05f, 0.0f, 1.0f);
    Drag("middleAlpha", c->middleAlpha, 0.05f, 0.0f, 1.0f);
    Drag("endAlpha", c->endAlpha, 0.05f, 0.0f, 1.0f);
    ImGui::Separator();
    using P = ParticleSystemComponent;
    // Each inner list is one block on screen, closed by a separator: four velocity fields, three
    // for the offset, three for the rotation. A float field cannot join these lists and belongs in
    // the next call.
    DragGroups<Vector3>(*c, 0.05f,
                        {{{"Velocity", &P::velocity},
                          {"Min_velocityRandomLimit", &P::Min_velocityRandomLimit},
                          {"Max_velocityRandomLimit", &P::Max_velocityRandomLimit},
                          {"EndingVelocity", &P::EndingVel}},
                         {{"Offset Position", &P::Offset},
                          {"Min_OffsetRandomLimit", &P::Min_OffsetRandomLimit},
                          {"Max_OffsetRandomLimit", &P::Max_OffsetRandomLimit}},
                         {{"ParticleRotation", &P::ParticleRotation},
                          {"MinParticleRotation", &P::MinParticleRotation},
                          {"MaxParticleRotation", &P::MaxParticleRotation}}});
    // These take a speed of 1.0 where the vectors above take 0.05, and DragGroups has one speed
    // per call.
    DragGroups<float>(*c, 1.0f,
                      {{{"lifetime##particle", &P::lifetime},
                        {"Minlifetime##particle", &P::Minlifetime},
                        {"Maxlifetime##particle", &P::Maxlifetime}},
                       {{"emissionPerMinute", &P::emissionPerMinute},
                        {"MinEmissionPerMinute", &P::MinEmissionPerMinute},
                        {"MaxEmissionPerMinute", &P::MaxEmissionPerMinute}}});
    ImGui::Checkbox("gravity", &c->gravity);
    Drag("gravityMass", c->gravityMass, 1.0f);
    ImGui::Separator();
    Drag("delay", c->delay, 1.0f);
    ImGui::Separator();
    ImGui::Checkbox("burst", &c->burst);
    Drag("burstAmount", c->burstAmount, 1.0f);
    ImGui::Separator();
    ImGui::TreePop();
}

namespace {

// After a pick: sounds longer than 45 s play as music, the others as effects.
void ClassifyPickedSound(SoundComponent& c) {
    // A zero id is not looked up. If there is no loaded sound or its length cannot be read,
    // SoundType stays as it was.
    const SoundResource* sound = c.SoundID.IsZero() ? nullptr : g_ResourceMgr.FindResource<SoundResource>(c.SoundID);
    unsigned lengthMs = 0;
    if (sound == nullptr || sound->GetSound() == nullptr ||
        sound->GetSound()->GetLength(&lengthMs, audio::TimeUnit::Ms) != audio::Result::Ok)
        return;
    // The limit itself still counts as an effect: 45000 ms gives SFX and 45001 ms gives Music.
    c.SoundType = lengthMs > kLongestEffectMs ? SoundType::Music : SoundType::SFX;
}

void DrawSoundSettings(SoundComponent& c) {
    // Classifying happens only on a successful pick, so a type chosen by hand in the combo below
    // stands until another sound is picked. Coming before the combo, it lets the new type show in
    // the same frame.
    if (FileField<SoundResource>({"Sound Filename:", "Browse##Sound", kSoundFolder}, c.SoundID, nullptr))
        ClassifyPickedSound(c);
    ImGui::Separator();
    static constexpr const char* kTypes[] = {"SFX", "BGM"};
    Combo("SoundType", c.SoundType, kTypes);
    ImGui::Separator();
    ImGui::Checkbox("3D", &c.Is3D);
    ImGui::Separator();
    // ImGui reads both limits through untyped pointers as 32-bit unsigned values, so they must be
    // variables of that type and not literals. Dragging to the right raises the number and so
    // makes the sound less important.
    const std::uint32_t leastPriority = 256;
    const std::uint32_t mostPriority = 0;
    ImGui::SliderScalar("Priority", ImGuiDataType_U32, &c.Priority, &mostPriority, &leastPriority, "%u");
    ImGui::SameLine();
    DrawHelpMarker("0 = most important\n256 = least important\nDefault = 128");
    ImGui::SliderFloat("SoundVolume", &c.SoundVolume, 0.0f, 1.0f, "%.3f");
    ImGui::SliderFloat("Pitch", &c.Pitch, 0.0f, 10.0f, "%.1f");
    ImGui::SameLine();
    DrawHelpMarker("0.5 = half pitch\n2.0 = double pitch\nDefault = 1.0");
    ImGui::SliderFloat("Pan", &c.Pan, -1.0f, 1.0f, "%.3f");
    ImGui::SameLine();
    DrawHelpMarker("-1.0 = Full Left\n1.0 = Full Right\nDefault = 0");
    ImGui::Separator();
    // Each test reads the flags just before its checkbox.
    ImGui::BeginDisabled(c.PlayOneShot || c.IsSoundPlaying);
    // Loop and Play OneShot exclude each other, and Play OnAwake locks both. For a sound with Loop
    // and Play OnAwake together, Loop has to be ticked first, because it is greyed out once the
    // other is on.
    ImGui::Checkbox("Loop", &c.Loop);
    ImGui::EndDisabled();
    ImGui::Checkbox("Pause Sound", &c.IsSoundPaused);
    ImGui::Checkbox("Mute Sound", &c.IsSoundMuted);
    ImGui::BeginDisabled(c.PlayOneShot);
    // Ticking this greys out Play OneShot at once, as that is drawn later, but Loop only from the
    // next frame.
    ImGui::Checkbox("Play OnAwake", &c.IsSoundPlaying);
    ImGui::EndDisabled();
    ImGui::BeginDisabled(c.IsSoundPlaying || c.Loop);
    ImGui::Checkbox("Play OneShot", &c.PlayOneShot);
    ImGui::EndDisabled();
    ImGui::Separator();
}

void Draw3DSoundSettings(SoundComponent& c) {
    const std::uint32_t noDoppler = 0;
    const std::uint32_t mostDoppler = 5;
    ImGui::SliderScalar("Doppler Level", ImGuiDataType_U32, &c.DopplerLevel, &noDoppler, &mostDoppler, "%u");
    ImGui::SameLine();
    DrawHelpMarker("0 = No doppler\n1 = Normal doppler\n5 = max. Default = 1");
    // The component keeps the spread in degrees.
    ImGui::SliderFloat("Spread", &c.Spread, 0.0f, 360.0f, "%.0f deg");
    ImGui::SameLine();
    DrawHelpMarker("0 = Stereo Sound Mono\n90 = Left & Right part sound = 45\n180 Left & Right part sound = 90\n360 = "
                   "Left & Right part sound = 180 -> sound playing behind you when its suppose to be in front of you");
    ImGui::Separator();
    static constexpr const char* kRollOffs[] = {"Logarithmic", "Linear"};
    Combo("Volume RollOff", c.RollOffMode, kRollOffs);
    ImGui::SameLine();
    DrawHelpMarker("Logarithmic = The sound is loud when you are close to the audio source, but when you get away "
                   "from the object it decreases significantly fast\nLinear = The further away from the audio source "
                   "you go, the less you can hear it.");
    ImGui::Separator();
    Input("Min Distance", c.MinDistance);
    Input("Max Distance", c.MaxDistance);
}

} // namespace

// Draws up to two panels, each with its own TreePop. Is3D is read after the first has run, so
// ticking 3D there brings up the second in the same frame.
void InspectSoundComponent(SoundComponent* c) {
    if (BeginPanel("Sound")) {
        DrawSoundSettings(*c);
        ImGui::TreePop();
    }
    // Shown for a 3-D sound even while the node above is closed.
    if (c->Is3D && BeginPanel("3D Sound Settings")) {
        Draw3DSoundSettings(*c);
        ImGui::TreePop();
    }
}

void InspectTextComponent(TextComponent* c) {
    if (!BeginPanel("Text"))
        return;
    // A picked font names its atlas: "Resources/FontsAtlas/" + the font's stem + ".json".
    if (DrawFileFieldLines({"Font Type:", "Browse##Font", kFontFolder, "Font Filepath: %s"},
                           FindLoaded<FontResource>(c->fontHandle), &c->fontFile)) {
        // FileField does not fit here, because the picked file is not the one that is loaded: it
        // only supplies a name. Picking Resources/Fonts/ui/title.ttf loads
        // Resources/FontsAtlas/title.json; the subfolder is dropped along with the extension.
        if (const std::optional<std::string> font = BrowseForFile(kFontFolder)) {
            const std::string atlas = kFontAtlasFolder + std::filesystem::path(*font).stem().string() + ".json";
            if (const std::optional<PickedResource> picked = LoadPickedResource<FontResource>(atlas)) {
                // Reached only once the atlas has loaded, so a failed load keeps the old font.
                // fontFile receives the atlas path, not that of the picked font.
                c->fontHandle = picked->id;
                c->fontFile = picked->path;
                c->textChanged = true;
            }
        }
    }
    ImGui::Separator();
    ImGui::ColorPicker3("Font Color", Floats(c->color), 0);
    Drag("Font Size", c->scale, 0.1f);
    Drag("Line Spacing", c->lineSpacing, 0.1f);
    ImGui::Separator();
    if (ImGui::InputTextMultiline("Text ", &c->text))
        c->textChanged = true; // measured again before it is drawn
    ImGui::Separator();
    ImGui::TreePop();
}

void InspectTransformComponent(TransformComponent* c) {
    if (!BeginPanel("Transform"))
        return;
    // The drags work on copies so that a change goes through SetPosition or SetScale, and only
    // when the value really differs.
    Vector3 position = c->Position;
    Vector3 scale = c->Scale;
    Drag3("Position", position, 0.05f);
    // The tests below ask about the last widget drawn, so nothing may be drawn between this drag
    // and them. Angles are not unique for a rotation: 190 degrees could come back from the
    // quaternion as -170, and the number would jump under the user's hand if it were converted
    // during the drag.
    Drag3("Rotation", c->EulerAngles, 1.0f);
    // The angles follow the rotation except while they are being dragged.
    if (!ImGui::IsItemActive())
        c->EulerAngles = Quaternion::ToEulerAngles(c->Rotation);
    else if (ImGui::IsItemEdited())
        c->SetRotation(Quaternion::FromEulerAngles(c->EulerAngles));
    Drag3("Scale", scale, 0.05f);
    if (position != c->Position)
        c->SetPosition(position);
    if (scale != c->Scale)
        c->SetScale(scale);
    ImGui::Separator();
    ImGui::TreePop();
}

void InspectChildrenComponent(ChildrenComponent* c) {
    if (!BeginPanel("Children"))
        return;
    if (c->m_ChildrenID.empty())
        ImGui::TextUnformatted("NO CHILDREN");
    for (const std::uint64_t child : c->m_ChildrenID)
        ImGui::Text("CHILD ID: %llu", Whole(child));
    ImGui::TreePop();
}

void InspectEntityC(EntityC* c) {
    if (!BeginPanel("EntityID"))
        return;
    ImGui::Text("ID: %llu", Whole(c->m_EntityID));
    ImGui::TreePop();
}

// The pointer is not read and so has no name; that the entity carries the tag is all there is to
// show.
void InspectGlobalTag(GlobalTag*) {
    if (!BeginPanel("Global Entity"))
        return;
    ImGui::TextUnformatted("Entity is a Global Entity");
    ImGui::TreePop();
}

void InspectParentComponent(ParentComponent* c) {
    if (!BeginPanel("Parent"))
        return;
    ImGui::Text("PARENT ID: %llu", Whole(c->m_ParentID));
    ImGui::TreePop();
}

void InspectPrefabInstance(PrefabInstance* c) {
    if (!BeginPanel("PrefabInstance"))
        return;
    // The name is an argument and not the format, so a percent sign in it is printed as it stands.
    ImGui::Text("Prefab Filename: %s", c->prefab_file.c_str());
    ImGui::TreePop();
}

void InspectPrefabError(PrefabError* c) {
    if (!BeginPanel("Prefab Error"))
        return;
    ImGui::TextColored(ImVec4(1.0f, 0.0f, 0.0f, 1.0f), "INVALID PREFAB FILE: %s", c->path.c_str());
    ImGui::TreePop();
}

void InspectOverdrawComponent(OverdrawComponent* c) {
    if (!BeginPanel("Overdraw"))
        return;
    ImGui::ColorEdit4("Overdraw Color", Floats(c->overdrawColor), 0);
    ImGui::TreePop();
}

} // namespace editor
