#pragma once

#include "components/sound/SoundComponent.h"
#include "core/math/Vector3.h"
#include "ecs/EventMgr.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One request seen on a sound event channel, with its payload as emitted.
struct SoundRequest {
    std::string event;               // the event's type name, e.g. "Sound2D_FadeInLoopSound"
    std::string path;                // exactly as emitted; empty for the events without a path
    std::optional<SoundType> type;   // for the events that carry one
    std::optional<RollOff> rollOff;  // Sound3D_PlayOneShot only
    std::vector<float> numbers;      // the float members in payload order (seconds, distances)
    std::vector<Vector3> vectors;    // position, then velocity, for the 3-D events

    // The fade time of the fade events (the first float), else 0.
    float Seconds() const { return numbers.empty() ? 0.0f : numbers.front(); }
};

// The recording seam on the sound events, for scripted play: attached to an
// event manager after the handlers, it records every request on each of the
// eighteen sound channels that exists, in the order of the emits, and passes
// nothing on (the handlers, registered before it, have already run). Without
// the sound system registered it simply records what was asked for.
//
// It keeps the event manager alive and takes its listeners off the channels
// when it is destroyed.
class SoundEventRecorder {
public:
    explicit SoundEventRecorder(std::shared_ptr<ecs::EventMgr> events);
    ~SoundEventRecorder();
    SoundEventRecorder(const SoundEventRecorder&) = delete;
    SoundEventRecorder& operator=(const SoundEventRecorder&) = delete;

    const std::vector<SoundRequest>& Requests() const { return m_Requests; }
    // The paths of the requests of one event type (every request when empty), in order.
    std::vector<std::string> Paths(std::string_view event = {}) const;
    // How many requests of that event type name were recorded.
    std::size_t Count(std::string_view event) const;
    void Clear() { m_Requests.clear(); }

    // Used by the listeners.
    void Add(SoundRequest request) { m_Requests.push_back(std::move(request)); }

private:
    std::shared_ptr<ecs::EventMgr> m_Events;
    std::vector<SoundRequest> m_Requests;
    std::vector<void (*)(ecs::EventMgr&, void*)> m_Detach;
};
