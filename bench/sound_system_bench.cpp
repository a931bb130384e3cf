// Per-frame CPU time of the sound system's turn (its twelve sub-systems, the
// dropping of stopped channels and the layer's update) with all 64 channels
// live: 44 started by sound events and 20 held by entity sounds, ten 2-D and
// ten 3-D ones that move every frame, with a camera and a player for the
// listener. The output is offline and not mixed, so every channel stays live.

#include "audio/SoundSystem.h"
#include "components/engine/CameraComponent.h"
#include "components/events/SoundEvents.h"
#include "components/gameplay/PlayerComponent.h"
#include "components/sound/SoundComponent.h"
#include "core/transform/TransformComponent.h"
#include "ecs/SystemMgr.h"
#include "ecs/World.h"
#include "platform/audio/AudioGlobal.h"
#include "registration/ComponentRegistration.h"
#include "registration/EventRegistration.h"
#include "registration/SystemRegistration.h"
#include "resources/ResourceMgr.h"
#include "resources/SoundResource.h"

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A one-second looping tone under a compiled-resource name of its own.
std::string WriteSound(const std::filesystem::path& folder, int number) {
    // Eight hex digits come from the number, so 100 gives
    // 00000064-0000-0000-0000-0000000000be.wav. The name is 40 characters long, well inside the
    // buffer.
    char name[96];
    std::snprintf(name, sizeof(name), "%08x-0000-0000-0000-0000000000be.wav", static_cast<unsigned>(number));
    const std::filesystem::path path = folder / name;
    SF_INFO info{};
    info.samplerate = 48000;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    // 48000 frames in one channel at 48000 Hz make exactly one second; the frame count passed to
    // sf_writef_float has to match this size.
    std::vector<float> samples(48000, 0.1f);
    if (SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info)) {
        sf_writef_float(file, samples.data(), 48000);
        sf_close(file);
    }
    return path.string();
}

// Sends standard output and error nowhere for its lifetime (the resource
// manager's lines about every load and unload).
class Quiet {
public:
    // A stream given a null buffer goes bad and drops whatever is inserted. The old buffers are
    // kept, and handing them back in the destructor also clears the error state.
    Quiet() : m_Out(std::cout.rdbuf(nullptr)), m_Err(std::cerr.rdbuf(nullptr)) {}
    ~Quiet() {
        std::cout.rdbuf(m_Out);
        std::cerr.rdbuf(m_Err);
    }
    // A copy would put the buffers back a second time, perhaps while another silence is still in
    // force.
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;

private:
    // Borrowed from the streams, never deleted here.
    std::streambuf* m_Out;
    std::streambuf* m_Err;
};

void BM_SoundSystemFrame64Channels20EntitySounds(benchmark::State& state) {
    // Held in an optional so that the silence can be lifted for the timed loop and set again for
    // the teardown.
    std::optional<Quiet> quiet(std::in_place);
    // The process id keeps two runs at the same time from sharing, and deleting, each other's
    // files.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("vel-bench-sounds-" + std::to_string(::getpid())) / "CompiledResources";
    std::filesystem::create_directories(folder);

    audio::System* layer = nullptr;
    audio::CreateSystem(&layer);
    layer->SetOutput(audio::OutputMode::Offline);
    g_AudioSystem = layer;
    {
        // The inner scope ends the world before the audio layer is released below.
        ecs::World world;
        world.Init();
        registration::RegisterAllComponents(*world.componentMgr);
        registration::RegisterAllEvents(*world.eventMgr);
        for (const registration::SystemLine& line : registration::MainSystemList()) {
            // Both ends of the range are included. SoundSystem has to be among the registered
            // lines, since it is fetched right after.
            if (line.position >= 126 && line.position <= 156) {
                line.registerType(*world.systemMgr);
            }
        }
        SoundSystem* sound = world.systemMgr->GetSystem<SoundSystem>();

        for (int i = 0; i < 44; ++i) {
            world.Emit<Sound2D_PlayLoop>(std::filesystem::path(WriteSound(folder, i)), SoundType::SFX);
        }
        ecs::Archetype* flat = world.archetypeMgr->GetOrCreateArchetype<SoundComponent>();
        ecs::Archetype* placed = world.archetypeMgr->GetOrCreateArchetype<SoundComponent, TransformComponent>();
        for (int i = 0; i < 20; ++i) {
            // Numbers 100 to 119 stay clear of the 0 to 43 used for the event sounds, so no file
            // is written twice.
            const auto id = *g_ResourceMgr.LoadResource<SoundResource>(WriteSound(folder, 100 + i));
            // Shared by both archetypes. It captures i and id by reference, so it must run within
            // this turn of the loop; i from 0 to 9 gives 2-D sounds, 10 to 19 gives 3-D ones.
            const auto fill = [&](SoundComponent* s) {
                s->SoundID = id;
                s->IsSoundPlaying = true;
                s->Loop = true;
                s->Is3D = i >= 10;
            };
            if (i < 10) {
                flat->CreateEntities<SoundComponent>(1, fill);
            } else {
                placed->CreateEntities<SoundComponent, TransformComponent>(
                    1, [&](SoundComponent* s, TransformComponent* t) {
                        fill(s);
                        t->Position = {static_cast<float>(i), 0.0f, -5.0f};
                    });
            }
        }
        world.archetypeMgr->GetOrCreateArchetype<CameraComponent, TransformComponent>()
            ->CreateEntities<CameraComponent, TransformComponent>(1, [](CameraComponent*, TransformComponent*) {});
        world.archetypeMgr->GetOrCreateArchetype<PlayerComponent>()->CreateEntities<PlayerComponent>(
            1, [](PlayerComponent*) {});
        // One untimed turn comes first, so the count below can be checked and the first update
        // stays out of the measurement.
        sound->Update();
        int playing = 0;
        layer->GetChannelsPlaying(&playing);
        // SkipWithError does not leave the function: the timed loop then runs no iterations and
        // the teardown below still happens.
        if (playing != 64) {
            state.SkipWithError("not all 64 channels are live");
        }

        float step = 0.0f;
        quiet.reset();
        for (auto _ : state) {
            // The step itself grows, so the sounds speed up: after three frames they have moved
            // 0.01, then 0.03, then 0.06 in all.
            step += 0.01f;
            // These ten lookups and moves are inside the timed loop and count towards the result.
            for (const ecs::EntityId id : placed->entities) {
                world.GetComponent<TransformComponent>(id)->Position.x += step;
            }
            sound->Update();
        }
        state.counters["channels"] = playing;
        quiet.emplace();
        // The system exits while its world, the resources and the layer all still exist; the
        // resources go next and the layer last.
        sound->Exit();
        g_ResourceMgr.Clear();
    }
    layer->Release();
    g_AudioSystem = nullptr;
    // The parent is the folder named after the process, so CompiledResources goes with it.
    std::filesystem::remove_all(folder.parent_path());
    quiet.reset();
}
BENCHMARK(BM_SoundSystemFrame64Channels20EntitySounds)->Unit(benchmark::kMicrosecond);

} // namespace
