#pragma once

namespace platform {

// In sanitizer builds: keeps the GL driver modules that a new context loaded
// (Mesa's "*_dri.so", "libgallium*") mapped until the process ends. The leak
// checker reads a module's globals only while it is mapped; once the driver is
// unloaded at shut-down what it still held would be reported as leaked, with
// stacks that cannot be named or suppressed. Does nothing in other builds.
void KeepGlDriverMapped();

} // namespace platform
