/*
 * Counts each line under its kind in one map, prints those within the limit at once, and reports
 * the surplus per kind at the end.
 */
#include "platform/RepeatedLines.h"

#include <iostream>
#include <utility>

namespace platform {

RepeatedLines::RepeatedLines(std::string prefix, std::size_t shown) : m_Prefix(std::move(prefix)), m_Shown(shown) {}

RepeatedLines::~RepeatedLines() { Finish(); }

void RepeatedLines::Say(const std::string& kind, const std::string& text) {
    if (++m_Counts[kind] <= m_Shown)
        std::cerr << (m_Prefix + text + "\n") << std::flush;
}

void RepeatedLines::Finish() {
    for (const auto& [kind, count] : m_Counts)
        if (count > m_Shown)
            std::cerr << (m_Prefix + "... and " + GroupedDigits(count - m_Shown) + " more " + kind + "\n")
                      << std::flush;
    // Emptying the counts keeps the destructor from repeating the report after an explicit Finish.
    m_Counts.clear();
}

std::string GroupedDigits(std::size_t count) {
    std::string digits = std::to_string(count);
    // Working from the right keeps the remaining positions valid: 1234567 gets a comma at 4, then
    // at 1.
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, ",");
    return digits;
}

} // namespace platform
