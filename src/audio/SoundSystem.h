#pragma once

#include "components/sound/SoundComponent.h"
#include "core/math/Vector3.h"
#include "ecs/EcsEvent.h"
#include "ecs/System.h"
#include "ecs/Types.h"
#include "platform/audio/Audio.h"

#include <cstdint>
#include <filesystem>
#include <unordered_map>
#include <vector>

// The one per-frame system that talks to the sound layer. It initialises the
// process-wide sound system object (g_AudioSystem, made by start-up), owns
// four sound groups and four channel groups (SFX, music and narration under
// the master group), remembers every channel it started per sound (and, for
// the plays of sound components, per entity: an entity's sound is its own
// channels), runs the twelve entity sound sub-systems in its turn, drops
// channels that have ended and updates the layer once per frame.
//
// Every play, fade, mute, pause and stop of the game goes through it: the
// sound event handlers call the parameter plays and the controls, the entity
// sub-systems the component plays. Sounds belong to the resource manager;
// this system keeps only their handles and the channel handles it was given.
//
// A reported layer call stores its result in m_Result and, when it failed,
// prints the layer's error text and a newline on standard output; the
// operation goes on. A channel handle whose voice has gone (ended and reused,
// or taken by a more important sound) answers with an error: such answers are
// not printed, the handle can no longer touch any voice.
//
// Without a sound system object (g_AudioSystem null) every operation does
// nothing.
class SoundSystem : public ecs::SystemBase {
public:
    ECS_SYSTEM_RECORD(ecs::SystemKind::PerFrame, ecs::HashTypeName("SoundSystem"), "SoundSystem");
    using Required = ecs::ComponentList<SoundComponent>;

    // Initialises the sound system object (Init).
    SoundSystem();

    // The layer's Init (64 channels, right-handed 3-D), the four sound groups,
    // the four channel groups, and the three children of the master group.
    void Init();
    // Runs the sub-systems unless everything is paused, drops stopped
    // channels, updates the layer.
    void Update();
    // Releases the groups and forgets every channel (the exit list).
    void Exit();

    // ---- plays with every parameter given (volume 1.0) ----
    void PlayOneShot2D(audio::Sound* sound, SoundType type, int priority, float pan, float pitch);
    void PlayLoop2D(audio::Sound* sound, SoundType type, int priority, float pitch, float pan);
    // Always on the SFX groups.
    void FadeInOneShot2D(audio::Sound* sound, float seconds, int priority, float pan, float pitch);
    void FadeInLoop2D(audio::Sound* sound, SoundType type, float seconds, int priority, float pitch, float pan);
    void PlayOneShot3D(audio::Sound* sound, SoundType type, const Vector3& position, const Vector3& velocity,
                       int doppler, float spread, int rollOff, float minDistance, float maxDistance, int priority,
                       float pitch);
    void PlayLoop3D(audio::Sound* sound, SoundType type, const Vector3& position, const Vector3& velocity,
                    int doppler, float spread, int rollOff, float minDistance, float maxDistance, int priority,
                    float pitch);
    void FadeInOneShot3D(audio::Sound* sound, SoundType type, float seconds, const Vector3& position,
                         const Vector3& velocity, int doppler, float spread, int rollOff, float minDistance,
                         float maxDistance, int priority, float pitch);
    void FadeInLoop3D(audio::Sound* sound, SoundType type, float seconds, const Vector3& position,
                      const Vector3& velocity, int doppler, float spread, int rollOff, float minDistance,
                      float maxDistance, int priority, float pitch);

    // ---- plays driven by a sound component's flags ----
    // A component's sound belongs to its entity (`owner`): these plays look
    // only at the owner's own channels of the sound, so entities that share
    // one sound file (the ship's pipes and their hiss) each play it on a
    // channel of their own, at their own place. The channels are recorded
    // under the sound as well, so the per-sound controls and the handlers
    // without a path reach them too.
    //
    // Nothing while the owner's channel of the sound plays; when `started`
    // is set (played before and over) clears `playOneShot` and plays
    // nothing; else plays and sets `started`.
    void PlayComponentOneShot2D(ecs::EntityId owner, audio::Sound* sound, SoundType type, bool* playOneShot,
                                bool* started, float* volume, int priority, float pan, float pitch);
    // Nothing while the owner's channel of the sound plays; else plays,
    // looped when `*loop` is set. `isPlaying` is not read.
    void PlayComponentLoop2D(ecs::EntityId owner, audio::Sound* sound, SoundType type, float volume,
                             bool* isPlaying, bool* loop, int priority, float pitch, float pan);
    void PlayComponentOneShot3D(ecs::EntityId owner, audio::Sound* sound, SoundType type, bool* playOneShot,
                                bool* started, float* volume, int doppler, const Vector3& position,
                                const Vector3& velocity, float spread, int rollOff, float minDistance,
                                float maxDistance, int priority, float pitch);
    void PlayComponentLoop3D(ecs::EntityId owner, audio::Sound* sound, SoundType type, float volume,
                             bool* isPlaying, bool* loop, int doppler, const Vector3& position,
                             const Vector3& velocity, float spread, int rollOff, float minDistance,
                             float maxDistance, int priority, float pitch);

    // ---- an entity's own channels ----
    // Whether a channel the owner started for the sound plays.
    bool IsEntitySoundPlaying(ecs::EntityId owner, audio::Sound* sound);
    // The channels the owner started for the sound and not yet dropped, in start order.
    std::vector<audio::Channel> EntityChannels(ecs::EntityId owner, audio::Sound* sound) const;
    // Stops the owner's playing channels of the sound; other entities' and
    // other callers' channels of it play on.
    void StopEntitySound(ecs::EntityId owner, audio::Sound* sound);

    // ---- controls: every recorded channel of the sound; a sound never played is left alone ----
    void FadeOutSound(audio::Sound* sound, float seconds);
    void MuteSound(audio::Sound* sound);
    void UnMuteSound(audio::Sound* sound);
    void PauseSound(audio::Sound* sound);
    void UnPauseSound(audio::Sound* sound);
    // Stops the channels that play; they leave the records at the next update.
    void StopSound(audio::Sound* sound);

    // ---- every recorded channel of every sound (the handlers without a path) ----
    void PauseAllChannels(bool paused);
    void StopAllChannels();
    void FadeOutAllChannels(float seconds);

    // Seconds of the sound file at the path (loaded when needed); -1.0 when
    // the path names no sound, the sound is empty or its length unknown.
    float GetSoundLength(std::filesystem::path path);

    // Whether a recorded channel of the sound plays. False with no channel
    // recorded at all; otherwise a sound never played gets an empty entry.
    bool IsSoundPlaying(audio::Sound* sound);
    // Appends the channel to the sound's list (a null channel is not kept).
    void RecordChannel(audio::Sound* sound, audio::Channel channel);
    // Starts the sound on the groups of its type, not paused.
    void PlayOnSoundGroup(audio::Sound* sound, audio::Channel* channel, SoundType type);
    void RemoveStoppedChannels();

    void SetChannelProperties(audio::Channel channel, int priority, float volume, float pitch, float pan);
    void SetChannel3DAttributes(audio::Channel channel, int doppler, float spread, const Vector3& position,
                                const Vector3& velocity, float minDistance, float maxDistance, int rollOff);
    void SetChannelLooping(audio::Channel channel, const bool* loop);
    void FadeInChannel(float seconds, audio::Channel channel);
    void FadeOutChannel(float seconds, audio::Channel channel);

    // Stores the result; prints the error text of a failure.
    void CheckResult(audio::Result result);
    // The same for a call on a channel: a handle whose voice has gone is not
    // reported. Returns false when the call failed.
    bool CheckChannelResult(audio::Result result);

    audio::SoundGroup* SoundGroupOf(SoundType type) const;
    audio::ChannelGroup* ChannelGroupOf(SoundType type) const;

    audio::System* GetAudioSystem() const { return m_System; }

    audio::Result m_Result = audio::Result::Ok;
    audio::SoundGroup* m_MasterSoundGroup = nullptr;
    audio::SoundGroup* m_SFXSoundGroup = nullptr;
    audio::SoundGroup* m_MusicSoundGroup = nullptr;
    audio::SoundGroup* m_NarrationSoundGroup = nullptr;
    // Every channel started for a sound and not yet dropped, in start order.
    std::unordered_map<audio::Sound*, std::vector<audio::Channel>> m_Channels;
    // The channels of m_Channels that a component play started, by the
    // entity that owns them; dropped together with their m_Channels entry.
    struct OwnedChannel {
        audio::Sound* sound = nullptr;
        audio::Channel channel;
    };
    std::unordered_map<ecs::EntityId, std::vector<OwnedChannel>> m_EntityChannels;
    audio::ChannelGroup* m_MasterChannelGroup = nullptr;
    audio::ChannelGroup* m_SFXChannelGroup = nullptr;
    audio::ChannelGroup* m_NarrationChannelGroup = nullptr;
    audio::ChannelGroup* m_MusicChannelGroup = nullptr;
    // Set by pause-all, cleared by unpause-all; while set no sub-system runs.
    bool m_AllPaused = false;
    // The run listeners of the twelve entity sound sub-systems.
    ecs::EcsEvent<> m_SubSystems;

private:
    enum class Looping { None, Forever, OnceThenCountOne, ByFlag };
    struct Play {
        audio::Sound* sound = nullptr;
        SoundType type = SoundType::SFX;
        bool skipIfPlaying = false;
        bool sfxOnly = false;
        bool once = false;
        bool is3D = false;
        bool fadeIn = false;
        float seconds = 0.0f;
        Looping looping = Looping::None;
        const bool* loop = nullptr;
        int priority = 128;
        float volume = 1.0f;
        float pitch = 1.0f;
        float pan = 0.0f;
        int doppler = 1;
        float spread = 0.0f;
        int rollOff = 0;
        float minDistance = 1.0f;
        float maxDistance = 500.0f;
        Vector3 position{};
        Vector3 velocity{};
        // The entity whose component asked for the play; kNoEntity for the
        // parameter plays, which belong to no entity.
        ecs::EntityId owner = ecs::kNoEntity;
    };
    // The steps every play runs; returns whether a channel was started.
    bool Start(const Play& play);
    void Fade(float seconds, audio::Channel channel, float from, float to, bool stop);
    std::vector<audio::Channel>* ChannelsOf(audio::Sound* sound);

    audio::System* m_System = nullptr;
};
