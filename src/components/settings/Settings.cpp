/*
 * Keeps the settings record within its ranges and carries it between memory and a JSON file. Float
 * values from the setters and from the file both pass through Store, which refuses or clamps them;
 * LoadFromJson adds the console lines. Saving goes the other way: Write lays out the reflected
 * properties, and SaveToFile puts the text in a temporary file, flushes it and renames it over the
 * old one. The reflected names and the reader's keys have to agree, or a saved value would not be
 * found again.
 */
#include "components/settings/Settings.h"

#include "components/json/JsonReader.h"
#include "components/json/JsonWriter.h"
#include "platform/FileSync.h"
#include "platform/Path.h"

#include <rttr/registration>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <string_view>
#include <system_error>

namespace Tarnex {

Settings g_Settings;

bool Settings::Store(double value, Range range, float& field) {
    // This test comes first because NaN compares false with both limits and would pass through the
    // clamp. Clamping in double before narrowing keeps the result in float range: for gamma, 5.0
    // and 1e300 both become 3.0.
    if (!std::isfinite(value))
        return false;
    field = static_cast<float>(std::clamp(value, static_cast<double>(range.low), static_cast<double>(range.high)));
    return true;
}

void Settings::SetExposure(float value) { Store(value, kExposureRange, Exposure); }
void Settings::SetGamma(float value) { Store(value, kGammaRange, Gamma); }
void Settings::SetSFXVolume(float value) { Store(value, kVolumeRange, SFXVolume); }
void Settings::SetNarrationVolume(float value) { Store(value, kVolumeRange, NarrationVolume); }
void Settings::SetBGMVolume(float value) { Store(value, kVolumeRange, BGMVolume); }
void Settings::SetMasterVolume(float value) { Store(value, kVolumeRange, MasterVolume); }
void Settings::SetThumbSensitivity(float value) { Store(value, kSensitivityRange, ThumbSensitivity); }

void Settings::LoadFloat(const char* key, double value, Range range, float& field) const {
    const float before = field;
    if (!Store(value, range, field)) {
        std::cerr << "Settings file \"" << FilePath << "\": \"" << key << "\" must be a finite number; kept " << before
                  << std::endl;
    } else if (static_cast<double>(field) != static_cast<double>(static_cast<float>(value))) {
        // The check above narrows the value to float first, so rounding alone prints nothing: 0.1
        // has no exact float, yet both sides round to the same one. A volume of 1.7 is stored as 1
        // and reported.
        std::cerr << "Settings file \"" << FilePath << "\": \"" << key << "\" " << value << " lies outside "
                  << range.low << " to " << range.high << "; using " << field << std::endl;
    }
}

void Settings::LoadFromFile() {
    const JsonFileReader reader(FilePath, platform::kSettingsFile);
    LoadFromJson(reader.Root());
}

void Settings::LoadFromJson(const rapidjson::Value& root) {
    if (!root.IsObject())
        return;
    struct FloatKey {
        const char* key;
        float Settings::*field;
        Range range;
    };
    // A float setting needs a row here to be read and a property in RegisterReflection_Settings to
    // be written; a key without a row is reported as unknown.
    static constexpr FloatKey kFloats[] = {
        {"AmbientLight", &Settings::AmbientLight, kAmbientLightRange},
        {"Exposure", &Settings::Exposure, kExposureRange},
        {"Gamma", &Settings::Gamma, kGammaRange},
        {"SFXVolume", &Settings::SFXVolume, kVolumeRange},
        {"NarrationVolume", &Settings::NarrationVolume, kVolumeRange},
        {"BGMVolume", &Settings::BGMVolume, kVolumeRange},
        {"MasterVolume", &Settings::MasterVolume, kVolumeRange},
        {"ThumbSensitivity", &Settings::ThumbSensitivity, kSensitivityRange},
    };
    for (const FloatKey& k : kFloats) {
        const auto it = root.FindMember(k.key);
        if (it == root.MemberEnd())
            continue;
        if (!it->value.IsNumber()) {
            std::cerr << "Settings file \"" << FilePath << "\": \"" << k.key << "\" is not a number; kept "
                      << this->*k.field << std::endl;
            continue;
        }
        LoadFloat(k.key, it->value.GetDouble(), k.range, this->*k.field);
    }
    const auto readBool = [&](const char* key, bool& field) {
        const auto it = root.FindMember(key);
        if (it == root.MemberEnd())
            return;
        // Assigned before the type check, so a wrong type still turns the setting off: the number
        // 1 gives false even where the field was true.
        field = it->value.IsTrue();
        if (!it->value.IsBool())
            std::cerr << "Settings file \"" << FilePath << "\": \"" << key
                      << "\" is not true or false; taken as false" << std::endl;
    };
    readBool("InvertXAxis", InvertXAxis);
    readBool("InvertYAxis", InvertYAxis);
    readBool(kDeveloperTestKeysKey, DeveloperTestKeys);
    // A misspelt key would otherwise leave its setting as it was, unnoticed.
    for (const auto& member : root.GetObject()) {
        const std::string_view key(member.name.GetString(), member.name.GetStringLength());
        // The bool keys are listed by hand, so a key read by a new readBool call must be added
        // here too or it is reported as unknown.
        const bool known = key == "InvertXAxis" || key == "InvertYAxis" || key == kDeveloperTestKeysKey ||
                           std::any_of(std::begin(kFloats), std::end(kFloats),
                                       [&](const FloatKey& k) { return key == k.key; });
        if (!known)
            std::cerr << "Settings file \"" << FilePath << "\": unknown key \"" << key << "\" ignored" << std::endl;
    }
}

void Settings::Write(JsonWriter& writer) const {
    writer.StartObject();
    writer.WriteProperties(rttr::instance(const_cast<Settings&>(*this)));
    // Reflection does not know this field, so its key is written by hand before the object is
    // closed. Leaving it out while off works because a missing key keeps the default false.
    if (DeveloperTestKeys) {
        writer.Key(kDeveloperTestKeysKey);
        writer.Raw().Bool(true);
    }
    writer.EndObject();
}

std::string Settings::ToJsonText() const {
    JsonWriter writer;
    Write(writer);
    return std::string(writer.GetText());
}

bool Settings::SaveToFile() const {
    namespace fs = std::filesystem;
    const fs::path target = platform::ToFilesystemPath(FilePath);
    // The suffix is appended, giving Settings.json.tmp, and the file lies in the target's own
    // folder because a rename cannot move a file between file systems.
    const fs::path temporary = fs::path(target).concat(".tmp");
    std::error_code ec;
    // A bare file name has no folder to create. An existing folder sets no error, which is why ec
    // is tested and not the return value.
    if (target.has_parent_path())
        fs::create_directories(target.parent_path(), ec);
    if (ec) {
        std::cerr << "Settings were not saved: cannot create the folder \"" << target.parent_path().string()
                  << "\": " << ec.message() << std::endl;
        return false;
    }

    JsonWriter writer;
    Write(writer);
    if (!writer.SaveToFile(temporary.string())) {
        std::cerr << "Settings were not saved to \"" << target.string() << "\"" << std::endl;
        if (fs::is_regular_file(temporary, ec))
            fs::remove(temporary, ec);
        return false;
    }
    // The data reaches the disk before the name does, and the new name
    // after it: a crash leaves the old file or the whole new one.
    ec = platform::SyncFile(temporary);
    // ec keeps the first failure, of the flush or of the rename. The message below has to come
    // before the remove, which overwrites ec.
    if (!ec)
        fs::rename(temporary, target, ec);
    if (ec) {
        std::cerr << "Settings were not saved to \"" << target.string() << "\": " << ec.message() << std::endl;
        fs::remove(temporary, ec);
        return false;
    }
    // The new file is already in place here, so a failed folder flush is reported but still counts
    // as saved.
    if (const std::error_code folder = platform::SyncFolder(target.parent_path()))
        std::cerr << "Settings saved to \"" << target.string() << "\", but its folder could not be flushed: "
                  << folder.message() << std::endl;
    return true;
}

void RegisterReflection_Settings() {
    rttr::registration::class_<Settings>("Settings")
        .property("AmbientLight", &Settings::AmbientLight)
        .property("Gamma", &Settings::Gamma)
        .property("Exposure", &Settings::Exposure)
        .property("SFXVolume", &Settings::SFXVolume)
        .property("NarrationVolume", &Settings::NarrationVolume)
        .property("BGMVolume", &Settings::BGMVolume)
        .property("MasterVolume", &Settings::MasterVolume)
        .property("InvertXAxis", &Settings::InvertXAxis)
        .property("InvertYAxis", &Settings::InvertYAxis)
        .property("ThumbSensitivity", &Settings::ThumbSensitivity);
}

} // namespace Tarnex

RTTR_REGISTRATION { Tarnex::RegisterReflection_Settings(); }
