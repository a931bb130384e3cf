#include "components/Resource.h"

#include <iostream>
#include <utility>

Resource::Resource(std::string compiledPath, QEL::_GUID id) : _guid(id), CompiledFilePath(std::move(compiledPath)) {}

Resource::~Resource() {
    std::cout << "Unloading Resource: " << CompiledFilePath << "\n";
}

void Resource::AddReference() {
    ++_ref_count;
    std::cout << "Resource: " << CompiledFilePath << " is loaded.\n";
    std::cout << " RefCount: " << _ref_count << "\n";
}

void Resource::ReleaseReference() {
    if (_ref_count > 0)
        --_ref_count;
}
