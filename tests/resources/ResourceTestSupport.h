#pragma once

// Pieces shared by the resource-manager tests: a working directory of the
// test's own (the manager's paths are relative to it), an offline sound
// system in the process-wide slot, and record files written from a table.

#include "platform/audio/Audio.h"
#include "platform/audio/AudioGlobal.h"
#include "platform/audio/AudioFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace restest {

// Runs the test inside a folder of its own and returns to the old one after.
class ScopedWorkingDirectory {
public:
    explicit ScopedWorkingDirectory(const std::filesystem::path& path) : m_Previous(std::filesystem::current_path()) {
        std::filesystem::current_path(path);
    }
    ~ScopedWorkingDirectory() { std::filesystem::current_path(m_Previous); }
    ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
    ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;

private:
    std::filesystem::path m_Previous;
};

// An initialised offline sound system in g_AudioSystem for the object's life.
class ScopedAudioSystem {
public:
    ScopedAudioSystem() {
        m_Previous = g_AudioSystem;
        EXPECT_EQ(audio::CreateSystem(&m_System), audio::Result::Ok);
        EXPECT_EQ(m_System->SetOutput(audio::OutputMode::Offline), audio::Result::Ok);
        EXPECT_EQ(m_System->Init(64, audio::kInitNormal), audio::Result::Ok);
        g_AudioSystem = m_System;
    }
    ~ScopedAudioSystem() { Release(); }
    ScopedAudioSystem(const ScopedAudioSystem&) = delete;
    ScopedAudioSystem& operator=(const ScopedAudioSystem&) = delete;

    void Release() {
        if (m_System != nullptr) {
            m_System->Release();
            m_System = nullptr;
            g_AudioSystem = m_Previous;
        }
    }
    audio::System* Get() const { return m_System; }
    // Sounds the system holds (every sound starts in the master group).
    int SoundCount() const {
        audio::SoundGroup* master = nullptr;
        int count = -1;
        if (m_System != nullptr && m_System->GetMasterSoundGroup(&master) == audio::Result::Ok) {
            master->GetNumSounds(&count);
        }
        return count;
    }

private:
    audio::System* m_System = nullptr;
    audio::System* m_Previous = nullptr;
};

struct RecordLine {
    std::string source;
    std::string compiled;
};

// A JSON string literal of the text.
inline std::string JsonQuoted(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '\\' || c == '"') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + "\"";
}

// The record file's text for the given records, as the content tool lays it out.
inline std::string RecordFileText(const std::vector<RecordLine>& records) {
    std::string text = "[";
    for (std::size_t i = 0; i < records.size(); ++i) {
        text += i == 0 ? "\n" : ",\n";
        text += R"(    {"ResourceFileData": {"ResourceFilePath": )" + JsonQuoted(records[i].source) +
                R"(, "CompiledResourceFilePath": )" + JsonQuoted(records[i].compiled) +
                R"(, "DateTimeModified": "Thu Jan  1 00:00:00 1970\n"}})";
    }
    return text + "\n]";
}

// A short sound file at `relative` under the folder.
inline void WriteSoundFile(const testsupport::TempDir& dir, const std::string& relative) {
    audiotest::WriteSound(dir, relative, audiotest::Constant(480));
}

// Standard output and standard error of what runs between construction and
// Take. Failures reported meanwhile land in the capture too, so when the test
// failed in between, Take shows the captured text again.
class CapturedOutput {
public:
    CapturedOutput() : m_FailedBefore(::testing::Test::HasFailure()) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
    }
    ~CapturedOutput() {
        if (!m_Taken) {
            Take();
        }
    }
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

    // {stdout, stderr}
    std::pair<std::string, std::string> Take() {
        m_Taken = true;
        std::string out = testing::internal::GetCapturedStdout();
        std::string err = testing::internal::GetCapturedStderr();
        if (!m_FailedBefore && ::testing::Test::HasFailure()) {
            std::cout << "[captured standard output]\n" << out << "[captured standard error]\n" << err << std::endl;
        }
        return {std::move(out), std::move(err)};
    }

private:
    bool m_FailedBefore = false;
    bool m_Taken = false;
};

} // namespace restest
