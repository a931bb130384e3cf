#pragma once

#include <rapidjson/document.h>
#include <rttr/registration_friend>

#include <string>
#include <utility>

class JsonWriter;

namespace Tarnex {

// The player's settings: brightness, gamma, exposure, four volumes, stick
// inversion and stick sensitivity. The program has one record, g_Settings,
// read from the settings file once at start-up and written back when a
// settings button is pressed.
//
// Values stay in the ranges the settings menu's controls offer: a value that
// is not a finite number is refused (the setting keeps its value), any other
// is clamped to its range: gamma 1 to 3 (the gamma slider's 2 v + 1), the
// exposure, the four volumes and the stick sensitivity 0 to 1 (their sliders'
// own values), and the ambient light, which no control sets, 0 to 1. The
// setters apply these rules; the file reader does too and prints a line for
// every value it refuses or clamps, so a later save writes the clamped value.
//
// The developer switch DeveloperTestKeys (off by default) lets the test-key
// shortcuts act. It is not one of the ten reflected settings: the file
// carries it only while it is on, under "DeveloperTestKeys" after the ten
// keys, so a player's file never holds it.
class Settings {
public:
    static constexpr const char* kDefaultFilePath = "Resources\\Settings\\Settings.json";
    static constexpr const char* kDeveloperTestKeysKey = "DeveloperTestKeys";

    Settings() = default;
    explicit Settings(std::string filePath) : FilePath(std::move(filePath)) {}

    float GetAmbientLight() const { return AmbientLight; }
    float GetExposure() const { return Exposure; }
    float GetGamma() const { return Gamma; }
    float GetSFXVolume() const { return SFXVolume; }
    float GetNarrationVolume() const { return NarrationVolume; }
    float GetBGMVolume() const { return BGMVolume; }
    float GetMasterVolume() const { return MasterVolume; }
    bool GetInvertXAxis() const { return InvertXAxis; }
    bool GetInvertYAxis() const { return InvertYAxis; }
    float GetThumbSensitivity() const { return ThumbSensitivity; }
    bool GetDeveloperTestKeys() const { return DeveloperTestKeys; }

    void SetExposure(float value);
    void SetGamma(float value);
    void SetSFXVolume(float value);
    void SetNarrationVolume(float value);
    void SetBGMVolume(float value);
    void SetMasterVolume(float value);
    void SetInvertXAxis(bool value) { InvertXAxis = value; }
    void SetInvertYAxis(bool value) { InvertYAxis = value; }
    void SetThumbSensitivity(float value);
    void SetDeveloperTestKeys(bool value) { DeveloperTestKeys = value; }

    // The settings file; the same path for reading and writing.
    const std::string& GetFilePath() const { return FilePath; }

    // Reads the file into the record. A file that is missing, unreadable, not
    // JSON or not an object at its root changes nothing; a key that is
    // missing leaves its setting as it was; unknown keys are ignored. A float
    // key needs a JSON number (anything else keeps the setting, with a line);
    // a bool key is true only for the literal true.
    void LoadFromFile();
    // The same from a parsed document's root (LoadFromFile's work once the
    // file is read); a root that is no object changes nothing.
    void LoadFromJson(const rapidjson::Value& root);

    // The record as the settings file holds it: the ten keys in their order,
    // in the JSON writer's pretty layout.
    std::string ToJsonText() const;

    // Writes the file: creates its folder when missing, writes a temporary
    // file beside it and renames that over the old file, so a failed or
    // interrupted write leaves the old file as it was. False, with a line on
    // the error stream, when the file could not be written.
    bool SaveToFile() const;

private:
    RTTR_REGISTRATION_FRIEND
    friend void RegisterReflection_Settings();
public:
    // The range a float setting is clamped to.
    struct Range {
        float low;
        float high;
    };
    static constexpr Range kGammaRange{1.0f, 3.0f};
    static constexpr Range kExposureRange{0.0f, 1.0f};
    static constexpr Range kAmbientLightRange{0.0f, 1.0f};
    static constexpr Range kVolumeRange{0.0f, 1.0f};
    static constexpr Range kSensitivityRange{0.0f, 1.0f};

private:
    // Stores `value`, clamped to `range`, into `field`; false (the field
    // unchanged) when it is not a finite number.
    static bool Store(double value, Range range, float& field);
    // A value read from the file for `key`, with a line when the setting does
    // not end up holding it.
    void LoadFloat(const char* key, double value, Range range, float& field) const;
    void Write(JsonWriter& writer) const;

    float AmbientLight = 0.0f;
    float Exposure = 1.0f;
    float Gamma = 2.2f;
    float SFXVolume = 1.0f;
    float NarrationVolume = 1.0f;
    float BGMVolume = 1.0f;
    float MasterVolume = 1.0f;
    bool InvertXAxis = false;
    bool InvertYAxis = false;
    float ThumbSensitivity = 0.5f;
    bool DeveloperTestKeys = false;
    std::string FilePath = kDefaultFilePath;
};

// Registers "Settings" with its ten properties (run before main).
void RegisterReflection_Settings();

// The program's one settings record.
extern Settings g_Settings;

} // namespace Tarnex
