#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

// The desktop's open-file dialog: zenity's file selection, run as a child
// process with an argument vector (no shell, so no folder name is ever
// interpreted) and the chosen path read from its standard output.
//
// Returns the absolute path of the one file the user chose, or nothing when
// there is no display, zenity cannot be started, or the user cancels. The
// dialog starts in `startFolder` (an absolute folder path); the call blocks
// until the dialog is closed.
std::optional<std::string> RunDesktopFileChooser(const std::string& startFolder);

// The argument vector RunDesktopFileChooser starts, program name first.
std::vector<std::string> DesktopFileChooserArguments(const std::string& startFolder);

// Runs `arguments` (program looked up on PATH, no shell) with standard input
// and standard error on /dev/null, and returns what it wrote to standard
// output when it exits with status 0; nothing when it cannot be started or
// fails.
std::optional<std::string> RunForOutput(const std::vector<std::string>& arguments);

} // namespace platform
