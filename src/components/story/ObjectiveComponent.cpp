/*
 * Moves the player's place through the level script and maps objectives to the type ids of their
 * step components. EndObjective does the main step: it takes the ended and skipped objectives off
 * the pending list, records the ended one and makes the new front current. The sorts order by enum
 * value, so sorting the pending list can change which objective comes next.
 */
#include "components/story/ObjectiveComponent.h"

#include "components/Reflection.h"
#include "components/story/StepComponents.h"

#include <algorithm>

bool ObjectiveComponent::HasObjective(int id) const {
    return std::find(pendingObjectives.begin(), pendingObjectives.end(), id) != pendingObjectives.end();
}

void ObjectiveComponent::RemoveObjective(int id) {
    std::erase(pendingObjectives, id);
}

void ObjectiveComponent::SortObjectives() {
    std::sort(pendingObjectives.begin(), pendingObjectives.end());
}

void ObjectiveComponent::SortCompletedObjectives() {
    std::sort(completedObjectives.begin(), completedObjectives.end());
}

Objectives::obj_t ObjectiveComponent::EndObjective(int ended) {
    auto at = std::find(pendingObjectives.begin(), pendingObjectives.end(), ended);
    // Without this guard an id that is not pending, such as START_OF_LEG_1 with the default lists,
    // would erase the whole list. When FIX_PIPE_2 is ended from those lists, AI_BRIEF and
    // FIX_PIPE_1 are dropped here, FIX_PIPE_2 goes next and FIX_PIPE_3 becomes current.
    if (at != pendingObjectives.end())
        pendingObjectives.erase(pendingObjectives.begin(), at);
    // Removal goes by value because the erase has invalidated `at`; it also takes out later
    // duplicates.
    RemoveObjective(ended);
    // Added even when the id was not pending, so ending it twice records it twice; skipped
    // objectives are not recorded.
    completedObjectives.push_back(static_cast<Objectives::obj_t>(ended));
    currentObjective = pendingObjectives.empty() ? Objectives::NONE : pendingObjectives.front();
    return currentObjective;
}

// NONE and any number without a case give 0, which callers have to tell from a real type id. A new
// objective needs a case here and its text in the registration below.
std::uint64_t Objectives::GetObjectiveComponentId(std::int32_t objective) {
    switch (objective) {
    case START_OF_LEG_1: return ecs::RecordOf<StartOfLeg1Component>().typeId;
    case AI_BRIEF: return ecs::RecordOf<AiBriefComponent>().typeId;
    case FIX_PIPE_1: return ecs::RecordOf<FixPipe1Component>().typeId;
    case FIX_PIPE_2: return ecs::RecordOf<FixPipe2Component>().typeId;
    case FIX_PIPE_3: return ecs::RecordOf<FixPipe3Component>().typeId;
    case FIX_PIPE_4: return ecs::RecordOf<FixPipe4Component>().typeId;
    case CREATE_FUEL_CUBE_FOR_HYPER_DRIVE: return ecs::RecordOf<CreateFuelCubeForHyperDriveComponent>().typeId;
    case END_OF_LEG_1: return ecs::RecordOf<EndOfLeg1Component>().typeId;
    case L2_START: return ecs::RecordOf<L2StartComponent>().typeId;
    case L2_BLACKOUT: return ecs::RecordOf<L2BlackoutComponent>().typeId;
    case L2_INTERLUDE: return ecs::RecordOf<L2InterludeComponent>().typeId;
    case L2_ASTEROID: return ecs::RecordOf<L2AsteroidComponent>().typeId;
    case L2_END: return ecs::RecordOf<L2EndComponent>().typeId;
    case ENDING: return ecs::RecordOf<EndingComponent>().typeId;
    case GAME_OVER: return ecs::RecordOf<GameOverComponent>().typeId;
    case GAME_COMPLETED: return ecs::RecordOf<GameCompletedComponent>().typeId;
    default: return 0;
    }
}

RTTR_REGISTRATION {
    using namespace rttr;
    using namespace Objectives;
    registration::enumeration<obj_t>("Objective Type")(
        value("NONE", NONE), value("START_OF_LEG_1", START_OF_LEG_1), value("AI_BRIEF", AI_BRIEF),
        value("FIX_PIPE_1", FIX_PIPE_1), value("FIX_PIPE_2", FIX_PIPE_2), value("FIX_PIPE_3", FIX_PIPE_3),
        value("FIX_PIPE_4", FIX_PIPE_4), value("CREATE_FUEL_CUBE_FOR_HYPER_DRIVE", CREATE_FUEL_CUBE_FOR_HYPER_DRIVE),
        value("END_OF_LEG_1", END_OF_LEG_1), value("L2_START", L2_START), value("L2_BLACKOUT", L2_BLACKOUT),
        value("L2_INTERLUDE", L2_INTERLUDE), value("L2_ASTEROID", L2_ASTEROID), value("L2_END", L2_END),
        value("ENDING", ENDING), value("GAME_OVER", GAME_OVER), value("GAME_COMPLETED", GAME_COMPLETED));
    registration::class_<ObjectiveComponent>("Objective Component")
        .property("Current Objective", &ObjectiveComponent::currentObjective);
}
