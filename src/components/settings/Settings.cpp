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
#include <system_error>

namespace Tarnex {

Settings g_Settings;

bool Settings::Store(float value, Range range, float& field) {
    if (!std::isfinite(value))
        return false;
    switch (range) {
    case Range::Finite:
        break;
    case Range::AboveZero:
        if (!(value > 0.0f))
            return false;
        break;
    case Range::UnitInterval:
        value = std::clamp(value, 0.0f, 1.0f);
        break;
    }
    field = value;
    return true;
}

void Settings::SetExposure(float value) { Store(value, Range::Finite, Exposure); }
void Settings::SetGamma(float value) { Store(value, Range::AboveZero, Gamma); }
void Settings::SetSFXVolume(float value) { Store(value, Range::UnitInterval, SFXVolume); }
void Settings::SetNarrationVolume(float value) { Store(value, Range::UnitInterval, NarrationVolume); }
void Settings::SetBGMVolume(float value) { Store(value, Range::UnitInterval, BGMVolume); }
void Settings::SetMasterVolume(float value) { Store(value, Range::UnitInterval, MasterVolume); }
void Settings::SetThumbSensitivity(float value) { Store(value, Range::Finite, ThumbSensitivity); }

void Settings::LoadFloat(const char* key, double value, Range range, float& field) const {
    const float wanted = static_cast<float>(value);
    const float before = field;
    if (!Store(wanted, range, field)) {
        const char* need = range == Range::AboveZero ? "a finite number above 0" : "a finite number";
        std::cerr << "Settings file \"" << FilePath << "\": \"" << key << "\" must be " << need << "; kept "
                  << before << std::endl;
    } else if (field != wanted) {
        std::cerr << "Settings file \"" << FilePath << "\": \"" << key << "\" " << value
                  << " lies outside 0 to 1; using " << field << std::endl;
    }
}

void Settings::LoadFromFile() {
    const JsonFileReader reader(FilePath);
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
    static constexpr FloatKey kFloats[] = {
        {"AmbientLight", &Settings::AmbientLight, Range::Finite},
        {"Exposure", &Settings::Exposure, Range::Finite},
        {"Gamma", &Settings::Gamma, Range::AboveZero},
        {"SFXVolume", &Settings::SFXVolume, Range::UnitInterval},
        {"NarrationVolume", &Settings::NarrationVolume, Range::UnitInterval},
        {"BGMVolume", &Settings::BGMVolume, Range::UnitInterval},
        {"MasterVolume", &Settings::MasterVolume, Range::UnitInterval},
        {"ThumbSensitivity", &Settings::ThumbSensitivity, Range::Finite},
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
    const auto readBool = [&root](const char* key, bool& field) {
        const auto it = root.FindMember(key);
        if (it != root.MemberEnd())
            field = it->value.IsTrue();
    };
    readBool("InvertXAxis", InvertXAxis);
    readBool("InvertYAxis", InvertYAxis);
    readBool(kDeveloperTestKeysKey, DeveloperTestKeys);
}

void Settings::Write(JsonWriter& writer) const {
    writer.StartObject();
    writer.WriteProperties(rttr::instance(const_cast<Settings&>(*this)));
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
    const fs::path temporary = fs::path(target).concat(".tmp");
    std::error_code ec;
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
    if (!ec)
        fs::rename(temporary, target, ec);
    if (ec) {
        std::cerr << "Settings were not saved to \"" << target.string() << "\": " << ec.message() << std::endl;
        fs::remove(temporary, ec);
        return false;
    }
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
