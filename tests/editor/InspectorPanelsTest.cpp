// The hand-written inspector panels: what each shows for a given component,
// the fields their buttons and clamps change, and how the records reach them.

#include "components/engine/LightComponent.h"
#include "components/engine/MeshComponent.h"
#include "components/engine/TimerComponent.h"
#include "components/gameplay/DoorComponents.h"
#include "components/gameplay/PuzzleComponents.h"
#include "components/gameplay/RepairComponents.h"
#include "components/gameplay/ResourceCubeComponents.h"
#include "components/gameplay/ShipComponents.h"
#include "components/particles/ParticleSystemComponent.h"
#include "components/physics/CollisionObjectComponent.h"
#include "components/sound/SoundComponent.h"
#include "components/story/ObjectiveComponent.h"
#include "components/tags/Tags.h"
#include "components/ui/AnimationComponents.h"
#include "components/ui/ChangeSceneButton.h"
#include "components/ui/InteractiveComponents.h"
#include "components/ui/LayoutComponents.h"
#include "core/FrameTimer.h"
#include "core/transform/TransformComponent.h"
#include "ecs/BuiltinComponents.h"
#include "editor/HeadlessImGui.h"
#include "editor/InspectorPanels.h"
#include "resources/ResourceMgr.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using testing::HasSubstr;
using testing::Not;

namespace {

// Needs 41 bits, so a panel that narrowed an id to 32 bits would print 5 instead of 1099511627781.
// The children row pairs it with a real id of 5, where such a cut would show the same number
// twice.
constexpr std::uint64_t kWideId = (std::uint64_t{1} << 40) + 5; // 1099511627781

// One panel drawn over one component set-up.
struct ShownRow {
    // Names the row in failure messages, since all rows share the same two expectations.
    const char* what;
    std::function<void()> draw; // draws the panel over its own component
    // Texts that must each occur somewhere in the frame's log. They are matched as case-sensitive
    // substrings, in no particular order, and the entries of hides must not occur at all.
    std::vector<std::string> shows;
    std::vector<std::string> hides;
};

// Turns an inspect function and an optional set-up into a callback that takes no arguments.
// Callers name T explicitly because it cannot be deduced from a lambda passed for setUp; with T
// given, the lambda simply converts to the std::function.
template <class T>
std::function<void()> Panel(void (*inspect)(T*), std::function<void(T&)> setUp = {}) {
    // Shared ownership keeps the component alive for as long as a copy of the callback exists.
    // std::function needs a copyable callable, and the initializer list copies the rows, so a
    // unique_ptr capture would not compile.
    auto component = std::make_shared<T>();
    // The default setUp is an empty std::function, and calling one throws std::bad_function_call.
    if (setUp)
        setUp(*component);
    // The pointer is captured by value because the local one ends with this function. Drawing the
    // same callback twice would reuse the same component, including any change the first draw made
    // to it.
    return [inspect, component] { inspect(component.get()); };
}

// Sets the game-active flag for one scope and puts the earlier value back at its end, so a row
// that pauses or runs the game does not affect the rows and tests after it.
struct GameActiveScope {
    // The initializer reads the old flag before the body overwrites it; saving it after the call
    // would make the destructor restore the new value.
    explicit GameActiveScope(bool active) : before(IsGameActive()) { SetGameActive(active); }
    ~GameActiveScope() { SetGameActive(before); }
    bool before;
};

// Table-driven: each row draws one panel in one frame, then its log is searched for the row's
// texts. Rows for the same panel differ in the field that selects what is shown, so their hides
// lists check that the other variants' fields stay out.
TEST(InspectorPanelsTest, EachPanelShowsWhatItsComponentCallsFor) {
    using namespace editor;
    // The setUp functions run while this list is built, but the panels are drawn only in the loop
    // below. The anchor value 20 lies outside the sixteen presets, numbered 0 to 15, so that row
    // covers the fallback labels.
    const std::vector<ShownRow> rows{
        {"directional light", Panel<LightComponent>(&InspectLightComponent, [](auto& c) { c.LightType = LightType::Directional; }),
         {"Light", "Type", "Directional", "Intensity", "Active"}, {"Range", "Inner Angle", "Rect Width"}},
        {"point light", Panel<LightComponent>(&InspectLightComponent, [](auto& c) { c.LightType = LightType::Point; }),
         {"Range"}, {"Inner Angle", "Rect Width"}},
        {"spot light", Panel<LightComponent>(&InspectLightComponent, [](auto& c) { c.LightType = LightType::Spot; }),
         {"Range", "Inner Angle", "Outer Angle"}, {"Rect Width"}},
        {"rect light", Panel<LightComponent>(&InspectLightComponent, [](auto& c) { c.LightType = LightType::Rect; }),
         {"Range", "Rect Width", "Rect Height"}, {"Inner Angle"}},
        {"stretch-stretch element", Panel<UIComponent>(&InspectUIComponent, [](auto& c) { c.Anchor = AnchorPresets::StretchStretch; }),
         {"StretchStretch", "Left/Top", "Right/Bottom", "Pivot", "Depth"}, {"PosX/PosY"}},
        {"middle-centre element", Panel<UIComponent>(&InspectUIComponent),
         {"MiddleCenter", "PosX/PosY", "SizeX/SizeY"}, {"Left/Top"}},
        {"stretch-left element", Panel<UIComponent>(&InspectUIComponent, [](auto& c) { c.Anchor = AnchorPresets::StretchLeft; }),
         {"PosX/Top", "SizeX/Bottom"}, {}},
        {"middle-stretch element", Panel<UIComponent>(&InspectUIComponent, [](auto& c) { c.Anchor = AnchorPresets::MiddleStretch; }),
         {"Left/PosY", "Right/SizeY"}, {}},
        {"element with an unknown anchor", Panel<UIComponent>(&InspectUIComponent, [](auto& c) { c.Anchor = static_cast<AnchorPresets>(20); }),
         {"PosX/Y", "Right/Bottom"}, {"MiddleCenter"}},
        {"cuboid without manual bounds", Panel<CollisionObjectComponent>(&InspectCollisionObjectComponent, [](auto& c) { c.Type = ColliderType::CUBOID; }),
         {"Cuboid", "Manual Overwrite", "Is trigger", "Is static", "DebugDraw"}, {"Reset Cuboid", "Min", "Max"}},
        {"cuboid with manual bounds", Panel<CollisionObjectComponent>(&InspectCollisionObjectComponent, [](auto& c) {
             // For a cuboid, DoubleSided is the field that switches manual bounds on. The plane
             // row shows the same field under its own name, so a change to its meaning affects
             // both shapes.
             c.Type = ColliderType::CUBOID;
             c.DoubleSided = true;
         }),
         {"Min", "Max", "Reset Cuboid"}, {}},
        {"plane", Panel<CollisionObjectComponent>(&InspectCollisionObjectComponent, [](auto& c) { c.Type = ColliderType::PLANE; }),
         {"Normal", "Distance", "DoubleSided"}, {"Radius"}},
        {"2-D sound", Panel<SoundComponent>(&InspectSoundComponent),
         {"Sound Filename:", "None", "SoundType", "SFX", "Priority", "Loop", "Play OnAwake", "Play OneShot"}, {"3D Sound Settings"}},
        {"3-D sound", Panel<SoundComponent>(&InspectSoundComponent, [](auto& c) { c.Is3D = true; }),
         {"3D Sound Settings", "Doppler Level", "Spread", "Volume RollOff", "Min Distance", "Max Distance"}, {}},
        {"billboard particles", Panel<ParticleSystemComponent>(&InspectParticleSystemComponent),
         {"TextureResource:", "Velocity", "Min_velocityRandomLimit", "EndingVelocity", "Offset Position",
          "MaxParticleRotation", "Maxlifetime", "MaxEmissionPerMinute", "burstAmount"}, {"Model Filename:"}},
        {"mesh with a path and no loaded model", Panel<MeshComponent>(&InspectMeshComponent, [](auto& c) { c.mesh_file = "Resources/Models/Crate.fbx"; }),
         {"Model Filename:", "(?)", "None", "Model Filepath: Resources/Models/Crate.fbx", "Browse", "Material Filename:"}, {}},
        {"machine while the game is paused", [] {
             // The scope object lives until the lambda returns, so the flag is still false while
             // the panel reads it. The machine is made inside the lambda too, which is why these
             // two rows do not use Panel.
             GameActiveScope paused(false);
             ResCubeMachineComponent machine;
             InspectResCubeMachineComponent(&machine);
         },
         {"Inputs", "Add input", "Remove last", "Output", "Quantity", "Run time", "Only visible when simulation is running"},
         {"Progress:", "Running"}},
        {"machine while the game runs", [] {
             GameActiveScope running(true);
             ResCubeMachineComponent machine;
             // Progress is printed with three decimals, so 0.25 must appear as 0.250.
             machine._progress = 0.25f;
             InspectResCubeMachineComponent(&machine);
         },
         {"Requirements fulfilled", "Running", "Progress: 0.250"}, {"Only visible when simulation is running"}},
        {"game events with an invalid current event", Panel<GameEventsComponent>(&InspectGameEventsComponent, [](auto& c) { c.currentEvent = 5; }),
         {"Events", "+ Add", "- Remove last", "Current event: Invalid event"}, {}},
        {"game events with none current", Panel<GameEventsComponent>(&InspectGameEventsComponent),
         {"Current event: No current event"}, {}},
        {"game events during a blackout", Panel<GameEventsComponent>(&InspectGameEventsComponent, [](auto& c) { c.currentEvent = 1; }),
         {"Current event: BLACKOUT"}, {}},
        {"blink with three left", Panel<BlinkTransitionComponent>(&InspectBlinkTransitionComponent, [](auto& c) { c.TimesToBlink = 3; }),
         {"Blink Transition", "Remaining 3 times to blink"}, {}},
        {"entity with a wide id", Panel<EntityC>(&InspectEntityC, [](auto& c) { c.m_EntityID = kWideId; }),
         {"EntityID", "ID: 1099511627781"}, {}},
        {"parent with a wide id", Panel<ParentComponent>(&InspectParentComponent, [](auto& c) { c.m_ParentID = kWideId; }),
         {"PARENT ID: 1099511627781"}, {}},
        {"no children", Panel<ChildrenComponent>(&InspectChildrenComponent), {"Children", "NO CHILDREN"}, {"CHILD ID"}},
        {"two children", Panel<ChildrenComponent>(&InspectChildrenComponent, [](auto& c) { c.m_ChildrenID = {5, kWideId}; }),
         {"CHILD ID: 5", "CHILD ID: 1099511627781"}, {"NO CHILDREN"}},
        {"global entity", Panel<GlobalTag>(&InspectGlobalTag), {"Global Entity", "Entity is a Global Entity"}, {}},
        {"prefab error", Panel<PrefabError>(&InspectPrefabError, [](auto& c) { c.path = "Resources/Prefabs/Gone.prefab"; }),
         {"INVALID PREFAB FILE: Resources/Prefabs/Gone.prefab"}, {}},
        {"broken pipe", Panel<FixableObjComponent>(&InspectFixableObjComponent, [](auto& c) {
             // The broken flag selects the state text: Broken must appear and Normal must not.
             c.broken = true;
             // This time is printed with six decimals, so 1.5 appears as 1.500000, unlike the
             // three decimals of the machine's progress.
             c._remainingFixTime = 1.5f;
         }),
         {"Object State: Broken", "Remaining Fix Time: 1.500000", "Player Looking: False", "Fix Time (sec)",
          "Broken State Model Filename:", "Broken State Material Filename:"}, {"Object State: Normal"}},
        // A combo logs its shown entry in braces before its label.
        {"light-type output light", Panel<CubeOutputLight>(&InspectCubeOutputLight),
         {"Cube Output Light", "{ Light } Button Type"}, {"lighted Material Filename:", "Texture"}},
        {"texture-type output light", Panel<CubeOutputLight>(&InspectCubeOutputLight, [](auto& c) { c.Type = CubeOutputLight::Texture; }),
         {"{ Texture } Button Type", "lighted Material Filename:"}, {"{ Light }"}},
        {"lever", Panel<LightPuzzleComponent>(&InspectLightPuzzleComponent, [](auto& c) { c.Type = LightPuzzleComponent::Lever; }),
         {"StartRotation", "EndRotation", "lever Number"}, {"lighted Material Filename:"}},
        {"objective", Panel<ObjectiveComponent>(&InspectObjectiveComponent), {"Objective Type", "START_OF_LEG_1"}, {}},
        {"button to the ending scene", Panel<ChangeSceneButton>(&InspectChangeSceneButton, [](auto& c) { c.scene = Tarnex::SceneManager::Ending; }),
         {"Change to", "Delay"}, {"QUIT", "RETRY", "LOGO"}},
        {"button to the main menu", Panel<ChangeSceneButton>(&InspectChangeSceneButton, [](auto& c) { c.scene = Tarnex::SceneManager::MainMenu; }),
         {"MAIN MENU"}, {}},
        {"page with no entry", Panel<PageComponent>(&InspectPageComponent), {"Page Info", "Page type"}, {"MAIN MENU"}},
        {"check box", Panel<UICheckBoxComponent>(&InspectUICheckBoxComponent, [](auto& c) { c.fillSpriteFileName = "Resources/Textures/UI/Tick.png"; }),
         {"Sprite File name: None", "Normal Sprite Filepath:", "Fill Sprite File name: None",
          "Fill Sprite Filepath: Resources/Textures/UI/Tick.png", "Browse Fill Sprite"}, {}},
        {"slider", Panel<SliderComponent>(&InspectSliderComponent),
         {"Background File name: None", "Slider Handle File name: None", "Fill Behind"}, {}},
        {"header-only spaceship", Panel<SpaceshipTag>(&InspectSpaceshipTag), {"Spaceship Tag"}, {}},
        {"header-only pop-up", Panel<PopUpMenu>(&InspectPopUpMenu), {"Pop Up Menu"}, {}},
    };
    // One headless context serves all the rows. The hides checks depend on Frame returning the
    // text of its own frame alone, because most rows would otherwise find labels left by earlier
    // ones.
    editortest::HeadlessImGui imgui;
    for (const ShownRow& row : rows) {
        const std::string shown = imgui.Frame(row.draw);
        // EXPECT rather than ASSERT lets the remaining texts and rows be checked after a mismatch,
        // so one run reports every difference.
        for (const std::string& text : row.shows)
            EXPECT_THAT(shown, HasSubstr(text)) << row.what;
        for (const std::string& text : row.hides)
            EXPECT_THAT(shown, Not(HasSubstr(text))) << row.what;
    }
}

// Presses buttons by id instead of by mouse: IdIn computes the id, Activate queues it, and the
// next Frame draws the panel, which sees its button pressed and edits the component. The last
// block uses no input at all, because its clamps act on drawing alone.
TEST(InspectorPanelsTest, ButtonsAndClampsChangeTheirFields) {
    editortest::HeadlessImGui imgui;

    ResCubeMachineComponent machine;
    // The id is hashed from the enclosing scope and the label, so both strings must match the
    // panel exactly. Renaming either there makes the activation hit nothing, and the size check
    // below then fails.
    const ImGuiID addInput = imgui.IdIn({"ResCubeMachine"}, "Add input");
    const ImGuiID removeInput = imgui.IdIn({"ResCubeMachine"}, "Remove last");
    // Removal is tried first, while the list is still empty. Calling pop_back on an empty vector
    // is undefined behaviour, so the panel has to check for entries before it removes one.
    imgui.Activate(removeInput);
    imgui.Frame([&] { editor::InspectResCubeMachineComponent(&machine); });
    EXPECT_TRUE(machine.inputs.empty()) << "removing from no inputs does nothing";
    imgui.Activate(addInput);
    imgui.Frame([&] { editor::InspectResCubeMachineComponent(&machine); });
    // ASSERT stops the test here if nothing was added, because the following lines index element
    // 0. A size of exactly 1 also shows that one press adds one entry.
    ASSERT_EQ(machine.inputs.size(), 1u);
    // These three checks fix the starting values of a new input: the Default cube type, an amount
    // of 1 and no deletion on depletion.
    EXPECT_EQ(machine.inputs[0].cubeType, ResourseCubeComponent::Default);
    EXPECT_EQ(machine.inputs[0].value, 1.0f);
    EXPECT_FALSE(machine.inputs[0].deleteIfDepleted);

    GameEventsComponent events;
    imgui.Activate(imgui.IdIn({"Game Events Component"}, "+ Add"));
    imgui.Frame([&] { editor::InspectGameEventsComponent(&events); });
    // As with the machine's inputs, the size must be established before events[0] is read.
    ASSERT_EQ(events.events.size(), 1u);
    EXPECT_EQ(events.events[0].eventType, GameEventsComponent::ASTEROID_FIELD);
    EXPECT_EQ(events.events[0].eventIntensity, 1.0f);
    // A new event spans the progress from 0.25 to 0.5, so its start already lies before its end
    // without any editing.
    EXPECT_EQ(events.events[0].startProgress, 0.25f);
    EXPECT_EQ(events.events[0].endProgress, 0.5f);

    // A sphere is used because its panel has a Radius field, whose absence or presence tells
    // whether the shape's own fields were drawn.
    CollisionObjectComponent sphere;
    sphere.Type = ColliderType::SPHERE;
    imgui.Activate(imgui.IdIn({"Collision Object"}, "Recalculate Bounds"));
    // The log of the pressing frame is kept because this one press has two effects to check:
    // UpdateBounds is set, and the shape's fields are left out of that same frame.
    const std::string pressed = imgui.Frame([&] { editor::InspectCollisionObjectComponent(&sphere); });
    EXPECT_TRUE(sphere.UpdateBounds);
    EXPECT_THAT(pressed, Not(HasSubstr("Radius"))) << "the shape's fields wait one frame";
    // No activation is queued for this second frame, so the panel draws normally and Radius is
    // back. Nothing here clears UpdateBounds; the fields return because the button is no longer
    // pressed.
    EXPECT_THAT(imgui.Frame([&] { editor::InspectCollisionObjectComponent(&sphere); }), HasSubstr("Radius"));

    FixableObjComponent pipe;
    // All three values start below their minimums: 0.01 under 0.1, 0 under 1 and -5 under 1. Each
    // is raised to its minimum, so a negative value is neither kept nor turned positive by
    // dropping its sign.
    pipe.fix_time = 0.01f;
    pipe.dmg_per_sec = 0.0f;
    pipe.heal_per_obj = -5.0f;
    // Merely drawing this panel writes to the component, since no widget is activated here.
    // Opening it on a component with smaller values therefore changes them.
    imgui.Frame([&] { editor::InspectFixableObjComponent(&pipe); });
    EXPECT_EQ(pipe.fix_time, 0.1f);
    EXPECT_EQ(pipe.dmg_per_sec, 1.0f);
    EXPECT_EQ(pipe.heal_per_obj, 1.0f);
}

// Each row sets at most one flag, then clicks the checkbox of another. Loop, PlayOneShot and
// IsSoundPlaying exclude one another, so a checkbox takes the click only while the flags that
// exclude it are off.
TEST(InspectorPanelsTest, SoundFlagsThatExcludeEachOtherDisableTheirCheckboxes) {
    editortest::HeadlessImGui imgui;
    struct Row {
        const char* what;
        const char* checkbox;
        std::function<void(SoundComponent&)> setUp;
        // Reads the field behind the checkbox. For Play OnAwake that field is IsSoundPlaying, not
        // one named after the label.
        std::function<bool(const SoundComponent&)> ticked;
        // One value serves both expectations: an enabled checkbox is hoverable and ends up ticked,
        // a disabled one is neither. This works because the clicked flag is off before the click
        // in all the rows.
        bool takesTheClick;
    };
    const std::vector<Row> rows{
        {"loop alone", "Loop", [](SoundComponent&) {}, [](const SoundComponent& c) { return c.Loop; }, true},
        {"loop beside a one-shot", "Loop", [](SoundComponent& c) { c.PlayOneShot = true; },
         [](const SoundComponent& c) { return c.Loop; }, false},
        {"loop beside play-on-awake", "Loop", [](SoundComponent& c) { c.IsSoundPlaying = true; },
         [](const SoundComponent& c) { return c.Loop; }, false},
        {"one-shot beside a loop", "Play OneShot", [](SoundComponent& c) { c.Loop = true; },
         [](const SoundComponent& c) { return c.PlayOneShot; }, false},
        {"one-shot beside play-on-awake", "Play OneShot", [](SoundComponent& c) { c.IsSoundPlaying = true; },
         [](const SoundComponent& c) { return c.PlayOneShot; }, false},
        {"play-on-awake beside a one-shot", "Play OnAwake", [](SoundComponent& c) { c.PlayOneShot = true; },
         [](const SoundComponent& c) { return c.IsSoundPlaying; }, false},
        {"play-on-awake alone", "Play OnAwake", [](SoundComponent&) {},
         [](const SoundComponent& c) { return c.IsSoundPlaying; }, true},
    };
    for (const Row& row : rows) {
        // A fresh component per row keeps a flag set or ticked by one row from disabling the
        // checkbox of the next.
        SoundComponent sound;
        row.setUp(sound);
        const auto draw = [&] { editor::InspectSoundComponent(&sound); };
        // Find is given the draw callback because a widget has a position only once it has been
        // laid out. The panel is then clicked with the mouse at that spot, so the click passes
        // through the hover test that a disabled widget fails.
        const std::optional<editortest::HeadlessImGui::Spot> spot = imgui.Find(imgui.IdIn({"Sound"}, row.checkbox), draw);
        // The spot is dereferenced next, so a checkbox that was not found has to end the test.
        ASSERT_TRUE(spot.has_value()) << row.what;
        EXPECT_EQ(spot->hoverable, row.takesTheClick) << row.what;
        imgui.Click(spot->position, draw);
        // For a loop beside a one-shot, the spot is not hoverable and the click leaves Loop false;
        // for a loop alone, it is hoverable and Loop becomes true.
        EXPECT_EQ(row.ticked(sound), row.takesTheClick) << row.what;
    }
}

// The rotation is stored as a quaternion but edited as angles, so the panel converts between the
// two. This test opens the field in one frame and types in the next, to separate merely having it
// active from editing it.
TEST(InspectorPanelsTest, TheTransformsRotationChangesOnlyInFramesThatEditTheAngles) {
    editortest::HeadlessImGui imgui;
    TransformComponent transform;
    // Cleared by hand so that a later true can only come from the panel.
    transform.Dirty = false;
    ImGuiID pitch = 0;
    // This frame draws no widget; it only rebuilds the panel's id stack to compute the field's id.
    // The innermost scope is the integer 0, which ImGui hashes differently from the text "0", so
    // the string scopes given to IdIn elsewhere would not match.
    imgui.Frame([&] {
        ImGui::PushID("Transform");
        ImGui::PushID("Rotation");
        ImGui::PushID(0);
        // GetID hashes on top of the current stack, so it must run before the pops, and each push
        // needs its own pop before the frame ends.
        pitch = ImGui::GetID("");
        ImGui::PopID();
        ImGui::PopID();
        ImGui::PopID();
    });
    // Opens the numeric field as a text box in the next frame; Type then supplies the text for the
    // frame after that. Typing before the box is open would have no field to go to.
    imgui.ActivateAsText(pitch);
    imgui.Frame([&] { editor::InspectTransformComponent(&transform); });
    EXPECT_EQ(transform.Rotation, Quaternion());
    EXPECT_FALSE(transform.Dirty) << "an open field is no edit";
    imgui.Type("90");
    imgui.Frame([&] { editor::InspectTransformComponent(&transform); });
    // The expected rotation goes through SetRotation as well, so anything the setter does to a
    // quaternion is part of the comparison.
    TransformComponent expected;
    expected.SetRotation(Quaternion::FromEulerAngles(Vector3(90.0f, 0.0f, 0.0f)));
    EXPECT_EQ(transform.Rotation, expected.Rotation);
    EXPECT_TRUE(transform.Dirty);
    // Angles recovered from a quaternion can be a different triple for the same rotation. Writing
    // those back during typing would change the text under the user's cursor.
    EXPECT_EQ(transform.EulerAngles, Vector3(90.0f, 0.0f, 0.0f)) << "kept as typed while the field is active";
}

// Guards against a panel that converts its rotation to angles and writes it back on every draw,
// which would alter the component through rounding alone.
TEST(InspectorPanelsTest, DrawingWithoutInputChangesNoRotationPositionOrScale) {
    editortest::HeadlessImGui imgui;
    UIComponent element;
    element.rotation = Quaternion::FromEulerAngles(Vector3(10.0f, 20.0f, 33.0f));
    element.Vector = Vector4(1.1f, 2.2f, 3.3f, 4.4f);
    // Copied after the set-up and before the first draw, so the later comparison is with the
    // stored quaternion and not with a second conversion from angles.
    const Quaternion rotation = element.rotation;

    TransformComponent transform;
    transform.SetRotation(Quaternion::FromEulerAngles(Vector3(15.0f, 25.0f, 35.0f)));
    // SetRotation above may mark the transform as changed, so the flag is reset before the frames
    // whose effect is being measured.
    transform.Dirty = false;
    const Quaternion transformRotation = transform.Rotation;

    // Thirty frames let a tiny error per frame add up to a visible difference. Both panels share
    // each frame, so their ids must not disturb one another either.
    for (int frame = 0; frame < 30; ++frame) {
        imgui.Frame([&] {
            editor::InspectUIComponent(&element);
            editor::InspectTransformComponent(&transform);
        });
    }
    EXPECT_EQ(element.rotation, rotation) << "no drift from converting back and forth";
    EXPECT_EQ(element.Vector, Vector4(1.1f, 2.2f, 3.3f, 4.4f));
    EXPECT_EQ(transform.Rotation, transformRotation);
    EXPECT_FALSE(transform.Dirty);
    // The expected angles are computed from the quaternion instead of written as 15, 25 and 35,
    // because the round trip need not return exactly those numbers.
    EXPECT_EQ(transform.EulerAngles, Quaternion::ToEulerAngles(transformRotation)) << "the angles follow the rotation";
}

// Calls the panels through the component records, by type, instead of naming the inspect functions
// as the tests above do.
TEST(InspectorPanelsTest, RecordsReachTheGenericAndTheHandWrittenPanels) {
    // Must come before the first use of a record's inspect, since this call is what connects the
    // panels to the records.
    editor::InstallInspectorPanels();
    editortest::HeadlessImGui imgui;
    LightComponent light;
    TimerComponent timer;
    MapTag tag;
    Prefab prefab;
    // Three records draw in one frame, so the checks below search one combined log. Directional
    // comes from a default LightComponent and shows that its type field was drawn, not just a
    // header.
    const std::string shown = imgui.Frame([&] {
        ecs::RecordOf<LightComponent>().inspect(&light);
        ecs::RecordOf<TimerComponent>().inspect(&timer);
        ecs::RecordOf<MapTag>().inspect(&tag);
    });
    EXPECT_THAT(shown, HasSubstr("Light"));
    EXPECT_THAT(shown, HasSubstr("Directional"));
    EXPECT_THAT(shown, HasSubstr("Timer"));
    EXPECT_THAT(shown, HasSubstr("Fixed DT"));
    EXPECT_THAT(shown, HasSubstr("MapTag"));
    // The record of Prefab still needs a callable inspect, but the frame's log must be completely
    // empty: not even a header is drawn.
    EXPECT_TRUE(imgui.Frame([&] { ecs::RecordOf<Prefab>().inspect(&prefab); }).empty());
}

} // namespace

namespace {

// Links the anchor presets to files on disk: each icon needs a record in the resource database,
// and the compiled file that the record names has to exist.
TEST(EditorIconsTest, EveryAnchorPresetHasACompiledIcon) {
    ResourceMgr records;
    // Keeps whatever the database prints out of the test output. The capture must be ended by
    // GetCapturedStdout, whose result is dropped here, because googletest allows only one stdout
    // capture at a time.
    testing::internal::CaptureStdout();
    records.InitResourceDatabase();
    testing::internal::GetCapturedStdout();
    for (int preset = 0; preset < 16; ++preset) {
        // The number in the file name is the preset's value, so preset 3 looks up anchor3.png.
        // Reordering the presets would pair them with the wrong icons without failing this test.
        const std::string icon = "Resources\\Textures\\EditorIcons\\anchor" + std::to_string(preset) + ".png";
        const std::optional<std::string> compiled = records.ResolveCompiledPath(icon);
        // Ends the test at the first icon without a record, because the optional is dereferenced
        // on the next line.
        ASSERT_TRUE(compiled.has_value()) << icon;
        // A record can outlive its file, so the path itself is checked; a directory of that name
        // would not pass.
        EXPECT_TRUE(std::filesystem::is_regular_file(*compiled)) << *compiled;
    }
}

} // namespace
