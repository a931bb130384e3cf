#pragma once

#include "components/ResourceReference.h"

#include <string>

class SoundResource;

// A sound that a system asks for again and again (a footstep every half
// second), kept for the holder's life. Resolve loads it once and holds one
// reference on it (so the load prints its lines once); while the holder
// lives, the sound event handlers find that path's sound by its id instead
// of loading the path again, so a play adds no reference and prints nothing.
// Destruction gives the reference back and the handlers go back to loading
// the path. The reference goes through the components' reference seam, so it
// is taken only once the resource manager has installed it (start-up) and is
// safely dropped when the manager has gone first.
//
// Main thread only.
class HeldSound {
public:
    explicit HeldSound(std::string path);
    ~HeldSound();
    HeldSound(const HeldSound&) = delete;
    HeldSound& operator=(const HeldSound&) = delete;

    // Takes the reference when none is held yet, or again when the sound held
    // is no longer loaded (the manager was cleared). True while a loaded sound
    // is held; a path that names no sound is tried again on the next call.
    bool Resolve();
    const std::string& Path() const { return m_Path; }

    // The loaded sound that some live holder keeps for exactly this path, or
    // null.
    static SoundResource* Find(const std::string& path);

private:
    SoundResource* Loaded() const;

    std::string m_Path;
    components::ResourceReference m_Reference;
    // Every live holder, in a list of plain pointers (nothing to destroy at
    // exit, whatever order the program's objects go in).
    HeldSound* m_Previous = nullptr;
    HeldSound* m_Next = nullptr;
};
