#pragma once

// Internal to the platform layer: SDL's video and event subsystems are
// started on first use and stopped at process exit.
namespace platform::detail {

// Starts SDL video and events once; false (with one console line) when SDL
// cannot start.
bool EnsureVideo();

// Whether EnsureVideo has run.
bool VideoStarted();

} // namespace platform::detail
