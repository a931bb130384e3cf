/*
 * Plays sounds on the audio layer's channels and keeps track of them until they end. The public
 * plays are thin: they fill in a Play record, and Start does the work, from the already-playing
 * test through channel setup to recording the handle. m_Channels lists handles by sound, for
 * controls that act on a whole sound; m_EntityChannels lists handles by owning entity. Update runs
 * the entity sub-systems, drops finished channels from both lists and then updates the layer. A
 * handle can outlive its voice, which is why CheckChannelResult accepts a lost voice quietly.
 */
#include "audio/SoundSystem.h"

#include "platform/audio/AudioGlobal.h"
#include "resources/ResourceMgr.h"
#include "resources/SoundResource.h"

#include <algorithm>
#include <array>
#include <iostream>
#include <string>

namespace {

constexpr int kMaxChannels = 64;

audio::Vector ToLayer(const Vector3& v) { return {v.x, v.y, v.z}; }

// SFX, music and narration have groups of their own; any other type plays on the master groups.
std::size_t GroupSlot(SoundType type) {
    // The number is tested as a signed value so that types outside the three known ones, negative
    // ones included, are caught: 1 gives slot 1, while 7 and -1 both give slot 3.
    const auto value = static_cast<std::int32_t>(type);
    return value >= 0 && value <= 2 ? static_cast<std::size_t>(value) : 3;
}

} // namespace

// The layer's system is borrowed from the global; when that is null, Init returns at once and
// Start refuses each play.
SoundSystem::SoundSystem() : m_System(g_AudioSystem) { Init(); }

void SoundSystem::CheckResult(audio::Result result) {
    m_Result = result;
    if (result != audio::Result::Ok) {
        std::cout << (std::string(audio::ErrorString(result)) + "\n");
    }
}

bool SoundSystem::CheckChannelResult(audio::Result result) {
    // Both results mean that the voice behind the handle is gone, an ordinary end for a channel.
    // They are stored but not printed, and false tells the caller that the value it asked for was
    // not delivered.
    if (result == audio::Result::InvalidHandle || result == audio::Result::ChannelStolen) {
        m_Result = result;
        return false;
    }
    CheckResult(result);
    return result == audio::Result::Ok;
}

void SoundSystem::Init() {
    if (m_System == nullptr) {
        return;
    }
    CheckResult(m_System->Init(kMaxChannels, audio::kInitRightHanded3D));
    m_System->CreateSoundGroup("m_MasterSoundGroup", &m_MasterSoundGroup);
    m_System->CreateSoundGroup("m_SFXSoundGroup", &m_SFXSoundGroup);
    m_System->CreateSoundGroup("m_NarrationSoundGroup", &m_NarrationSoundGroup);
    m_System->CreateSoundGroup("m_MusicSoundGroup", &m_MusicSoundGroup);
    CheckResult(m_System->CreateChannelGroup("m_MasterChannelGroup", &m_MasterChannelGroup));
    CheckResult(m_System->CreateChannelGroup("m_SFXSoundGroup", &m_SFXChannelGroup));
    CheckResult(m_System->CreateChannelGroup("m_NarrationChannelGroup", &m_NarrationChannelGroup));
    CheckResult(m_System->CreateChannelGroup("m_MusicSoundGroup", &m_MusicChannelGroup));
    if (m_MasterChannelGroup != nullptr) {
        for (audio::ChannelGroup* child : {m_SFXChannelGroup, m_NarrationChannelGroup, m_MusicChannelGroup}) {
            // The master group becomes the parent of the other three, and a group that could not
            // be created is skipped.
            if (child != nullptr) {
                m_MasterChannelGroup->AddGroup(child, true);
            }
        }
    }
}

void SoundSystem::Update() {
    // While all is paused the sub-systems rest, but the sweep and the layer's own update still
    // run, so sounds started by events are mixed.
    if (!m_AllPaused) {
        m_SubSystems.Emit();
    }
    RemoveStoppedChannels();
    if (m_System != nullptr) {
        CheckResult(m_System->Update());
    }
}

void SoundSystem::Exit() {
    // Clearing each pointer after its release keeps a second Exit from releasing it twice.
    for (audio::SoundGroup** group : {&m_MasterSoundGroup, &m_SFXSoundGroup, &m_NarrationSoundGroup,
                                      &m_MusicSoundGroup}) {
        if (*group != nullptr) {
            (*group)->Release();
            *group = nullptr;
        }
    }
    for (audio::ChannelGroup** group : {&m_MasterChannelGroup, &m_SFXChannelGroup, &m_NarrationChannelGroup,
                                        &m_MusicChannelGroup}) {
        if (*group != nullptr) {
            (*group)->Release();
            *group = nullptr;
        }
    }
    // The handles are only forgotten here; this method stops no channel itself.
    m_Channels.clear();
    m_EntityChannels.clear();
}

audio::SoundGroup* SoundSystem::SoundGroupOf(SoundType type) const {
    // The order of the array has to match GroupSlot and the array in ChannelGroupOf: slot 0 SFX, 1
    // music, 2 narration, 3 master. Reordering one alone would send a sound to the group of
    // another type.
    return std::array{m_SFXSoundGroup, m_MusicSoundGroup, m_NarrationSoundGroup, m_MasterSoundGroup}[GroupSlot(type)];
}

audio::ChannelGroup* SoundSystem::ChannelGroupOf(SoundType type) const {
    return std::array{m_SFXChannelGroup, m_MusicChannelGroup, m_NarrationChannelGroup,
                      m_MasterChannelGroup}[GroupSlot(type)];
}

void SoundSystem::PlayOnSoundGroup(audio::Sound* sound, audio::Channel* channel, SoundType type) {
    // The sound group is set on the sound, not the channel, so playing one sound under two types
    // leaves it in the group of the latest.
    sound->SetSoundGroup(SoundGroupOf(type));
    CheckResult(m_System->PlaySound(sound, ChannelGroupOf(type), false, channel));
}

bool SoundSystem::IsSoundPlaying(audio::Sound* sound) {
    if (m_Channels.empty()) {
        return false;
    }
    // The list is copied, and the lookup creates an empty list for a sound not played before.
    // ChannelsOf looks up without inserting.
    const std::vector<audio::Channel> channels = m_Channels[sound];
    for (const audio::Channel& channel : channels) {
        bool playing = false;
        if (channel && CheckChannelResult(channel.IsPlaying(&playing)) && playing) {
            return true;
        }
    }
    return false;
}

void SoundSystem::RecordChannel(audio::Sound* sound, audio::Channel channel) {
    if (channel) {
        m_Channels[sound].push_back(channel);
    }
}

// Null means the sound has no entry; an entry may also be an empty list, because
// RemoveStoppedChannels empties lists but keeps their keys.
std::vector<audio::Channel>* SoundSystem::ChannelsOf(audio::Sound* sound) {
    const auto it = m_Channels.find(sound);
    return it == m_Channels.end() ? nullptr : &it->second;
}

// Works in two passes, by sound and then by entity, and the order matters: the second drops what
// the first has removed. Without it m_EntityChannels would keep growing with dead handles.
void SoundSystem::RemoveStoppedChannels() {
    for (auto& [sound, channels] : m_Channels) {
        if (sound == nullptr) {
            continue;
        }
        std::erase_if(channels, [this](const audio::Channel& channel) {
            if (!channel) {
                return false;
            }
            bool playing = false;
            bool paused = false;
            bool muted = false;
            if (!CheckChannelResult(channel.IsPlaying(&playing))) {
                return true; // its voice has gone
            }
            CheckChannelResult(channel.GetPaused(&paused));
            CheckChannelResult(channel.GetMute(&muted));
            // A paused or muted channel is kept even when it is not reported as playing, so that a
            // later resume or unmute still finds it.
            return !paused && !muted && !playing;
        });
    }
    // An entity's channel goes when its sound's list no longer holds it.
    for (auto it = m_EntityChannels.begin(); it != m_EntityChannels.end();) {
        std::erase_if(it->second, [this](const OwnedChannel& owned) {
            const std::vector<audio::Channel>* kept = ChannelsOf(owned.sound);
            return kept == nullptr || std::find(kept->begin(), kept->end(), owned.channel) == kept->end();
        });
        it = it->second.empty() ? m_EntityChannels.erase(it) : std::next(it);
    }
}

// Asks only about the owner's channels: two entities can play the same sound at once without one
// holding back the other.
bool SoundSystem::IsEntitySoundPlaying(ecs::EntityId owner, audio::Sound* sound) {
    for (const audio::Channel& channel : EntityChannels(owner, sound)) {
        bool playing = false;
        if (CheckChannelResult(channel.IsPlaying(&playing)) && playing) {
            return true;
        }
    }
    return false;
}

// Returns copies of the handles, so a caller may act on them while the stored lists change; an
// unknown owner gives an empty result.
std::vector<audio::Channel> SoundSystem::EntityChannels(ecs::EntityId owner, audio::Sound* sound) const {
    std::vector<audio::Channel> channels;
    if (const auto it = m_EntityChannels.find(owner); it != m_EntityChannels.end()) {
        for (const OwnedChannel& owned : it->second) {
            if (owned.sound == sound) {
                channels.push_back(owned.channel);
            }
        }
    }
    return channels;
}

// ---------------------------------------------------------------- channel steps

void SoundSystem::SetChannelProperties(audio::Channel channel, int priority, float volume, float pitch, float pan) {
    CheckChannelResult(channel.SetPriority(priority));
    CheckChannelResult(channel.SetVolume(volume));
    CheckChannelResult(channel.SetPitch(pitch));
    CheckChannelResult(channel.SetPan(pan));
}

void SoundSystem::SetChannel3DAttributes(audio::Channel channel, int doppler, float spread, const Vector3& position,
                                         const Vector3& velocity, float minDistance, float maxDistance, int rollOff) {
    CheckChannelResult(channel.Set3DDopplerLevel(static_cast<float>(doppler)));
    CheckChannelResult(channel.Set3DSpread(spread));
    const audio::Vector p = ToLayer(position);
    const audio::Vector v = ToLayer(velocity);
    CheckChannelResult(channel.Set3DAttributes(&p, &v));
    CheckChannelResult(channel.Set3DMinMaxDistance(minDistance, maxDistance));
    // Any other value leaves the channel's roll-off mode as it was.
    if (rollOff == static_cast<int>(RollOff::Logarithmic)) {
        CheckChannelResult(channel.SetMode(audio::kModeInverseRollOff));
    } else if (rollOff == static_cast<int>(RollOff::Linear)) {
        CheckChannelResult(channel.SetMode(audio::kModeLinearRollOff));
    }
}

void SoundSystem::SetChannelLooping(audio::Channel channel, const bool* loop) {
    audio::ModeFlags mode = 0;
    int count = 0;
    channel.GetMode(&mode);
    channel.GetLoopCount(&count);
    // A set flag asks for endless repeats as count -1, a clear one for count 1, and the count is
    // written only when it differs: a channel at 0 with the flag clear goes to 1.
    int target = 1;
    if (*loop) {
        if (mode != audio::kModeLoopNormal) {
            channel.SetMode(audio::kModeLoopNormal);
        }
        target = -1;
    }
    if (count != target) {
        CheckChannelResult(channel.SetLoopCount(target));
    }
}

void SoundSystem::Fade(float seconds, audio::Channel channel, float from, float to, bool stop) {
    int rate = 0;
    CheckResult(m_System->GetSoftwareFormat(&rate));
    std::uint64_t parent = 0;
    CheckChannelResult(channel.GetDSPClock(nullptr, &parent));
    const auto samples = static_cast<std::uint64_t>(static_cast<float>(rate) * seconds);
    CheckChannelResult(channel.AddFadePoint(parent, from));
    CheckChannelResult(channel.AddFadePoint(parent + samples, to));
    if (stop) {
        // The layer reads an end clock of 0 as "never": a fade of no time
        // before anything was mixed ends at the first frame instead.
        CheckChannelResult(channel.SetDelay(0, std::max<std::uint64_t>(parent + samples, 1), true));
    }
}

void SoundSystem::FadeInChannel(float seconds, audio::Channel channel) { Fade(seconds, channel, 0.0f, 1.0f, false); }

// The end of the fade also stops the channel, so that RemoveStoppedChannels can drop it; otherwise
// a silent channel could stay in the lists.
void SoundSystem::FadeOutChannel(float seconds, audio::Channel channel) { Fade(seconds, channel, 1.0f, 0.0f, true); }

// ---------------------------------------------------------------- plays

bool SoundSystem::Start(const Play& play) {
    // A sound whose file could not be made (its resource printed why) plays nothing.
    if (m_System == nullptr || play.sound == nullptr) {
        return false;
    }
    // An owned play is held back only by the same entity's channel, a play without an owner by any
    // recorded channel of the sound.
    if (play.skipIfPlaying && (play.owner == ecs::kNoEntity ? IsSoundPlaying(play.sound)
                                                            : IsEntitySoundPlaying(play.owner, play.sound))) {
        return false;
    }
    audio::Channel channel;
    if (play.sfxOnly) {
        play.sound->SetSoundGroup(m_SFXSoundGroup);
        CheckResult(m_System->PlaySound(play.sound, m_SFXChannelGroup, false, &channel));
    } else {
        PlayOnSoundGroup(play.sound, &channel, play.type);
    }
    // The layer may give no voice; nothing is recorded then.
    if (!channel) {
        return false;
    }
    if (play.once) {
        CheckChannelResult(channel.SetLoopCount(0));
    }
    if (play.is3D) {
        CheckChannelResult(channel.SetMode(audio::kMode3D));
    }
    if (play.fadeIn) {
        FadeInChannel(play.seconds, channel);
    }
    SetChannelProperties(channel, play.priority, play.volume, play.pitch, play.pan);
    if (play.is3D) {
        SetChannel3DAttributes(channel, play.doppler, play.spread, play.position, play.velocity, play.minDistance,
                               play.maxDistance, play.rollOff);
    }
    // SetChannelLooping takes a pointer, so the fixed cases need constants with an address.
    static constexpr bool kTrue = true;
    static constexpr bool kFalse = false;
    switch (play.looping) {
    case Looping::None:
        break;
    case Looping::Forever:
        SetChannelLooping(channel, &kTrue);
        break;
    case Looping::OnceThenCountOne:
        SetChannelLooping(channel, &kFalse);
        break;
    case Looping::ByFlag:
        SetChannelLooping(channel, play.loop);
        break;
    }
    // An owned channel goes into both lists. If it were missing from m_Channels, the next sweep
    // would drop it from its entity as well.
    RecordChannel(play.sound, channel);
    if (play.owner != ecs::kNoEntity) {
        m_EntityChannels[play.owner].push_back({play.sound, channel});
    }
    return true;
}

void SoundSystem::PlayOneShot2D(audio::Sound* sound, SoundType type, int priority, float pan, float pitch) {
    Start({.sound = sound, .type = type, .once = true, .priority = priority, .pitch = pitch, .pan = pan});
}

void SoundSystem::PlayLoop2D(audio::Sound* sound, SoundType type, int priority, float pitch, float pan) {
    Start({.sound = sound, .type = type, .skipIfPlaying = true, .looping = Looping::Forever, .priority = priority,
           .pitch = pitch, .pan = pan});
}

void SoundSystem::FadeInOneShot2D(audio::Sound* sound, float seconds, int priority, float pan, float pitch) {
    Start({.sound = sound, .sfxOnly = true, .once = true, .fadeIn = true, .seconds = seconds, .priority = priority,
           .pitch = pitch, .pan = pan});
}

void SoundSystem::FadeInLoop2D(audio::Sound* sound, SoundType type, float seconds, int priority, float pitch,
                               float pan) {
    Start({.sound = sound, .type = type, .skipIfPlaying = true, .fadeIn = true, .seconds = seconds,
           .looping = Looping::Forever, .priority = priority, .pitch = pitch, .pan = pan});
}

void SoundSystem::PlayOneShot3D(audio::Sound* sound, SoundType type, const Vector3& position, const Vector3& velocity,
                                int doppler, float spread, int rollOff, float minDistance, float maxDistance,
                                int priority, float pitch) {
    // The time of -1.0 fails the test seconds >= 0 in FadeInOneShot3D, so fadeIn is false and Fade
    // is not reached with it.
    FadeInOneShot3D(sound, type, -1.0f, position, velocity, doppler, spread, rollOff, minDistance, maxDistance,
                    priority, pitch);
}

void SoundSystem::PlayLoop3D(audio::Sound* sound, SoundType type, const Vector3& position, const Vector3& velocity,
                             int doppler, float spread, int rollOff, float minDistance, float maxDistance,
                             int priority, float pitch) {
    // As with the one-shot, -1.0 switches the fade off; the loop also starts nothing while the
    // sound already plays.
    FadeInLoop3D(sound, type, -1.0f, position, velocity, doppler, spread, rollOff, minDistance, maxDistance,
                 priority, pitch);
}

// A negative time stands for "no fade-in" (the two plain 3-D plays).
void SoundSystem::FadeInOneShot3D(audio::Sound* sound, SoundType type, float seconds, const Vector3& position,
                                  const Vector3& velocity, int doppler, float spread, int rollOff, float minDistance,
                                  float maxDistance, int priority, float pitch) {
    Start({.sound = sound, .type = type, .once = true, .is3D = true, .fadeIn = seconds >= 0.0f, .seconds = seconds,
           .looping = Looping::OnceThenCountOne, .priority = priority, .pitch = pitch, .doppler = doppler,
           .spread = spread, .rollOff = rollOff, .minDistance = minDistance, .maxDistance = maxDistance,
           .position = position, .velocity = velocity});
}

void SoundSystem::FadeInLoop3D(audio::Sound* sound, SoundType type, float seconds, const Vector3& position,
                               const Vector3& velocity, int doppler, float spread, int rollOff, float minDistance,
                               float maxDistance, int priority, float pitch) {
    Start({.sound = sound, .type = type, .skipIfPlaying = true, .is3D = true, .fadeIn = seconds >= 0.0f,
           .seconds = seconds, .looping = Looping::Forever, .priority = priority, .pitch = pitch, .doppler = doppler,
           .spread = spread, .rollOff = rollOff, .minDistance = minDistance, .maxDistance = maxDistance,
           .position = position, .velocity = velocity});
}

// Meant to be called on each turn while the request stands. The first call starts the sound and
// sets started, calls during playback return early, and the first call after the end clears
// playOneShot. Sound_EntityStop can then lower started for another request.
void SoundSystem::PlayComponentOneShot2D(ecs::EntityId owner, audio::Sound* sound, SoundType type, bool* playOneShot,
                                         bool* started, float* volume, int priority, float pan, float pitch) {
    if (m_System == nullptr || sound == nullptr || IsEntitySoundPlaying(owner, sound)) {
        return;
    }
    if (*started) {
        *playOneShot = false;
        return;
    }
    // The result of Start is not used: a play that got no channel counts as started, so the next
    // call clears the request instead of trying again.
    Start({.sound = sound, .type = type, .once = true, .priority = priority, .volume = *volume, .pitch = pitch,
           .pan = pan, .owner = owner});
    *started = true;
}

void SoundSystem::PlayComponentLoop2D(ecs::EntityId owner, audio::Sound* sound, SoundType type, float volume,
                                      bool* /*isPlaying*/, bool* loop, int priority, float pitch, float pan) {
    // The loop flag is read while Start runs and its address is not kept, so a later change of the
    // component does not reach this channel.
    Start({.sound = sound, .type = type, .skipIfPlaying = true, .looping = Looping::ByFlag, .loop = loop,
           .priority = priority, .volume = volume, .pitch = pitch, .pan = pan, .owner = owner});
}

void SoundSystem::PlayComponentOneShot3D(ecs::EntityId owner, audio::Sound* sound, SoundType type, bool* playOneShot,
                                         bool* started, float* volume, int doppler, const Vector3& position,
                                         const Vector3& velocity, float spread, int rollOff, float minDistance,
                                         float maxDistance, int priority, float pitch) {
    if (m_System == nullptr || sound == nullptr || IsEntitySoundPlaying(owner, sound)) {
        return;
    }
    if (*started) {
        *playOneShot = false;
        return;
    }
    // Position and velocity are those at the start; Sound3D_EntityUpdatePosition later replaces
    // the position and leaves the velocity as set here.
    Start({.sound = sound, .type = type, .once = true, .is3D = true, .looping = Looping::OnceThenCountOne,
           .priority = priority, .volume = *volume, .pitch = pitch, .doppler = doppler, .spread = spread,
           .rollOff = rollOff, .minDistance = minDistance, .maxDistance = maxDistance, .position = position,
           .velocity = velocity, .owner = owner});
    *started = true;
}

void SoundSystem::PlayComponentLoop3D(ecs::EntityId owner, audio::Sound* sound, SoundType type, float volume,
                                      bool* /*isPlaying*/, bool* loop, int doppler, const Vector3& position,
                                      const Vector3& velocity, float spread, int rollOff, float minDistance,
                                      float maxDistance, int priority, float pitch) {
    // Only this owner's channel holds the play back, so several entities can run the same loop,
    // each from its own place.
    Start({.sound = sound, .type = type, .skipIfPlaying = true, .is3D = true, .looping = Looping::ByFlag,
           .loop = loop, .priority = priority, .volume = volume, .pitch = pitch, .doppler = doppler,
           .spread = spread, .rollOff = rollOff, .minDistance = minDistance, .maxDistance = maxDistance,
           .position = position, .velocity = velocity, .owner = owner});
}

// ---------------------------------------------------------------- controls

void SoundSystem::FadeOutSound(audio::Sound* sound, float seconds) {
    // Fade asks the layer for its sample rate, hence the test for m_System as well; a sound
    // without an entry is left alone.
    if (std::vector<audio::Channel>* channels = ChannelsOf(sound); channels != nullptr && m_System != nullptr) {
        for (const audio::Channel& channel : *channels) {
            FadeOutChannel(seconds, channel);
        }
    }
}

void SoundSystem::MuteSound(audio::Sound* sound) {
    if (std::vector<audio::Channel>* channels = ChannelsOf(sound)) {
        for (audio::Channel& channel : *channels) {
            CheckChannelResult(channel.SetMute(true));
        }
    }
}

void SoundSystem::UnMuteSound(audio::Sound* sound) {
    if (std::vector<audio::Channel>* channels = ChannelsOf(sound)) {
        for (audio::Channel& channel : *channels) {
            CheckChannelResult(channel.SetMute(false));
        }
    }
}

namespace {

// Pauses (or resumes) every channel of the list not already so.
void SetPausedAll(SoundSystem& system, std::vector<audio::Channel>& channels, bool paused) {
    for (audio::Channel& channel : channels) {
        bool now = false;
        // A channel whose state cannot be read is left as it is, and one already in the wanted
        // state gets no second call.
        if (system.CheckChannelResult(channel.GetPaused(&now)) && now != paused) {
            system.CheckChannelResult(channel.SetPaused(paused));
        }
    }
}

// The handles stay in the list after the stop; RemoveStoppedChannels takes them out on a later
// sweep.
void StopPlaying(SoundSystem& system, std::vector<audio::Channel>& channels) {
    for (audio::Channel& channel : channels) {
        bool playing = false;
        if (channel && system.CheckChannelResult(channel.IsPlaying(&playing)) && playing) {
            system.CheckChannelResult(channel.Stop());
        }
    }
}

} // namespace

void SoundSystem::PauseSound(audio::Sound* sound) {
    if (std::vector<audio::Channel>* channels = ChannelsOf(sound)) {
        SetPausedAll(*this, *channels, true);
    }
}

void SoundSystem::UnPauseSound(audio::Sound* sound) {
    if (std::vector<audio::Channel>* channels = ChannelsOf(sound)) {
        SetPausedAll(*this, *channels, false);
    }
}

void SoundSystem::StopSound(audio::Sound* sound) {
    if (std::vector<audio::Channel>* channels = ChannelsOf(sound)) {
        StopPlaying(*this, *channels);
    }
}

void SoundSystem::StopEntitySound(ecs::EntityId owner, audio::Sound* sound) {
    // Working on a copy of the owner's handles is enough, because a handle controls the channel it
    // names.
    std::vector<audio::Channel> channels = EntityChannels(owner, sound);
    StopPlaying(*this, channels);
}

void SoundSystem::PauseAllChannels(bool paused) {
    for (auto& [sound, channels] : m_Channels) {
        if (sound != nullptr) {
            SetPausedAll(*this, channels, paused);
        }
    }
}

void SoundSystem::StopAllChannels() {
    for (auto& entry : m_Channels) {
        StopPlaying(*this, entry.second);
    }
}

void SoundSystem::FadeOutAllChannels(float seconds) {
    if (m_System == nullptr) {
        return;
    }
    for (auto& [sound, channels] : m_Channels) {
        if (sound != nullptr) {
            for (const audio::Channel& channel : channels) {
                // Each channel gets a fade of its own, measured from its parent's clock, with the
                // same length for all.
                FadeOutChannel(seconds, channel);
            }
        }
    }
}

// Returns seconds, or -1.0 on failure: a path that does not load, a resource without a sound, or a
// length the layer cannot give. The path is loaded when needed, so asking for a length can bring a
// sound into memory.
float SoundSystem::GetSoundLength(std::filesystem::path path) {
    const std::optional<QEL::_GUID> id = g_ResourceMgr.LoadResource<SoundResource>(path.string());
    if (!id) {
        return -1.0f;
    }
    const SoundResource* resource = g_ResourceMgr.FindResource<SoundResource>(id);
    if (resource == nullptr || resource->GetSound() == nullptr) {
        return -1.0f;
    }
    unsigned length = 0;
    if (resource->GetSound()->GetLength(&length, audio::TimeUnit::Ms) != audio::Result::Ok) {
        return -1.0f;
    }
    // The length comes in whole milliseconds: 2500 gives 2.5.
    return static_cast<float>(length) / 1000.0f;
}
