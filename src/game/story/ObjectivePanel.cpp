/*
 * Writes objective text to the HUD and maintains the pending and completed objective lists. The
 * two paths are separate: UpdateObjectiveHandlerSystem copies a title and text into the active HUD
 * records, while ObjectiveSystem edits the ObjectiveComponent carried by its event and plays a
 * sound on a change. Neither calls the other, so a list change alone does not alter the panel.
 */
#include "game/story/ObjectivePanel.h"

#include "components/events/SoundEvents.h"
#include "components/story/ObjectiveComponent.h"
#include "components/ui/HudDataComponent.h"
#include "game/ui/UiQuery.h"

#include <filesystem>
#include <iostream>

namespace {

constexpr const char* kNextObjectiveSound = "Resources\\Sounds\\Milestone3\\NextLevel.wav";

} // namespace

void UpdateObjectiveHandlerSystem::ShowObjective(GameplayUIDataComponent& hud, const std::string& title,
                                                 const std::string& text) {
    // The title alone decides: with an empty title the text is dropped and both fields are set to
    // "None".
    if (title.empty()) {
        hud.showObjective = false;
        hud.objectiveTitle = "None";
        hud.objectiveSubtitle = "None";
        std::cout << "OBJECTIVE: now hidden." << std::endl;
        return;
    }
    hud.showObjective = true;
    hud.objectiveTitle = title;
    hud.objectiveSubtitle = text;
    std::cout << "OBJECTIVE: " << title << text << std::endl;
}

void UpdateObjectiveHandlerSystem::OnUpdateObjectiveEvent(std::string title, std::string text) {
    Tarnex::ForEachActive<GameplayUIDataComponent>(
        *world, [&](ecs::EntityId, GameplayUIDataComponent& hud) { ShowObjective(hud, title, text); });
}

void ObjectiveSystem::OnAddObjectiveEvent(AddObjectiveEvent& event) {
    ObjectiveComponent* o = event.Objectives;
    // A null list or an objective already pending returns before the sound, so a repeated event is
    // silent.
    if (o == nullptr || o->HasObjective(event.Objective))
        return;
    o->pendingObjectives.push_back(static_cast<Objectives::obj_t>(event.Objective));
    o->SortObjectives();
    // front() is valid because an element was just added, and it must be read after the sort to
    // give the first in order.
    o->currentObjective = o->pendingObjectives.front();
    Emit<Sound2D_PlayOneShot>(std::filesystem::path(kNextObjectiveSound), SoundType::SFX);
}

void ObjectiveSystem::OnCompleteObjectiveEvent(CompleteObjectiveEvent& event) {
    ObjectiveComponent* o = event.Objectives;
    if (o == nullptr || !o->HasObjective(event.Objective))
        return;
    o->completedObjectives.push_back(static_cast<Objectives::obj_t>(event.Objective));
    o->RemoveObjective(event.Objective);
    o->SortObjectives();
    o->SortCompletedObjectives();
    // Completing the last pending objective leaves the list empty, where front() would be
    // undefined, so NONE becomes current.
    o->currentObjective = o->pendingObjectives.empty() ? Objectives::NONE : o->pendingObjectives.front();
    Emit<Sound2D_PlayOneShot>(std::filesystem::path(kNextObjectiveSound), SoundType::SFX);
}
