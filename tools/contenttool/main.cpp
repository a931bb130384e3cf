// contenttool: compiles content/Resources into content/CompiledResources.
//   contenttool [--content <folder>] [--ids <id table>]
#include "ContentTool.h"

#include <cstring>
#include <iostream>

// Exits with 0 on success, 1 when the run reports failure and 2 on a bad command line, before any
// compiling starts.
int main(int argc, char** argv) {
    contenttool::ToolOptions options;
    options.contentDir = ".";
    for (int i = 1; i < argc; ++i) {
        // A flag given last has no value: with argc 2 and i 1, 2 < 2 is false, so it ends in the
        // usage branch.
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--content") == 0 && hasValue) {
            // Advancing i skips the value, so it isn't parsed as a flag; a repeated flag overrides
            // the earlier one.
            options.contentDir = argv[++i];
        } else if (std::strcmp(argv[i], "--ids") == 0 && hasValue) {
            options.idTable = argv[++i];
        } else {
            std::cerr << "usage: contenttool [--content <folder>] [--ids <id table>]\n";
            return 2;
        }
    }
    const contenttool::ToolReport report = contenttool::RunContentTool(options);
    // Printed whether or not the run succeeded, so failed runs still show their messages.
    for (const std::string& line : report.lines) {
        std::cout << "contenttool: " << line << "\n";
    }
    std::cout << "contenttool: " << report.resources << " resources, " << report.filesWritten << " files written, "
              << report.filesRemoved << " removed\n";
    return report.ok ? 0 : 1;
}
