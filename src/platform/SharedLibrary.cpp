/*
 * Passes run-time library loading to the dynamic loader, answering null arguments itself.
 */
#include "platform/SharedLibrary.h"

#include <dlfcn.h>

namespace platform {

// RTLD_NOW makes unresolved functions fail the load here, not at a later call.
void* OpenSharedLibrary(const char* name) { return name == nullptr ? nullptr : dlopen(name, RTLD_NOW | RTLD_LOCAL); }

void* SharedLibrarySymbol(void* library, const char* symbol) {
    return library == nullptr || symbol == nullptr ? nullptr : dlsym(library, symbol);
}

void CloseSharedLibrary(void* library) {
    if (library != nullptr) {
        dlclose(library);
    }
}

} // namespace platform
