/*
 * Pauses and resumes by setting the time scale, which doubles as the paused state that
 * IsGamePaused reads, and by emitting page and sound events and switching the cursor lock and
 * gameplay input.
 */
#include "game/ui/PauseSystems.h"

#include "components/events/SoundEvents.h"
#include "components/events/UiEvents.h"
#include "core/FrameTimer.h"
#include "core/input/InputSystem.h"

HandlePauseGame::HandlePauseGame() : timer(&GetFrameTimer()), input(&Tarnex::g_InputSystem) {}

void HandlePauseGame::OnPauseGameEvent() {
    timer->SetTimeScale(0.0f);
    Emit<UIShowPageEvent>(page_details::PAUSE);
    Emit<Sound_PauseAll>();
    input->SetCursorLock(false);
    input->SetGameplayActionsBlocked(true);
}

HandleUnpauseGame::HandleUnpauseGame() : timer(&GetFrameTimer()), input(&Tarnex::g_InputSystem) {}

void HandleUnpauseGame::OnUnpauseGameEvent() {
    timer->SetTimeScale(1.0f);
    Emit<Sound_UnPauseAll>();
    // Passing UNKNOWN spares just pages of that type, so the pause page goes too.
    Emit<UIHidPageEvent>(page_details::UNKNOWN);
    input->SetCursorLock(true);
    input->SetGameplayActionsBlocked(false);
}

namespace Tarnex {

// Written as "not above 0", so a negative or NaN scale also counts as paused.
bool IsGamePaused(const FrameTimer& timer) { return !(timer.GetTimeScale() > 0.0f); }

} // namespace Tarnex
