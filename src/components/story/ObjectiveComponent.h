#pragma once

#include "components/ComponentRecord.h"
#include "components/story/Objectives.h"

#include <vector>

// The player's place in the level script: the objective in progress, those
// still to come (in the order they will be taken up) and those left behind (in
// the order they were left). Only the current objective is carried by files;
// the lists always start as below.
struct ObjectiveComponent {
    Objectives::obj_t currentObjective = Objectives::START_OF_LEG_1;
    std::vector<Objectives::obj_t> pendingObjectives{
        Objectives::AI_BRIEF,     Objectives::FIX_PIPE_1,   Objectives::FIX_PIPE_2,
        Objectives::FIX_PIPE_3,   Objectives::FIX_PIPE_4,   Objectives::CREATE_FUEL_CUBE_FOR_HYPER_DRIVE,
        Objectives::END_OF_LEG_1, Objectives::L2_START,     Objectives::L2_BLACKOUT,
        Objectives::L2_INTERLUDE, Objectives::L2_ASTEROID,  Objectives::L2_END,
        Objectives::GAME_COMPLETED};
    std::vector<Objectives::obj_t> completedObjectives;

    // `id` is among the pending objectives.
    bool HasObjective(int id) const;
    // Removes every occurrence of `id` from the pending objectives, keeping the order of the rest.
    void RemoveObjective(int id);
    void SortObjectives();
    void SortCompletedObjectives();

    // Ends `ended` and takes up the next objective, which becomes current and
    // is returned (NONE when nothing is pending). The objectives pending ahead
    // of `ended` were skipped (a file chose a later starting objective): they
    // are dropped with it, so the journey goes on after `ended` instead of
    // going back to the first objective. With the default lists the ended
    // objective is always first, so this is the plain "remove, complete, take
    // the first pending" step.
    Objectives::obj_t EndObjective(int ended);
};

VEL_COMPONENT(ObjectiveComponent, ecs::ComponentKind::Data, 0x4F9F84EE93C6BFAFull, "Objective Component",
              components::InspectorForm::Own);
