#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace regtest {

// The tables checked in beside these tests: tab-separated rows, '#' starts a
// comment line.
inline std::filesystem::path DataDir() { return std::filesystem::path(__FILE__).parent_path() / "data"; }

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
