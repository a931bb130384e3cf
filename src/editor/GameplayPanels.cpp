// The inspector panels of the gameplay and level-script components.

#include "components/gameplay/DoorComponents.h"
#include "components/gameplay/PuzzleComponents.h"
#include "components/gameplay/RepairComponents.h"
#include "components/gameplay/ResourceCubeComponents.h"
#include "components/gameplay/ShipComponents.h"
#include "components/story/ObjectiveComponent.h"
#include "components/tags/Tags.h"
#include "components/ui/AnimationComponents.h"
#include "core/FrameTimer.h"
#include "editor/FileFields.h"
#include "editor/InspectorPanels.h"
#include "editor/PanelWidgets.h"
#include "resources/Material_Instance.h"
#include "resources/ModelResource.h"

#include <imgui.h>

#include <algorithm>

namespace editor {

namespace {

constexpr const char* kModelFolder = "Resources/Models/";
constexpr const char* kMaterialFolder = "Resources/Materials";

// Joins the line of the widget drawn just before, so it has to be called straight after that
// widget. Right after BeginPanel it lands on the panel's header line.
void MarkerAfter(const char* text) {
    ImGui::SameLine();
    DrawHelpMarker(text);
}

// The component keeps an id but no path, hence the nullptr and the missing path line.
void LightMaterialField(QEL::_GUID& id) {
    FileField<Material_Instance>({"lighted Material Filename:", "Browse##Light Material", kMaterialFolder}, id,
                                 nullptr);
}

// The two picks are independent: choosing a model leaves the material id alone, and a cancelled or
// failed pick changes neither.
void BrokenLookFields(QEL::_GUID& meshId, QEL::_GUID& materialId) {
    FileField<ModelResource>({"Broken State Model Filename:", "Browse##BrokenMesh", kModelFolder}, meshId, nullptr);
    FileField<Material_Instance>({"Broken State Material Filename:", "Browse##BrokenMat", kMaterialFolder},
                                 materialId, nullptr);
}

const char* PlayerLookingText(bool looking) { return looking ? "Player Looking: True" : "Player Looking: False"; }

} // namespace

void InspectCubeOutputLight(CubeOutputLight* c) {
    if (!BeginPanel("Cube Output Light"))
        return;
    static constexpr const char* kTypes[] = {"Light", "Texture"};
    Combo("Button Type", c->Type, kTypes);
    // Switching back to Light hides the field but keeps LightMaterialID, so a later return to
    // Texture finds the same material.
    if (c->Type == CubeOutputLight::Texture)
        LightMaterialField(c->LightMaterialID);
    ImGui::Separator();
    ImGui::TreePop();
}

void InspectLightPuzzleComponent(LightPuzzleComponent* c) {
    if (!BeginPanel("Light Puzzle"))
        return;
    static constexpr const char* kTypes[] = {"Light", "Lever"};
    Combo("Button Type", c->Type, kTypes);
    // Lever and Light use separate fields of one component. Changing the type clears nothing, so
    // the values of the hidden type stay stored.
    if (c->Type == LightPuzzleComponent::Lever) {
        Drag3("StartRotation", c->StartPosition, 0.05f);
        Drag3("EndRotation", c->EndPosition, 0.05f);
        // ImGui takes limits of 0 and 0 as no limits, so negative numbers can be set too.
        ImGui::DragInt("lever Number", &c->LeverNumber, 1.0f, 0, 0, "%d");
    } else if (c->Type == LightPuzzleComponent::Light) {
        LightMaterialField(c->LightMaterialID);
    }
    ImGui::Separator();
    ImGui::TreePop();
}

void InspectGaugePuzzleComponent(GaugePuzzleComponent* c) {
    if (!BeginPanel("Gauge Puzzle"))
        return;
    static constexpr const char* kTypes[] = {"Hotspot", "Needle"};
    Combo("Button Type", c->Type, kTypes);
    ImGui::Separator();
    ImGui::TreePop();
}

void InspectFixObjAnimationComponent(FixObjAnimationComponent* c) {
    if (!BeginPanel("Fix Obj Animation"))
        return;
    MarkerAfter("Animataion starts from transform and swings down by given difference amount");
    Drag3("Position Difference", c->pos_difference, 0.05f);
    Drag3("Rotation Difference", c->rot_difference, 1.0f);
    // isActive is only reported; this panel has no control that changes it.
    ImGui::TextUnformatted(c->isActive ? "IsActive: True" : "IsActive: False");
    ImGui::Separator();
    ImGui::TreePop();
}

void InspectFixableMachineComponent(FixableMachineComponent* c) {
    if (!BeginPanel("Fixable Machine"))
        return;
    MarkerAfter("Requires Mesh Component for Machine's Original State");
    ImGui::TextUnformatted(c->broken ? "Object State: Broken" : "Object State: Normal");
    ImGui::TextUnformatted(PlayerLookingText(c->_isPlayerLooking));
    ImGui::Separator();
    static constexpr const char* kMachines[] = {"Ion Convertor"};
    // The list has a single name so far, and the combo edits Type. Nothing here compares machines
    // with each other, so keeping identifiers unique is left to the person who edits them.
    Combo("Machine identifier", c->Type, kMachines);
    MarkerAfter("Each Machine Needs Its Own Identifier, No Repeats");
    ImGui::Separator();
    BrokenLookFields(c->BrokenMeshID, c->BrokenMatID);
    ImGui::Separator();
    ImGui::TreePop();
}

void InspectFixableObjComponent(FixableObjComponent* c) {
    if (!BeginPanel("Fixable Object"))
        return;
    MarkerAfter("Requires Mesh Component for Object's Original State");
    // The remaining time has a line only while the object is broken.
    if (c->broken) {
        ImGui::TextUnformatted("Object State: Broken");
        ImGui::Text("Remaining Fix Time: %f", static_cast<double>(c->_remainingFixTime));
    } else {
        ImGui::TextUnformatted("Object State: Normal");
    }
    ImGui::TextUnformatted(PlayerLookingText(c->_isPlayerLooking));
    ImGui::Separator();
    Drag("Fix Time (sec)", c->fix_time, 0.5f, 0.0f, 0.0f, "%.1f");
    // The drag is given 0 and 0 as its limits, so the lower bound is set here, as for the two
    // values below. It applies in each frame the panel is open, not only after an edit: a stored
    // fix time of 0 becomes 0.1 as soon as the panel is shown.
    c->fix_time = std::max(c->fix_time, 0.1f);
    Drag("Damage Ship (per sec)", c->dmg_per_sec, 0.5f, 0.0f, 0.0f, "%.1f");
    c->dmg_per_sec = std::max(c->dmg_per_sec, 1.0f);
    Drag("Heal Ship (per obj)", c->heal_per_obj, 0.5f, 0.0f, 0.0f, "%.1f");
    c->heal_per_obj = std::max(c->heal_per_obj, 1.0f);
    ImGui::Separator();
    BrokenLookFields(c->BrokenMeshID, c->BrokenMatID);
    ImGui::Separator();
    ImGui::TreePop();
}

void InspectDoorwayComponent(DoorwayComponent* c) {
    if (!BeginPanel("DoorwayComponent"))
        return;
    static constexpr const char* kBehaviours[] = {"StayOpen", "StayClosed", "ProximityOpen", "BatteryOpen"};
    Combo("Default behaviour", c->defaultBehaviour, kBehaviours);
    ImGui::Indent();
    // Uses the same list of names as the default behaviour, so a new name in kBehaviours appears
    // in both combos.
    Combo("Blackout behaviour", c->blackoutBehaviour, kBehaviours);
    ImGui::Unindent();
    Input("Movement time", c->movementTime);
    Input("Proximity distance", c->proximityDistance);
    ImGui::Separator();
    ImGui::TreePop();
}

void InspectDoorwayLeafComponent(DoorwayLeafComponent* c) {
    if (!BeginPanel("DoorwayLeafComponent"))
        return;
    ImGui::InputFloat3("Door open pos", Floats(c->openedPos), "%.3f", 0);
    ImGui::InputFloat3("Door closed pos", Floats(c->closedPos), "%.3f", 0);
    ImGui::Separator();
    ImGui::TreePop();
}

void InspectBlinkTransitionComponent(BlinkTransitionComponent* c) {
    if (!BeginPanel(" Blink Transition"))
        return;
    ImGui::Text("Remaining %llu times to blink", static_cast<unsigned long long>(c->TimesToBlink));
    ImGui::TreePop();
}

void InspectResCubeMachineComponent(ResCubeMachineComponent* c) {
    if (!BeginPanel("ResCubeMachine"))
        return;
    ImGui::TextDisabled("Inputs");
    ImGui::Indent();
    for (ResCubeMachineComponent::MachineInput& input : c->inputs) {
        // Each row repeats the same labels, so the row's address is pushed to keep the widget ids
        // apart; without it, editing one row would clash with the others. Each push needs the
        // PopID at the end of the row.
        ImGui::PushID(&input);
        Combo("Cube type", input.cubeType, kCubeTypeEntries);
        Input("Cube value", input.value);
        ImGui::Checkbox("Delete if depleted", &input.deleteIfDepleted);
        ImGui::NewLine();
        ImGui::PopID();
    }
    // The list changes only after the loop over it has ended, because push_back may move the
    // elements and leave the loop's reference dangling. The new row is drawn from the next frame.
    if (ImGui::Button("Add input"))
        c->inputs.push_back(ResCubeMachineComponent::MachineInput{ResourseCubeComponent::Default, 1.0f, false, false});
    ImGui::SameLine();
    // The button is drawn even for an empty list; the second test keeps pop_back from running on
    // it, which would be undefined.
    if (ImGui::Button("Remove last") && !c->inputs.empty())
        c->inputs.pop_back();
    ImGui::Unindent();

    ImGui::TextDisabled("Output");
    ImGui::Indent();
    // These labels match those of the input rows, but the rows had an id pushed, so the widgets
    // stay distinct.
    Combo("Cube type", c->outputCubeType, kCubeTypeEntries);
    Input("Cube value", c->outputCubeValue);
    // The buttons step by 1, or by 100 while Ctrl is held.
    ImGui::InputInt("Quantity", &c->outputCubeQuantity, 1, 100);
    ImGui::NewLine();
    ImGui::Unindent();

    ImGui::TextDisabled("Machine properties");
    ImGui::Indent();
    Input("Run time", c->runningTime);
    ImGui::NewLine();
    ImGui::Unindent();

    ImGui::TextDisabled("Run-time properties");
    ImGui::Indent();
    // The underscore fields can be seen and changed only while the game is active; otherwise a
    // single line of text takes their place.
    if (IsGameActive()) {
        ImGui::Checkbox("Requirements fulfilled", &c->_requirementsFulfilled);
        ImGui::Checkbox("Running", &c->_isRunning);
        ImGui::Text("Progress: %.3f", static_cast<double>(c->_progress));
    } else {
        ImGui::TextDisabled("Only visible when simulation is running");
    }
    ImGui::NewLine();
    ImGui::Unindent();
    ImGui::Separator();
    ImGui::TreePop();
}

void InspectResourseCubeComponent(ResourseCubeComponent* c) {
    if (!BeginPanel("ResourseCubeComponent"))
        return;
    Combo("Cube type", c->Type, kCubeTypeEntries);
    Input("Cube value", c->Value);
    ImGui::Separator();
    ImGui::TreePop();
}

void InspectGameEventsComponent(GameEventsComponent* c) {
    if (!BeginPanel("Game Events Component"))
        return;
    static constexpr const char* kEventTypes[] = {"ASTEROID_FIELD", "BLACKOUT"};
    ImGui::TextDisabled("Events");
    ImGui::Indent();
    for (GameEventsComponent::GameEvent& event : c->events) {
        // As with the machine inputs, the address keeps rows with equal labels apart, and adding
        // or removing waits until the loop is done.
        ImGui::PushID(&event);
        Combo("Event type", event.eventType, kEventTypes);
        ImGui::SliderFloat("Event intensity", &event.eventIntensity, 0.0f, 10.0f, "%.3f");
        Input("Start progress", event.startProgress);
        Input("End progress", event.endProgress);
        ImGui::NewLine();
        ImGui::PopID();
    }
    if (ImGui::Button("+ Add"))
        c->events.push_back(GameEventsComponent::GameEvent{GameEventsComponent::ASTEROID_FIELD, 1.0f, 0.25f, 0.5f});
    ImGui::SameLine();
    if (ImGui::Button("- Remove last") && !c->events.empty())
        c->events.pop_back();
    ImGui::Unindent();
    // currentEvent is used as an index into the type names, not into the events list. -1 means
    // none, 0 and 1 give ASTEROID_FIELD and BLACKOUT, and other values must not reach the
    // two-entry array. A third event type needs both a name in kEventTypes and a wider test here.
    const char* current = c->currentEvent == -1                              ? "No current event"
                        : c->currentEvent == 0 || c->currentEvent == 1 ? kEventTypes[c->currentEvent]
                                                                         : "Invalid event";
    ImGui::TextDisabled("Current event: %s", current);
    ImGui::TreePop();
}

void InspectObjectiveComponent(ObjectiveComponent* c) {
    if (!BeginPanel("Objective Component"))
        return;
    static constexpr const char* kObjectives[] = {
        "NONE",        "START_OF_LEG_1", "AI_BRIEF",     "FIX_PIPE1",   "FIX_PIPE2", "FIX_PIPE3",
        "FIX_PIPE4",   "CREATE_FUEL_CUBE_FOR_HYPER_DRIVE", "END_OF_LEG_1", "L2_START", "L2_BLACKOUT",
        "L2_INTERLUDE", "L2_ASTEROID",   "L2_END",       "ENDING",      "GAME_OVER", "GAME_COMPLETED"};
    // The combo works on currentObjective itself, so choosing an entry changes the component's
    // objective at once.
    Combo("Objective Type", c->currentObjective, kObjectives);
    ImGui::TreePop();
}

// There are no fields to edit, so the pointer goes unused, and this function has no TreePop of its
// own to call.
void InspectIntensityInterpolationComponents(IntensityInterpolationComponents*) {
    HeaderOnly("Intensity Interpolation Components");
}

void InspectSpaceshipTag(SpaceshipTag*) { HeaderOnly("Spaceship Tag"); }

} // namespace editor
