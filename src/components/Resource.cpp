#include "components/Resource.h"

#include <iostream>
#include <string>
#include <utility>

Resource::Resource(std::string compiledPath, QEL::_GUID id) : _guid(id), CompiledFilePath(std::move(compiledPath)) {}

Resource::~Resource() {
    std::cout << ("Unloading Resource: " + CompiledFilePath + "\n");
}

void Resource::AddReference() {
    ++_ref_count;
    if (LoadFailed)
        return;
    // One write, so the two lines stay whole while the sound-loading worker
    // logs beside the main thread.
    std::cout << ("Resource: " + CompiledFilePath + " is loaded.\n RefCount: " + std::to_string(_ref_count) + "\n");
}

void Resource::ReleaseReference() {
    if (_ref_count > 0)
        --_ref_count;
}
