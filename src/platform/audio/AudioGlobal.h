#pragma once

#include "platform/audio/Audio.h"

// The process-wide sound system object. Start-up creates it before any system
// is registered, the sound system initialises and uses it, and shut-down
// releases it after the exit list has run. Null before and after.
extern audio::System* g_AudioSystem;
