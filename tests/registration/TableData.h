#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace regtest {

// The tables checked in beside these tests: tab-separated rows, '#' starts a
// comment line.
// The path of this header is relative when the build hands the compiler
// relative paths (ccache with a base folder does); the tests then find the
// tables from their working folder, content/.
inline std::filesystem::path DataDir() {
    const std::filesystem::path beside = std::filesystem::path(__FILE__).parent_path() / "data";
    if (beside.is_absolute() || std::filesystem::exists(beside / "systems.tsv"))
        return beside;
    return std::filesystem::current_path().parent_path() / "tests" / "registration" / "data";
}

inline std::vector<std::vector<std::string>> ReadTable(const std::string& file) {
    std::ifstream in(DataDir() / file);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> cells;
        std::stringstream cellsIn(line);
        std::string cell;
        while (std::getline(cellsIn, cell, '\t'))
            cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

inline std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> items;
    if (text == "-")
        return items;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ','))
        items.push_back(item);
    return items;
}

} // namespace regtest
