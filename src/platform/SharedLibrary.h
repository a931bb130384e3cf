#pragma once

// Loading a shared library at run time by name (the usual search path).
namespace platform {

// Null when the library cannot be loaded.
void* OpenSharedLibrary(const char* name);
// Null when the library does not export the symbol.
void* SharedLibrarySymbol(void* library, const char* symbol);
void CloseSharedLibrary(void* library);

} // namespace platform
