#pragma once

#include "components/Guid.h"

#include <cstdint>
#include <string>

// The base of every loaded resource (textures, models, materials, fonts,
// environment maps, sounds). The resource manager owns each one and counts
// the references that loads and component copies take on it.
class Resource {
public:
    Resource(std::string compiledPath, QEL::_GUID id);
    virtual ~Resource();

    Resource(const Resource&) = delete;
    Resource& operator=(const Resource&) = delete;

    // Counts one more holder and logs the new count on standard output (not
    // for a resource whose loader said it could not read the file).
    void AddReference();
    // Gives back a reference taken by AddReference; the count never goes below 0.
    void ReleaseReference();

    QEL::_GUID _guid;
    std::uint64_t _ref_count = 0;
    std::string CompiledFilePath;
    // Set by a loader that printed why its file could not be read, so no
    // line then calls it loaded.
    bool LoadFailed = false;
};
