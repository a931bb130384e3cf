/*
 * Turns a result code into a fixed English text by using the code as an index into a table.
 */
#include "platform/audio/Audio.h"

#include <array>

namespace audio {

namespace {

// The order must match the values of Result. A missing last entry would still compile and leave a
// null pointer.
constexpr std::array<const char*, static_cast<std::size_t>(Result::Count)> kTexts = {
    "No errors.",
    "File not found.",
    "The file could not be read or is damaged.",
    "The file's format is not supported.",
    "The handle refers to a channel or object that no longer exists.",
    "The channel was taken over to play a more important sound.",
    "No free channel could be found.",
    "An argument is missing or out of range.",
    "A value passed in is not a finite number.",
    "The sound system has not been initialised.",
    "The sound system is already initialised.",
    "The operation is not supported by this object or output mode.",
    "Not enough memory.",
    "The output device failed.",
};

} // namespace

// Codes below zero or past the table, Result::Count among them, get the fallback text, so the
// pointer comes from a string literal either way.
const char* ErrorString(Result result) {
    const auto code = static_cast<std::int32_t>(result);
    if (code < 0 || code >= static_cast<std::int32_t>(kTexts.size())) {
        return "Unknown error.";
    }
    return kTexts[static_cast<std::size_t>(code)];
}

} // namespace audio
