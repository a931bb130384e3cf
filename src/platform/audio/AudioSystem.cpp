/*
 * Implements the public system, sound, sound group and channel group calls on top of the internal
 * objects. A system is created, optionally given an output mode, initialised, and from then on
 * owns its sounds and groups in lists of unique pointers and its voices in a pool sized by Init.
 * Calls that touch shared state take the system's mutex, which the mixer also takes, so a change
 * falls between two mixes. A separate registry, with its own mutex, records which systems exist.
 * Objects that go away are first unhooked from the voices, sounds or groups that point to them.
 */
#include "platform/audio/AudioInternal.h"

#include "platform/Path.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <type_traits>

namespace audio {

namespace detail {

namespace {

// Built on first use. Callers must hold RegistryMutex while they read or change the list.
std::vector<const System*>& Registry() {
    static std::vector<const System*> systems;
    return systems;
}

// Generations count up across every system of the process, so a handle can
// never match a slot of another system, or of a later one at the same address.
std::atomic<std::uint64_t> g_NextGeneration{1};

// ApplyMode refuses a mode with bits outside this set, so a new flag has to be added here as well.
constexpr ModeFlags kKnownModeBits =
    kModeLoopOff | kModeLoopNormal | kMode2D | kMode3D | kModeInverseRollOff | kModeLinearRollOff;

// The downcast holds because CreateSystem makes each System as a SystemObject.
SystemObject& Self(System* system) {
    return static_cast<SystemObject&>(*system);
}
const SystemObject& Self(const System* system) {
    return static_cast<const SystemObject&>(*system);
}

// A new named object owned by `owner`, kept in `list`. New channel groups hang
// under the master group (null while the master itself is made).
template <class Object>
Object* AddNamed(SystemObject& owner, std::vector<std::unique_ptr<Object>>& list, const char* name) {
    auto object = std::make_unique<Object>();
    object->owner = &owner;
    // A null name is stored as an empty one, since a std::string can't be built from a null
    // pointer.
    object->name = name != nullptr ? name : "";
    if constexpr (std::is_same_v<Object, ChannelGroupObject>) {
        object->parent = owner.masterChannelGroup;
    }
    // The list holds pointers, not the objects themselves, so the address returned here stays good
    // when the vector grows.
    list.push_back(std::move(object));
    return list.back().get();
}

// Shared body of the two group-creating calls. Once `out` itself is known to be valid it is set to
// null, so a caller sees null after a later failure. The lock covers both the check for Init and
// the insertion.
template <class Object, class Public>
Result CreateNamed(SystemObject& owner, std::vector<std::unique_ptr<Object>>& list, const char* name, Public** out) {
    if (out == nullptr) {
        return Result::InvalidParam;
    }
    *out = nullptr;
    std::lock_guard<std::mutex> lock(owner.mutex);
    if (!owner.initialised) {
        return Result::Uninitialized;
    }
    // A failed allocation becomes a result code here instead of an exception reaching the caller.
    try {
        *out = AddNamed(owner, list, name);
    } catch (const std::bad_alloc&) {
        return Result::Memory;
    }
    return Result::Ok;
}

float Length(const Vector& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

} // namespace

std::mutex& RegistryMutex() {
    static std::mutex mutex;
    return mutex;
}

// Takes no lock itself: the caller must hold RegistryMutex, and keep it for as long as the answer
// has to stay true. The pointer is only compared, so one to a deleted system can be passed.
bool IsLive(const System* system) {
    const auto& systems = Registry();
    return std::find(systems.begin(), systems.end(), system) != systems.end();
}

// False for NaN and for both infinities. Setters test with it before they store, as one such value
// would spread through the gains into the mix.
bool IsFinite(float value) {
    return std::isfinite(value);
}
bool IsFinite(const Vector& value) {
    return IsFinite(value.x) && IsFinite(value.y) && IsFinite(value.z);
}

// Works on three pairs of opposite flags. One flag of a pair sets its target, neither leaves it as
// it was, and both together are an error. kModeLoopNormal with kMode3D therefore changes loop and
// dimension but keeps the roll-off.
Result ApplyMode(ModeFlags mode, ModeFlags& loop, ModeFlags& dimension, ModeFlags& rollOff) {
    if ((mode & ~kKnownModeBits) != 0) {
        return Result::InvalidParam;
    }
    const auto pick = [mode](ModeFlags a, ModeFlags b, ModeFlags& target) {
        const bool hasA = (mode & a) != 0;
        const bool hasB = (mode & b) != 0;
        if (hasA && hasB) {
            return false;
        }
        if (hasA) {
            target = a;
        } else if (hasB) {
            target = b;
        }
        return true;
    };
    // The choices go into copies first, so a clash in the last pair doesn't leave the first two
    // already changed.
    ModeFlags newLoop = loop;
    ModeFlags newDimension = dimension;
    ModeFlags newRollOff = rollOff;
    if (!pick(kModeLoopOff, kModeLoopNormal, newLoop) || !pick(kMode2D, kMode3D, newDimension) ||
        !pick(kModeInverseRollOff, kModeLinearRollOff, newRollOff)) {
        return Result::InvalidParam;
    }
    loop = newLoop;
    dimension = newDimension;
    rollOff = newRollOff;
    return Result::Ok;
}

SystemObject::SystemObject() {
    std::lock_guard<std::mutex> registry(RegistryMutex());
    Registry().push_back(this);
}

// The system leaves the registry first, so IsLive denies it while it is being taken down.
// StopOutput must run before the members are destroyed, because the output thread mixes from them.
// The registry lock is released by then, since stopping can wait for a mix under way.
SystemObject::~SystemObject() {
    {
        std::lock_guard<std::mutex> registry(RegistryMutex());
        auto& systems = Registry();
        systems.erase(std::remove(systems.begin(), systems.end(), this), systems.end());
    }
    StopOutput();
}

// Only compares addresses and never looks into `group`, so callers can test a pointer before using
// it. They must hold the mutex, and null gives false.
bool SystemObject::OwnsGroup(const ChannelGroupObject* group) const {
    return std::any_of(channelGroups.begin(), channelGroups.end(), [group](const auto& owned) {
        return owned.get() == group;
    });
}

bool SystemObject::OwnsSound(const SoundObject* sound) const {
    return std::any_of(sounds.begin(), sounds.end(), [sound](const auto& owned) {
        return owned.get() == sound;
    });
}

bool SystemObject::OwnsSoundGroup(const SoundGroupObject* group) const {
    return std::any_of(soundGroups.begin(), soundGroups.end(), [group](const auto& owned) {
        return owned.get() == group;
    });
}

// Needs the mutex held. The serial gives the order in which voices ended, which PlaySound uses to
// reuse the slot that has been idle longest. The voice's other fields stay as they are.
void SystemObject::EndVoice(Voice& voice) {
    voice.playing = false;
    voice.endSerial = ++serial;
}

} // namespace detail

using detail::ChannelGroupObject;
using detail::SoundGroupObject;
using detail::SoundObject;
using detail::SystemObject;

// The caller gets ownership and ends it with System::Release. After a failed allocation the
// pointer is null.
Result CreateSystem(System** system) {
    if (system == nullptr) {
        return Result::InvalidParam;
    }
    *system = nullptr;
    try {
        *system = new SystemObject();
    } catch (const std::bad_alloc&) {
        return Result::Memory;
    }
    return Result::Ok;
}

// ---------------------------------------------------------------- System

Result System::SetOutput(OutputMode mode) {
    auto& self = detail::Self(this);
    std::lock_guard<std::mutex> lock(self.mutex);
    if (self.initialised) {
        return Result::Initialized;
    }
    // Kept apart from `output`, which StartOutput may change to Silent when no device opens.
    self.requestedOutput = mode;
    return Result::Ok;
}

// Before Init this gives the mode asked for, afterwards the one in use, which can be Silent
// although Device was requested.
Result System::GetOutput(OutputMode* mode) const {
    if (mode == nullptr) {
        return Result::InvalidParam;
    }
    const auto& self = detail::Self(this);
    std::lock_guard<std::mutex> lock(self.mutex);
    *mode = self.initialised ? self.output : self.requestedOutput;
    return Result::Ok;
}

// Sets up state under the lock, then starts the output. A second call is refused with Initialized,
// and unknown flag bits are refused like a channel count outside 1 to kMaxVoices.
Result System::Init(int maxChannels, InitFlags flags) {
    auto& self = detail::Self(this);
    {
        std::lock_guard<std::mutex> lock(self.mutex);
        if (self.initialised) {
            return Result::Initialized;
        }
        if (maxChannels < 1 || maxChannels > kMaxVoices || (flags & ~kInitRightHanded3D) != 0) {
            return Result::InvalidParam;
        }
        try {
            // The pool's size is fixed here. PlaySound looks for a slot in it and doesn't grow it.
            self.voices.assign(static_cast<std::size_t>(maxChannels), detail::Voice{});
            // The master group is made while masterChannelGroup is still unset, so it has no
            // parent and ends the walk up the groups. Its pointer is then the parent given to
            // later groups.
            self.masterChannelGroup = detail::AddNamed(self, self.channelGroups, "master");
            self.masterSoundGroup = detail::AddNamed(self, self.soundGroups, "master");
        } catch (const std::bad_alloc&) {
            return Result::Memory;
        }
        self.flags = flags;
        self.output = self.requestedOutput;
        self.initialised = true;
    }
    self.StartOutput(); // outside the lock: the output thread takes it
    return Result::Ok;
}

// Does no mixing, which is the job of the output thread or RenderOffline; it only reports whether
// Init has run.
Result System::Update() {
    const auto& self = detail::Self(this);
    std::lock_guard<std::mutex> lock(self.mutex);
    return self.initialised ? Result::Ok : Result::Uninitialized;
}

// The object deletes itself, and with it the sounds and groups it owns, so pointers to any of them
// are dead afterwards.
Result System::Release() {
    delete &detail::Self(this);
    return Result::Ok;
}

Result System::CreateSound(const char* path, ModeFlags mode, Sound** sound, std::string* note) {
    if (note != nullptr) {
        note->clear();
    }
    if (sound == nullptr) {
        return Result::InvalidParam;
    }
    *sound = nullptr;
    if (path == nullptr) {
        return Result::InvalidParam;
    }
    auto& self = detail::Self(this);
    // The sound stays in this local pointer until it is decoded, so an early return frees it and
    // the system never lists a half-loaded one. Modes not named in `mode` keep the object's
    // defaults.
    auto object = std::make_unique<SoundObject>();
    if (detail::ApplyMode(mode, object->loopMode, object->dimensionMode, object->rollOffMode) != Result::Ok) {
        return Result::InvalidParam;
    }
    {
        // The lock is held just for this check and released again before decoding. Reading a file
        // under it would make the mixer wait and the output stall.
        std::lock_guard<std::mutex> lock(self.mutex);
        if (!self.initialised) {
            return Result::Uninitialized;
        }
    }
    const Result decoded = detail::DecodeFile(platform::NormalisePath(path), &object->data, note);
    if (decoded != Result::Ok) {
        return decoded;
    }
    std::lock_guard<std::mutex> lock(self.mutex);
    object->owner = &self;
    object->group = self.masterSoundGroup;
    try {
        self.sounds.push_back(std::move(object));
    } catch (const std::bad_alloc&) {
        return Result::Memory;
    }
    *sound = self.sounds.back().get();
    return Result::Ok;
}

Result System::CreateSoundGroup(const char* name, SoundGroup** group) {
    return detail::CreateNamed(detail::Self(this), detail::Self(this).soundGroups, name, group);
}

// The pointer is stored whether or not Init has run, so callers should go by the result.
Result System::GetMasterSoundGroup(SoundGroup** group) {
    if (group == nullptr) {
        return Result::InvalidParam;
    }
    auto& self = detail::Self(this);
    std::lock_guard<std::mutex> lock(self.mutex);
    *group = self.masterSoundGroup;
    return self.initialised ? Result::Ok : Result::Uninitialized;
}

Result System::CreateChannelGroup(const char* name, ChannelGroup** group) {
    return detail::CreateNamed(detail::Self(this), detail::Self(this).channelGroups, name, group);
}

Result System::GetMasterChannelGroup(ChannelGroup** group) {
    if (group == nullptr) {
        return Result::InvalidParam;
    }
    auto& self = detail::Self(this);
    std::lock_guard<std::mutex> lock(self.mutex);
    *group = self.masterChannelGroup;
    return self.initialised ? Result::Ok : Result::Uninitialized;
}

// Picks a slot, resets its voice and returns a handle made of slot and generation. The handle is
// cleared first, so after an error it doesn't still refer to an earlier voice.
Result System::PlaySound(Sound* sound, ChannelGroup* group, bool paused, Channel* channel) {
    if (channel != nullptr) {
        *channel = Channel();
    }
    if (sound == nullptr || channel == nullptr) {
        return Result::InvalidParam;
    }
    auto& self = detail::Self(this);
    std::lock_guard<std::mutex> lock(self.mutex);
    if (!self.initialised) {
        return Result::Uninitialized;
    }
    auto* soundObject = static_cast<SoundObject*>(sound);
    auto* groupObject = static_cast<ChannelGroupObject*>(group);
    // Both pointers are looked up in this system's lists before they are used, which rejects
    // objects of another system.
    if (!self.OwnsSound(soundObject) || (groupObject != nullptr && !self.OwnsGroup(groupObject))) {
        return Result::InvalidHandle;
    }
    if (groupObject == nullptr) {
        groupObject = self.masterChannelGroup;
    }

    // A larger number means a less important voice.
    constexpr int kNewPriority = 128;
    int slot = -1;
    for (int i = 0; i < static_cast<int>(self.voices.size()); ++i) {
        const auto& voice = self.voices[static_cast<std::size_t>(i)];
        // Among idle slots, the one whose voice ended first is taken, so recently ended voices
        // keep their state longest.
        if (!voice.playing && (slot < 0 || voice.endSerial < self.voices[static_cast<std::size_t>(slot)].endSerial)) {
            slot = i;
        }
    }
    bool stolen = false;
    // With no idle slot, the candidate is the voice with the largest priority number and, among
    // equals, the one started earliest.
    if (slot < 0) {
        for (int i = 0; i < static_cast<int>(self.voices.size()); ++i) {
            const auto& voice = self.voices[static_cast<std::size_t>(i)];
            if (slot < 0) {
                slot = i;
                continue;
            }
            const auto& best = self.voices[static_cast<std::size_t>(slot)];
            if (voice.priority > best.priority ||
                (voice.priority == best.priority && voice.startSerial < best.startSerial)) {
                slot = i;
            }
        }
        // A voice more important than the new one is not displaced. With priorities 100 and 128
        // the second is taken over; with 100 and 120 the call fails.
        if (slot < 0 || self.voices[static_cast<std::size_t>(slot)].priority < kNewPriority) {
            return Result::ChannelAlloc;
        }
        stolen = true;
    }

    detail::Voice& voice = self.voices[static_cast<std::size_t>(slot)];
    // Remembers the generation that was pushed out, so an old handle can be told from one whose
    // voice simply ended. Reusing an idle slot keeps the earlier record.
    const std::uint64_t stolenGeneration = stolen ? voice.generation : voice.stolenGeneration;
    const std::uint64_t endSerial = voice.endSerial;
    // A fresh voice drops the last one's fades, delays, gains and position; the two values saved
    // above are put back below.
    voice = detail::Voice{};
    voice.generation = detail::g_NextGeneration.fetch_add(1);
    voice.stolenGeneration = stolenGeneration;
    voice.endSerial = endSerial;
    voice.playing = true;
    voice.sound = soundObject;
    voice.group = groupObject;
    // The voice gets its own copy of the modes, and the mixer reads these, not the sound's.
    voice.loopMode = soundObject->loopMode;
    voice.dimensionMode = soundObject->dimensionMode;
    voice.rollOffMode = soundObject->rollOffMode;
    voice.priority = kNewPriority;
    voice.paused = paused;
    // Drawn from the same counter as endSerial, so starts and ends share one order.
    voice.startSerial = ++self.serial;
    *channel = Channel(this, static_cast<std::uint32_t>(slot), voice.generation);
    return Result::Ok;
}

// The format is constant, so neither the lock nor Init is needed. Either pointer may be null.
Result System::GetSoftwareFormat(int* sampleRate, int* channels) const {
    if (sampleRate != nullptr) {
        *sampleRate = kOutputRate;
    }
    if (channels != nullptr) {
        *channels = kOutputChannels;
    }
    return Result::Ok;
}

// There is one listener, number 0. A null vector leaves that attribute unchanged, and nothing is
// stored until the checks have passed.
Result System::Set3DListenerAttributes(int listener, const Vector* position, const Vector* velocity,
                                       const Vector* forward, const Vector* up) {
    if (listener != 0) {
        return Result::InvalidParam;
    }
    for (const Vector* v : {position, velocity, forward, up}) {
        if (v != nullptr && !detail::IsFinite(*v)) {
            return Result::InvalidFloat;
        }
    }
    // Makes the direction one unit long, as the mixer's pan calculation expects: (0, 0, 2) becomes
    // (0, 0, 1). A vector of almost no length has no direction and is refused.
    const auto normalised = [](const Vector* v, Vector* out) {
        const float length = detail::Length(*v);
        if (!(length > 1e-12f)) {
            return false;
        }
        *out = {v->x / length, v->y / length, v->z / length};
        return true;
    };
    // Kept in temporaries, so a bad `up` doesn't leave a new `forward` behind.
    Vector newForward;
    Vector newUp;
    if ((forward != nullptr && !normalised(forward, &newForward)) || (up != nullptr && !normalised(up, &newUp))) {
        return Result::InvalidParam;
    }
    auto& self = detail::Self(this);
    std::lock_guard<std::mutex> lock(self.mutex);
    if (!self.initialised) {
        return Result::Uninitialized;
    }
    if (position != nullptr) {
        self.listener.position = *position;
    }
    if (velocity != nullptr) {
        self.listener.velocity = *velocity;
    }
    if (forward != nullptr) {
        self.listener.forward = newForward;
    }
    if (up != nullptr) {
        self.listener.up = newUp;
    }
    return Result::Ok;
}

// Directions come back at unit length, not as they were passed in. Null pointers are skipped.
Result System::Get3DListenerAttributes(int listener, Vector* position, Vector* velocity, Vector* forward,
                                       Vector* up) const {
    if (listener != 0) {
        return Result::InvalidParam;
    }
    const auto& self = detail::Self(this);
    std::lock_guard<std::mutex> lock(self.mutex);
    if (position != nullptr) {
        *position = self.listener.position;
    }
    if (velocity != nullptr) {
        *velocity = self.listener.velocity;
    }
    if (forward != nullptr) {
        *forward = self.listener.forward;
    }
    if (up != nullptr) {
        *up = self.listener.up;
    }
    return Result::Ok;
}

// Paused voices and those waiting for a delayed start count too, since `playing` stays set until
// EndVoice.
Result System::GetChannelsPlaying(int* playing) const {
    if (playing == nullptr) {
        return Result::InvalidParam;
    }
    const auto& self = detail::Self(this);
    std::lock_guard<std::mutex> lock(self.mutex);
    *playing = static_cast<int>(std::count_if(self.voices.begin(), self.voices.end(), [](const auto& voice) {
        return voice.playing;
    }));
    return Result::Ok;
}

// The clock counts output frames mixed so far, and delays and fade points are given on the same
// scale.
Result System::GetDSPClock(std::uint64_t* clock) const {
    if (clock == nullptr) {
        return Result::InvalidParam;
    }
    const auto& self = detail::Self(this);
    std::lock_guard<std::mutex> lock(self.mutex);
    *clock = self.clock;
    return Result::Ok;
}

// Lets the caller pull the mix, and only in Offline mode, where StartOutput starts no device or
// thread. The buffer needs room for two floats per frame.
Result System::RenderOffline(float* interleaved, int frames) {
    auto& self = detail::Self(this);
    {
        // This lock must end before Mix, which locks the same mutex; a std::mutex can't be taken
        // twice by one thread.
        std::lock_guard<std::mutex> lock(self.mutex);
        if (!self.initialised) {
            return Result::Uninitialized;
        }
        if (self.output != OutputMode::Offline) {
            return Result::Unsupported;
        }
    }
    if (frames < 0 || (frames > 0 && interleaved == nullptr)) {
        return Result::InvalidParam;
    }
    self.Mix(interleaved, frames);
    return Result::Ok;
}

// ---------------------------------------------------------------- Sound

Result Sound::GetLength(unsigned* length, TimeUnit unit) const {
    if (length == nullptr) {
        return Result::InvalidParam;
    }
    *length = 0;
    const auto& self = static_cast<const SoundObject&>(*this);
    switch (unit) {
    // Multiplying before dividing keeps the part below a second: 22050 frames at 44100 Hz give 500
    // ms, where dividing first would give 0. The result is rounded down.
    case TimeUnit::Ms:
        *length = static_cast<unsigned>(self.data.frames * 1000u / static_cast<unsigned>(self.data.sampleRate));
        return Result::Ok;
    case TimeUnit::Pcm:
        *length = static_cast<unsigned>(self.data.frames);
        return Result::Ok;
    }
    // Reached only by a unit value outside the two cases, with the length left at 0.
    return Result::InvalidParam;
}

Result Sound::SetSoundGroup(SoundGroup* group) {
    auto& self = static_cast<SoundObject&>(*this);
    std::lock_guard<std::mutex> lock(self.owner->mutex);
    auto* groupObject = static_cast<SoundGroupObject*>(group);
    if (groupObject != nullptr && !self.owner->OwnsSoundGroup(groupObject)) {
        return Result::InvalidHandle;
    }
    // A null group sends the sound back to the master group, so a sound in an initialised system
    // has a group.
    self.group = groupObject != nullptr ? groupObject : self.owner->masterSoundGroup;
    return Result::Ok;
}

Result Sound::GetSoundGroup(SoundGroup** group) const {
    if (group == nullptr) {
        return Result::InvalidParam;
    }
    const auto& self = static_cast<const SoundObject&>(*this);
    std::lock_guard<std::mutex> lock(self.owner->mutex);
    *group = self.group;
    return Result::Ok;
}

Result Sound::GetFormat(int* sampleRate, int* channels) const {
    const auto& self = static_cast<const SoundObject&>(*this);
    if (sampleRate != nullptr) {
        *sampleRate = self.data.sampleRate;
    }
    if (channels != nullptr) {
        *channels = self.data.channels;
    }
    return Result::Ok;
}

// Frees the sound, so the pointer is dead after the call. Voices that still play it are ended
// first.
Result Sound::Release() {
    auto& self = static_cast<SoundObject&>(*this);
    SystemObject& owner = *self.owner;
    std::lock_guard<std::mutex> lock(owner.mutex);
    for (auto& voice : owner.voices) {
        if (voice.sound == &self) {
            if (voice.playing) {
                owner.EndVoice(voice);
            }
            // Cleared for ended voices too, since they keep their sound pointer and it would
            // otherwise dangle.
            voice.sound = nullptr;
        }
    }
    auto& sounds = owner.sounds;
    // The sound is destroyed during this call, possibly before the scan is over. The test
    // therefore compares addresses only, and `owner` was fetched beforehand to keep the lock
    // reachable.
    sounds.erase(std::remove_if(sounds.begin(), sounds.end(),
                                [&self](const auto& s) {
                                    return s.get() == &self;
                                }),
                 sounds.end());
    return Result::Ok;
}

// ---------------------------------------------------------------- SoundGroup

Result SoundGroup::GetNumSounds(int* count) const {
    if (count == nullptr) {
        return Result::InvalidParam;
    }
    const auto& self = static_cast<const SoundGroupObject&>(*this);
    // No count is stored; it comes from scanning the sounds, so moving or releasing one needs no
    // bookkeeping.
    std::lock_guard<std::mutex> lock(self.owner->mutex);
    *count = static_cast<int>(
        std::count_if(self.owner->sounds.begin(), self.owner->sounds.end(), [&self](const auto& sound) {
            return sound->group == &self;
        }));
    return Result::Ok;
}

Result SoundGroup::Release() {
    auto& self = static_cast<SoundGroupObject&>(*this);
    SystemObject& owner = *self.owner;
    std::lock_guard<std::mutex> lock(owner.mutex);
    // The master group has to outlive the others, because their sounds fall back to it.
    if (&self == owner.masterSoundGroup) {
        return Result::Unsupported;
    }
    // The sounds live on in the master group and must move before the erase, or their group
    // pointers would dangle.
    for (auto& sound : owner.sounds) {
        if (sound->group == &self) {
            sound->group = owner.masterSoundGroup;
        }
    }
    auto& groups = owner.soundGroups;
    groups.erase(std::remove_if(groups.begin(), groups.end(),
                                [&self](const auto& g) {
                                    return g.get() == &self;
                                }),
                 groups.end());
    return Result::Ok;
}

// ---------------------------------------------------------------- ChannelGroup

namespace {

// Runs `fn` with the owning system locked, so `fn` must not call anything that takes the lock
// again. The const_cast lets const getters and setters share this one path.
template <class Fn>
Result WithGroup(const ChannelGroup* group, Fn&& fn) {
    auto& self = const_cast<ChannelGroupObject&>(static_cast<const ChannelGroupObject&>(*group));
    std::lock_guard<std::mutex> lock(self.owner->mutex);
    // The guard refers to the system's mutex and not to the group, so `fn` may delete the group,
    // as Release does.
    return fn(self, *self.owner);
}

// The field is chosen by a pointer to member. The mixer reads group fields afresh for each block,
// so the new value takes effect at the next one.
template <class T>
Result StoreGroup(ChannelGroup* group, T ChannelGroupObject::*field, T value) {
    return WithGroup(group, [&](ChannelGroupObject& self, SystemObject&) {
        self.*field = value;
        return Result::Ok;
    });
}

template <class T>
Result FetchGroup(const ChannelGroup* group, T ChannelGroupObject::*field, T* out) {
    if (out == nullptr) {
        return Result::InvalidParam;
    }
    return WithGroup(group, [&](ChannelGroupObject& self, SystemObject&) {
        *out = self.*field;
        return Result::Ok;
    });
}

// A group counts as being under itself. The walk ends only because AddGroup refuses to form a
// cycle.
bool IsUnder(const ChannelGroupObject* group, const ChannelGroupObject* ancestor) {
    for (; group != nullptr; group = group->parent) {
        if (group == ancestor) {
            return true;
        }
    }
    return false;
}

} // namespace

// Only NaN and infinities are refused; other values are stored unclamped. The mixer multiplies the
// volumes from the voice up to the master, so 0.5 inside a group at 0.5 gives 0.25.
Result ChannelGroup::SetVolume(float volume) {
    if (!detail::IsFinite(volume)) {
        return Result::InvalidFloat;
    }
    return StoreGroup(this, &ChannelGroupObject::volume, volume);
}

Result ChannelGroup::GetVolume(float* volume) const {
    return FetchGroup(this, &ChannelGroupObject::volume, volume);
}
Result ChannelGroup::SetMute(bool mute) {
    return StoreGroup(this, &ChannelGroupObject::mute, mute);
}
Result ChannelGroup::GetMute(bool* mute) const {
    return FetchGroup(this, &ChannelGroupObject::mute, mute);
}
// Sets this group's own flag only. Voices in groups below are held as well, because PrepareVoice
// looks at each parent on the way up.
Result ChannelGroup::SetPaused(bool paused) {
    return StoreGroup(this, &ChannelGroupObject::paused, paused);
}
Result ChannelGroup::GetPaused(bool* paused) const {
    return FetchGroup(this, &ChannelGroupObject::paused, paused);
}

// Reaches voices in nested groups too, and paused ones; the groups themselves remain.
Result ChannelGroup::Stop() {
    return WithGroup(this, [](ChannelGroupObject& self, SystemObject& owner) {
        for (auto& voice : owner.voices) {
            if (voice.playing && IsUnder(voice.group, &self)) {
                owner.EndVoice(voice);
            }
        }
        return Result::Ok;
    });
}

// Groups have no clock of their own, so both values are the system's. Either pointer may be null.
Result ChannelGroup::GetDSPClock(std::uint64_t* clock, std::uint64_t* parentClock) const {
    return WithGroup(this, [clock, parentClock](ChannelGroupObject&, SystemObject& owner) {
        if (clock != nullptr) {
            *clock = owner.clock;
        }
        if (parentClock != nullptr) {
            *parentClock = owner.clock;
        }
        return Result::Ok;
    });
}

// Moves `child` from its present parent to this group; the second argument has no effect.
Result ChannelGroup::AddGroup(ChannelGroup* child, bool /*propagateDspClock*/) {
    return WithGroup(this, [child](ChannelGroupObject& self, SystemObject& owner) {
        auto* childObject = static_cast<ChannelGroupObject*>(child);
        // The last test prevents a cycle: if B is under A, adding A to B is refused. In a cycle,
        // the mixer's walk up the parents would never end.
        if (childObject == nullptr || !owner.OwnsGroup(childObject) || childObject == owner.masterChannelGroup ||
            IsUnder(&self, childObject)) {
            return Result::InvalidParam;
        }
        childObject->parent = &self;
        return Result::Ok;
    });
}

// The master group reports a null parent.
Result ChannelGroup::GetParentGroup(ChannelGroup** parent) const {
    if (parent == nullptr) {
        return Result::InvalidParam;
    }
    return WithGroup(this, [parent](ChannelGroupObject& self, SystemObject&) {
        *parent = self.parent;
        return Result::Ok;
    });
}

// Counts only voices directly in this group, unlike Stop, which also reaches nested groups.
Result ChannelGroup::GetNumChannels(int* count) const {
    if (count == nullptr) {
        return Result::InvalidParam;
    }
    return WithGroup(this, [count](ChannelGroupObject& self, SystemObject& owner) {
        *count = static_cast<int>(std::count_if(owner.voices.begin(), owner.voices.end(), [&self](const auto& voice) {
            return voice.playing && voice.group == &self;
        }));
        return Result::Ok;
    });
}

Result ChannelGroup::Release() {
    return WithGroup(this, [](ChannelGroupObject& self, SystemObject& owner) {
        if (&self == owner.masterChannelGroup) {
            return Result::Unsupported;
        }
        // Ended voices are moved too, so no slot keeps a pointer to the freed group. Playing ones
        // carry on under the master group.
        for (auto& voice : owner.voices) {
            if (voice.group == &self) {
                voice.group = owner.masterChannelGroup;
            }
        }
        // Child groups go to the master and not to this group's own parent, so they lose the
        // volume, mute and pause of the groups in between.
        for (auto& group : owner.channelGroups) {
            if (group->parent == &self) {
                group->parent = owner.masterChannelGroup;
            }
        }
        auto& groups = owner.channelGroups;
        // As the group may be destroyed in mid-scan, only its address is compared.
        groups.erase(std::remove_if(groups.begin(), groups.end(),
                                    [&self](const auto& g) {
                                        return g.get() == &self;
                                    }),
                     groups.end());
        return Result::Ok; // `self` is gone; touch nothing after this
    });
}

} // namespace audio
