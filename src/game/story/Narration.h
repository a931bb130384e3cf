#pragma once

#include "components/events/StoryEvents.h"
#include "components/sound/SoundComponent.h"
#include "ecs/System.h"
#include "game/story/NarrationData.h"

#include <functional>
#include <set>
#include <string>

struct PlayerComponent;

// The sound group of the ship AI's voice lines: the narration volume applies.
inline constexpr SoundType kVoiceLineSoundType = SoundType::NARRATION;

// Plays the queued voice lines of every player one after another: starts a
// clip, builds its subtitle list, counts the lines down (scaled time, only
// while the game is active) and shows the current one on the HUD.
struct NarrationSystem : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("NarrationSystem"), "NarrationSystem");

    // Reads the narration file (LoadNarrationData).
    NarrationSystem();

    void Update();

    // Prints "Reading narration data...", reads the file, prints the entry count.
    void LoadNarrationData();
    void UpdatePlayerNarration(PlayerComponent& player, float dt);

    const std::string voiceFolder = "Resources\\Sounds\\Voice lines\\";
    const std::string narrationFile = "Resources\\Sounds\\narration.json";
    story::NarrationScript narrationData;

    // Seconds of the clip at a path, -1 when it cannot be loaded. By default
    // the sound system's answer (-1 without a sound system); tests set it.
    std::function<float(const std::string&)> clipLength;

private:
    float ClipLength(const std::string& path);
    std::set<std::string> m_ReportedMissing; // clips already reported as missing
};

// Queues a voice line for every player; with the interrupt flag set the line
// in progress is stopped and everything queued is dropped first.
struct NarrationTriggerHandler : ecs::SystemBase {
    ECS_SYSTEM_RECORD(ecs::SystemKind::EventHandler, ecs::HashTypeName("NarrationTriggerHandler"),
                      "NarrationTriggerHandler");
    using Trigger = NarrationTriggerEvent;
    void OnNarrationTriggerEvent(std::string id, bool interrupt);
    static constexpr auto Handler = &NarrationTriggerHandler::OnNarrationTriggerEvent;
};
