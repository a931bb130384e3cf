#include "resources/HeldSound.h"

#include "resources/ResourceMgr.h"
#include "resources/SoundResource.h"

#include <utility>

namespace {
HeldSound* g_FirstHolder = nullptr;
}

HeldSound::HeldSound(std::string path) : m_Path(std::move(path)), m_Next(g_FirstHolder) {
    if (m_Next != nullptr)
        m_Next->m_Previous = this;
    g_FirstHolder = this;
}

HeldSound::~HeldSound() {
    if (m_Previous != nullptr)
        m_Previous->m_Next = m_Next;
    else
        g_FirstHolder = m_Next;
    if (m_Next != nullptr)
        m_Next->m_Previous = m_Previous;
}

bool HeldSound::Resolve() {
    if (Loaded() != nullptr)
        return true;
    // A stale hold is let go first: the new load may carry the same id, and
    // giving the old reference back afterwards would take the new one's.
    m_Reference.Reset();
    m_Reference.AcquireByPath(components::ResourceKind::Sound, m_Path);
    return Loaded() != nullptr;
}

SoundResource* HeldSound::Loaded() const {
    return m_Reference.IsHeld() ? g_ResourceMgr.FindResource<SoundResource>(m_Reference.Id()) : nullptr;
}

SoundResource* HeldSound::Find(const std::string& path) {
    for (const HeldSound* holder = g_FirstHolder; holder != nullptr; holder = holder->m_Next)
        if (holder->m_Path == path)
            if (SoundResource* sound = holder->Loaded())
                return sound;
    return nullptr;
}
