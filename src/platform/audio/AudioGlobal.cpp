/*
 * Defines the process-wide sound system pointer, which starts out null.
 */
#include "platform/audio/AudioGlobal.h"

audio::System* g_AudioSystem = nullptr;
