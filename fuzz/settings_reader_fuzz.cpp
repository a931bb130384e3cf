// Feeds arbitrary bytes, parsed as JSON, to the settings reader. Whatever it
// reads must keep every value in the range its menu control offers (gamma
// 1..3, the others 0..1), write back as a well-formed settings object, and read back from
// that text to the very same record.
#include "components/json/JsonReader.h"
#include "components/settings/Settings.h"

#include <rapidjson/document.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

void Check(bool ok, const char* what) {
    if (!ok) {
        std::cerr << "settings reader: " << what << std::endl;
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::cerr.setstate(std::ios::failbit); // the reader's lines about refused values
    const std::string text(reinterpret_cast<const char*>(data), size);
    rapidjson::Document document;
    ParseJsonText(text, "fuzz input", document);
    Tarnex::Settings settings("unused.json");
    settings.LoadFromJson(document);
    std::cerr.clear();

    const float values[] = {settings.GetAmbientLight(), settings.GetExposure(),      settings.GetGamma(),
                            settings.GetSFXVolume(),    settings.GetNarrationVolume(), settings.GetBGMVolume(),
                            settings.GetMasterVolume(), settings.GetThumbSensitivity()};
    if (text.find('\0') != std::string::npos)
        Check(settings.ToJsonText() == Tarnex::Settings("unused.json").ToJsonText(), "a text with a NUL was read");
    for (float v : values)
        Check(std::isfinite(v), "a value is not finite");
    Check(settings.GetGamma() >= 1.0f && settings.GetGamma() <= 3.0f, "gamma lies outside 1..3");
    for (float v : {settings.GetAmbientLight(), settings.GetExposure(), settings.GetSFXVolume(),
                    settings.GetNarrationVolume(), settings.GetBGMVolume(), settings.GetMasterVolume(),
                    settings.GetThumbSensitivity()})
        Check(v >= 0.0f && v <= 1.0f, "a value lies outside 0..1");

    const std::string written = settings.ToJsonText();
    rapidjson::Document back;
    back.Parse(written.c_str());
    Check(!back.HasParseError() && back.IsObject(), "the written text is no JSON object");
    Tarnex::Settings reread("unused.json");
    reread.LoadFromJson(back);
    Check(reread.ToJsonText() == written, "the written text does not read back to the same record");
    return 0;
}
