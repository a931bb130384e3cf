/*
 * Speaks voice lines one after another with subtitles. The trigger handler puts line ids in the
 * player's _narrationQueue; while the game is active, NarrationSystem counts down the front
 * subtitle and, once none is left, stops the clip, takes the next id, starts its clip and builds
 * its subtitles. The two systems meet in PlayerComponent, and the subtitle queue is the clock that
 * decides when a line is over.
 */
#include "game/story/Narration.h"

#include "audio/SoundSystem.h"
#include "components/events/SoundEvents.h"
#include "components/gameplay/PlayerComponent.h"
#include "components/ui/HudDataComponent.h"
#include "core/FrameTimer.h"
#include "ecs/SystemMgr.h"
#include "game/ui/UiQuery.h"

#include <filesystem>
#include <iostream>

namespace {

// Stops the player's clip and forgets it; with no clip playing nothing is asked.
void StopClip(const ecs::SystemBase& system, PlayerComponent& player) {
    // UpdatePlayerNarration calls this on each frame without subtitles, so the empty path keeps it
    // from sending a stop event each time.
    if (player._currentClipPath.empty())
        return;
    system.Emit<Sound_StopSound>(std::filesystem::path(player._currentClipPath));
    player._currentClipPath.clear();
}

} // namespace

NarrationSystem::NarrationSystem() { LoadNarrationData(); }

void NarrationSystem::LoadNarrationData() {
    std::cout << "Reading narration data..." << std::endl;
    narrationData = story::ReadNarrationScript(narrationFile);
    std::cout << "Narration data read. " << narrationData.memberCount << " entries." << std::endl;
}

float NarrationSystem::ClipLength(const std::string& path) {
    // clipLength, when set, is used in place of the sound system. The caller takes a negative
    // result as a clip that cannot be loaded.
    if (clipLength)
        return clipLength(path);
    SoundSystem* sounds = GetSystem<SoundSystem>();
    return sounds != nullptr ? sounds->GetSoundLength(std::filesystem::path(path)) : -1.0f;
}

void NarrationSystem::Update() {
    if (!IsGameActive())
        return;
    const float dt = static_cast<float>(GetFrameTimer().GetScaledDelta());
    Tarnex::ForEachActive<PlayerComponent>(
        *world, [&](ecs::EntityId, PlayerComponent& player) { UpdatePlayerNarration(player, dt); });
}

void NarrationSystem::UpdatePlayerNarration(PlayerComponent& player, float dt) {
    auto& lines = player._subtitleQueue;
    if (!lines.empty()) {
        // At most one subtitle goes a frame and the overshoot is not carried over, so the next one
        // starts with its full time.
        lines.front().time -= dt;
        if (lines.front().time <= 0.0f)
            lines.pop_front();
    }
    if (lines.empty()) {
        // The last line has gone: so has its clip.
        StopClip(*this, player);
        if (!player._narrationQueue.empty()) {
            const std::string id = player._narrationQueue.front();
            player._narrationQueue.pop_front();
            // An unknown id is dropped without a message, and the next id is tried on the next
            // active frame.
            if (const auto it = narrationData.entries.find(id); it != narrationData.entries.end()) {
                const story::NarrationEntry& entry = it->second;
                float length = 0.0f;
                if (entry.filename) {
                    player._currentClipPath = voiceFolder + *entry.filename;
                    length = ClipLength(player._currentClipPath);
                    // insert reports true only for a path not yet in the set, so a missing clip is
                    // logged once.
                    if (length < 0.0f && m_ReportedMissing.insert(player._currentClipPath).second)
                        std::cout << "Narration: voice clip \"" << player._currentClipPath << "\" of \"" << id
                                  << "\" cannot be loaded; its subtitles are timed by reading speed" << std::endl;
                    Emit<Sound2D_PlayOneShot>(std::filesystem::path(player._currentClipPath), kVoiceLineSoundType);
                }
                lines = story::BuildSubtitles(entry, length);
            }
        }
    }
    // An empty text works as a timed pause: the subtitle is hidden while its time still runs.
    const Subtitle* shown = lines.empty() || lines.front().text.empty() ? nullptr : &lines.front();
    Tarnex::ForEachActive<GameplayUIDataComponent>(*world, [&](ecs::EntityId, GameplayUIDataComponent& hud) {
        hud.showSubtitle = shown != nullptr;
        hud.subtitleString = shown != nullptr ? shown->text : std::string();
    });
}

void NarrationTriggerHandler::OnNarrationTriggerEvent(std::string id, bool interrupt) {
    Tarnex::ForEachActive<PlayerComponent>(*world, [&](ecs::EntityId, PlayerComponent& player) {
        if (interrupt) {
            StopClip(*this, player);
            player._narrationQueue.clear();
            // Without this the new line would wait until the old subtitles had run out.
            player._subtitleQueue.clear();
        }
        player._narrationQueue.push_back(id);
    });
}
