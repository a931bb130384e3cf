/*
 * Runs a program as a child process, gathers its standard output through a pipe, and uses that to
 * get a file path from zenity. RunDesktopFileChooser checks for a display, builds the argument
 * vector, passes it to RunForOutput and trims the line end from the answer. RunForOutput must read
 * to the end of the pipe before it waits for the child.
 */
#include "platform/FileChooser.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {

// A variable that is set but empty counts as missing.
bool HasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

} // namespace

std::vector<std::string> DesktopFileChooserArguments(const std::string& startFolder) {
    std::string folder = startFolder;
    if (folder.empty() || folder.back() != '/')
        folder += '/'; // a trailing separator makes zenity open the folder itself
    return {"zenity", "--file-selection", "--title=Open file", "--filename=" + folder};
}

std::optional<std::string> RunForOutput(const std::vector<std::string>& arguments) {
    if (arguments.empty())
        return std::nullopt;
    int pipeEnds[2];
    // Close-on-exec keeps the pipe's own descriptors out of the child; the copy that dup2 puts on
    // standard output does not carry the flag and survives.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return std::nullopt;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    // The pointers borrow from the strings in arguments, which must stay unchanged until the spawn
    // call returns.
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end has to be closed before reading, or the pipe would never report end
    // of file.
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return std::nullopt;
    }

    std::string output;
    char buffer[4096];
    // Draining comes before waitpid because a child that fills the pipe would block and never
    // exit. A read interrupted by a signal is repeated.
    for (;;) {
        const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
        if (got > 0)
            output.append(buffer, static_cast<std::size_t>(got));
        else if (got == 0 || errno != EINTR)
            break;
    }
    close(pipeEnds[0]);

    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return std::nullopt;
    }
    // Output already gathered is discarded when the child was killed by a signal or returned a
    // nonzero status.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return output;
}

std::optional<std::string> RunDesktopFileChooser(const std::string& startFolder) {
    if (!HasDisplay())
        return std::nullopt;
    std::optional<std::string> output = RunForOutput(DesktopFileChooserArguments(startFolder));
    if (!output)
        return std::nullopt; // not installed, or cancelled
    while (!output->empty() && (output->back() == '\n' || output->back() == '\r'))
        output->pop_back();
    if (output->empty())
        return std::nullopt;
    return output;
}

} // namespace platform
