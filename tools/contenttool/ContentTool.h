#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace contenttool {

struct ToolOptions {
    // The folder holding "Resources" (read) and "CompiledResources" (written).
    std::filesystem::path contentDir;
    // The committed id table; default: <contentDir>/Resources/ResourceIds.json.
    std::filesystem::path idTable;
};

struct ToolReport {
    int resources = 0;       // records written
    int filesWritten = 0;    // compiled files whose bytes changed
    int filesRemoved = 0;    // compiled files no source makes any more
    std::vector<std::string> lines; // notes, warnings and errors, in order
    bool ok = true;          // false when a source could not be compiled
};

// Compiles every source file under Resources into CompiledResources, each to
// a file named by its resource id, writes CompiledResourceRecords.json and
// brings the id table up to date. Running it again on an unchanged tree
// changes no file.
ToolReport RunContentTool(const ToolOptions& options);

} // namespace contenttool
