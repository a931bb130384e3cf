/*
 * Turns each emit on a sound event channel into one plain SoundRequest that can be looked up later
 * by event name. The constructor walks a fixed list of event types and hangs a listener on each
 * channel that exists, noting a matching detach function for it. When a channel emits, its
 * listener sorts the payload into the request's fields by type and hands the result to the
 * recorder through Add. The destructor runs the noted detach functions, so the channels keep no
 * pointer to a dead recorder.
 */
#include "audio/SoundEventRecorder.h"

#include "components/events/SoundEvents.h"

#include <algorithm>
#include <filesystem>
#include <type_traits>

namespace {

void Fill(SoundRequest& r, const std::filesystem::path& path) { r.path = path.string(); }
void Fill(SoundRequest& r, SoundType type) { r.type = type; }
void Fill(SoundRequest& r, RollOff rollOff) { r.rollOff = rollOff; }
void Fill(SoundRequest& r, float number) { r.numbers.push_back(number); }
void Fill(SoundRequest& r, const Vector3& vector) { r.vectors.push_back(vector); }

// Left without a body on purpose of lookup: only the event types named below have a definition to
// call.
template <class E>
constexpr const char* TypeName();
#define VEL_SOUND_EVENT_NAME(E) \
    template <>                 \
    constexpr const char* TypeName<E>() { return #E; }
VEL_SOUND_EVENT_NAME(Sound2D_PlayOneShot)
VEL_SOUND_EVENT_NAME(Sound2D_PlayLoop)
VEL_SOUND_EVENT_NAME(Sound2D_FadeInOneShotSound)
VEL_SOUND_EVENT_NAME(Sound2D_FadeInLoopSound)
VEL_SOUND_EVENT_NAME(Sound3D_PlayOneShot)
VEL_SOUND_EVENT_NAME(Sound3D_PlayLoop)
VEL_SOUND_EVENT_NAME(Sound3D_FadeInOneShotSound)
VEL_SOUND_EVENT_NAME(Sound3D_FadeInLoopSound)
VEL_SOUND_EVENT_NAME(Sound_StopSound)
VEL_SOUND_EVENT_NAME(Sound_StopAllSound)
VEL_SOUND_EVENT_NAME(Sound_MuteSound)
VEL_SOUND_EVENT_NAME(Sound_UnMuteSound)
VEL_SOUND_EVENT_NAME(Sound_PauseSound)
VEL_SOUND_EVENT_NAME(Sound_UnPauseSound)
VEL_SOUND_EVENT_NAME(Sound_PauseAll)
VEL_SOUND_EVENT_NAME(Sound_UnPauseAll)
VEL_SOUND_EVENT_NAME(Sound_FadeOutSound)
VEL_SOUND_EVENT_NAME(Sound_FadeOutAllSound)
#undef VEL_SOUND_EVENT_NAME

// The listener of channel E, from the payload types of its base.
template <class E, class... Args>
struct ListenerOf {
    // The comma fold runs left to right, so two floats in a payload land in numbers in their
    // payload order. The instance must be the recorder pointer given to Attach.
    static void Record(void* instance, Args... payload) {
        SoundRequest request;
        request.event = TypeName<E>();
        (Fill(request, payload), ...);
        static_cast<SoundEventRecorder*>(instance)->Add(std::move(request));
    }
    static void Attach(ecs::EcsEvent<Args...>& channel, void* instance) { channel.Attach(&Record, instance); }
    static void Detach(ecs::EcsEvent<Args...>& channel, void* instance) {
        // Matches on both instance and function, so other listeners on the channel, including
        // another recorder's, stay.
        std::erase_if(channel.listeners, [instance](const auto& listener) {
            return listener.instance == instance && listener.function == &Record;
        });
    }
};

// Declared only for decltype: converting E* to its EcsEvent base lets the compiler deduce Args.
template <class E, class... Args>
ListenerOf<E, Args...> ListenerFor(ecs::EcsEvent<Args...>*);

template <class E>
using ListenerType = decltype(ListenerFor<E>(static_cast<E*>(nullptr)));

template <class E>
void DetachFrom(ecs::EventMgr& events, void* instance) {
    // Looks the channel up again instead of keeping a pointer from attach time, and does nothing
    // if it is absent.
    if (E* channel = events.GetChannel<E>()) {
        ListenerType<E>::Detach(*channel, instance);
    }
}

template <class... Es>
void AttachAll(ecs::EventMgr& events, SoundEventRecorder* recorder,
               std::vector<void (*)(ecs::EventMgr&, void*)>& detach) {
    (
        [&] {
            if (Es* channel = events.GetChannel<Es>()) {
                ListenerType<Es>::Attach(*channel, recorder);
                // The function pointer carries the event type, so one vector can serve channels of
                // different types.
                detach.push_back(&DetachFrom<Es>);
            }
        }(),
        ...);
}

} // namespace

SoundEventRecorder::SoundEventRecorder(std::shared_ptr<ecs::EventMgr> events) : m_Events(std::move(events)) {
    // With no manager m_Detach stays empty, so the destructor never dereferences the null pointer.
    if (m_Events == nullptr) {
        return;
    }
    AttachAll<Sound2D_PlayOneShot, Sound2D_PlayLoop, Sound2D_FadeInOneShotSound, Sound2D_FadeInLoopSound,
              Sound3D_PlayOneShot, Sound3D_PlayLoop, Sound3D_FadeInOneShotSound, Sound3D_FadeInLoopSound,
              Sound_StopSound, Sound_StopAllSound, Sound_MuteSound, Sound_UnMuteSound, Sound_PauseSound,
              Sound_UnPauseSound, Sound_PauseAll, Sound_UnPauseAll, Sound_FadeOutSound, Sound_FadeOutAllSound>(
        *m_Events, this, m_Detach);
}

SoundEventRecorder::~SoundEventRecorder() {
    for (auto detach : m_Detach) {
        detach(*m_Events, this);
    }
}

std::vector<std::string> SoundEventRecorder::Paths(std::string_view event) const {
    std::vector<std::string> paths;
    for (const SoundRequest& r : m_Requests) {
        // Requests without a path still add an empty string, keeping results aligned with the
        // matching requests.
        if (event.empty() || r.event == event) {
            paths.push_back(r.path);
        }
    }
    return paths;
}

// Unlike in Paths, an empty name is no wildcard: after one recorded Sound_PauseAll, Paths() has
// one entry but Count("") is 0.
std::size_t SoundEventRecorder::Count(std::string_view event) const {
    return static_cast<std::size_t>(std::count_if(m_Requests.begin(), m_Requests.end(),
                                                  [event](const SoundRequest& r) { return r.event == event; }));
}
