#pragma once

// Sound files of a test's own, named like compiled resources so that the
// resource manager takes their paths as they are, and the measurements the
// sound tests make on what the layer mixes.

#include "platform/audio/AudioFixture.h"
#include "support/TempDir.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace soundtest {

// "<folder>/CompiledResources/Sounds/000000NN-0000-0000-0000-000000000019.wav"
inline std::string CompiledSoundPath(const testsupport::TempDir& dir, int number) {
    char name[96];
    std::snprintf(name, sizeof(name), "CompiledResources/Sounds/%08x-0000-0000-0000-000000000019.wav",
                  static_cast<unsigned>(number));
    return (dir.Path() / name).string();
}

// Writes a mono 48 kHz sine file and returns its path.
inline std::string WriteSine(const testsupport::TempDir& dir, int number, float seconds, float hz = 441.0f,
                             float amplitude = 0.5f) {
    const std::string path = CompiledSoundPath(dir, number);
    const std::string relative = std::filesystem::path(path).lexically_relative(dir.Path()).string();
    audiotest::WriteSound(dir, relative,
                          audiotest::Sine(static_cast<int>(seconds * audiotest::kRate), amplitude, hz));
    return path;
}

// RMS of both output channels together: sqrt(L^2 + R^2) of the windows' RMS.
inline double TotalRms(const std::vector<float>& mix, std::size_t first, std::size_t last) {
    const audiotest::Rms rms = audiotest::MeasureRms(mix, first, last);
    return std::sqrt(rms.left * rms.left + rms.right * rms.right);
}

// Frequency of the left channel of frames [first, last), from its upward zero
// crossings (interpolated between samples).
inline double Frequency(const std::vector<float>& mix, std::size_t first, std::size_t last) {
    double firstCrossing = -1.0;
    double lastCrossing = -1.0;
    int crossings = 0;
    for (std::size_t i = first + 1; i < last; ++i) {
        const float a = mix[2 * (i - 1)];
        const float b = mix[2 * i];
        if (a < 0.0f && b >= 0.0f) {
            const double at = double(i - 1) + double(-a) / double(b - a);
            if (firstCrossing < 0.0) {
                firstCrossing = at;
            } else {
                ++crossings;
            }
            lastCrossing = at;
        }
    }
    if (crossings == 0) {
        return 0.0;
    }
    return crossings * double(audiotest::kRate) / (lastCrossing - firstCrossing);
}

// The text without the resource manager's lines about loading ("Resource: ...
// is loaded." and " RefCount: n").
inline std::string WithoutLoadLines(const std::string& text) {
    std::string kept;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        if (line.rfind("Resource: ", 0) != 0 && line.rfind(" RefCount: ", 0) != 0) {
            kept += line + "\n";
        }
        start = end + 1;
    }
    return kept;
}

} // namespace soundtest
