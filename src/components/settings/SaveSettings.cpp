/*
 * Polls the settings buttons and saves the settings when one is pressed: a query finds the
 * archetypes that hold both the tag and the button component, the loop goes through their active
 * entities, and each button's pressed bit decides whether the file is written.
 */
#include "components/settings/SaveSettings.h"

#include "components/tags/Tags.h"
#include "ecs/EntityMgr.h"
#include "ecs/World.h"

void SaveSettingsIfPressed(Tarnex::Settings& settings, const ButtonComponent& button) {
    if (!button.IsPressed())
        return;
    settings.SaveToFile();
}

void SaveSettingsForEachButton(ecs::ArchetypeMgr& archetypes, const std::vector<ecs::Archetype*>& matches,
                               Tarnex::Settings& settings) {
    for (ecs::Archetype* archetype : matches) {
        const std::vector<ecs::EntityId> ids = archetype->entities;
        for (const ecs::EntityId id : ids) {
            // The id comes from a copied list, so the record is looked up afresh: row and
            // archetype are the entity's current ones, not its position in the copy.
            const ecs::Entity* record = archetypes.entityMgr->GetEntity(id);
            if (record == nullptr || !record->active || record->archetype == nullptr)
                continue;
            if (const ButtonComponent* button = record->archetype->componentArray.Get<ButtonComponent>(record->row))
                SaveSettingsIfPressed(settings, *button);
        }
    }
}

void SaveSettingsOnButtonPress(Tarnex::Settings& settings, ecs::World& world) {
    ecs::QueryFilter filter;
    filter.required = ecs::SignatureOf<SettingsButtonTag, ButtonComponent>();
    SaveSettingsForEachButton(*world.archetypeMgr, world.archetypeMgr->Query(filter), settings);
}

void SaveSettingsOnButtonPress(Tarnex::Settings& settings) { SaveSettingsOnButtonPress(settings, ecs::g_World); }
