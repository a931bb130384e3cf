#pragma once

#include "components/settings/Settings.h"
#include "components/ui/InteractiveComponents.h"
#include "ecs/Archetype.h"
#include "ecs/ArchetypeMgr.h"

#include <vector>

namespace ecs {
class World;
}

// The settings are written back when the player presses a settings button:
// an active entity with SettingsButtonTag and ButtonComponent whose pressed
// bit is set. Called once per frame step. Several such buttons pressed in one
// frame save the same text several times.
void SaveSettingsOnButtonPress(Tarnex::Settings& settings, ecs::World& world);
void SaveSettingsOnButtonPress(Tarnex::Settings& settings); // on ecs::g_World

// The loop over the matching archetypes: each one's entity list is copied
// first, and inactive entities are skipped.
void SaveSettingsForEachButton(ecs::ArchetypeMgr& archetypes, const std::vector<ecs::Archetype*>& matches,
                               Tarnex::Settings& settings);

// Writes the record to its file when the button's pressed bit is set.
void SaveSettingsIfPressed(Tarnex::Settings& settings, const ButtonComponent& button);
