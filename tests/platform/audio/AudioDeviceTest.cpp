/*
 * Runs the sound layer on its real-time output, once with an SDL driver that opens and once with a
 * driver name that does not exist, and expects a short sound to play to its end both times.
 * AudioDriver changes the environment before Init is called, and the shared helper then polls
 * Update and the channel until the sound is over. The two tests differ in the output mode they
 * expect and in what may be printed.
 */
#include "AudioFixture.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

namespace {

using namespace audiotest;
using audio::Result;

// Sets SDL's audio driver for one test and puts the old value back.
class AudioDriver {
public:
    explicit AudioDriver(const char* driver) {
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) {
            // Copied into a string, because the setenv below may invalidate the pointer from
            // getenv.
            m_Old = old;
        }
        setenv("SDL_AUDIODRIVER", driver, 1);
    }
    ~AudioDriver() {
        if (m_Old) {
            setenv("SDL_AUDIODRIVER", m_Old->c_str(), 1);
        } else {
            // A variable that was not set is removed again, since an empty value is not the same
            // as none.
            unsetenv("SDL_AUDIODRIVER");
        }
    }

private:
    std::optional<std::string> m_Old;
};

// Plays a 50 ms sound on a real-time system and waits for its end.
void PlaysToTheEndInRealTime(audio::System* system, const testsupport::TempDir& dir) {
    const std::string path = WriteSound(dir, "blip.wav", Sine(kRate / 20));
    audio::Sound* sound = nullptr;
    ASSERT_EQ(system->CreateSound(path.c_str(), 0, &sound), Result::Ok);
    audio::Channel channel;
    ASSERT_EQ(system->PlaySound(sound, nullptr, false, &channel), Result::Ok);
    bool playing = true;
    // A sound that never ends fails the check after five seconds instead of hanging the run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (playing && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(system->Update(), Result::Ok);
        EXPECT_EQ(channel.IsPlaying(&playing), Result::Ok);
    }
    EXPECT_FALSE(playing);
    std::uint64_t clock = 0;
    system->GetDSPClock(&clock);
    // The clock counts frames, so 50 ms must have moved it by at least kRate / 20.
    EXPECT_GE(clock, static_cast<std::uint64_t>(kRate / 20));
    float unused[2];
    EXPECT_EQ(system->RenderOffline(unused, 1), Result::Unsupported);
}

TEST(AudioDevice, PlaysOnSdlsDummyDriverWithoutAWord) {
    AudioDriver driver("dummy");
    testsupport::TempDir dir;
    audio::System* system = nullptr;
    ASSERT_EQ(audio::CreateSystem(&system), Result::Ok);
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    ASSERT_EQ(system->Init(64, audio::kInitRightHanded3D), Result::Ok);
    PlaysToTheEndInRealTime(system, dir);
    // Starts at the value not expected, so a GetOutput that writes nothing fails the check.
    audio::OutputMode output = audio::OutputMode::Offline;
    system->GetOutput(&output);
    EXPECT_EQ(output, audio::OutputMode::Device);
    EXPECT_EQ(system->Release(), Result::Ok);
    // Read after Release, so text printed while playing or shutting down counts too.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(AudioDevice, WithoutADriverRunsSilentAfterOneLine) {
    AudioDriver driver("no-such-driver");
    testsupport::TempDir dir;
    audio::System* system = nullptr;
    ASSERT_EQ(audio::CreateSystem(&system), Result::Ok);
    testing::internal::CaptureStderr();
    ASSERT_EQ(system->Init(64, audio::kInitRightHanded3D), Result::Ok);
    // Capture ends here, so the line count covers Init alone.
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("running silent"), std::string::npos) << said;

    audio::OutputMode output = audio::OutputMode::Device;
    system->GetOutput(&output);
    EXPECT_EQ(output, audio::OutputMode::Silent);
    PlaysToTheEndInRealTime(system, dir); // time goes on without a device
    EXPECT_EQ(system->Release(), Result::Ok);
}

} // namespace
