#pragma once

#include <cstddef>
#include <map>
#include <string>

namespace platform {

// The console lines one reader prints about one file. Lines of one kind are
// printed up to `shown` of them; the rest are counted, and Finish (or the
// destructor) prints one line for each kind that had more:
//   <prefix>... and 99,862 more <kind>
// so a file with a fault repeated a hundred thousand times prints a dozen
// lines, not a hundred thousand. Every line starts with `prefix`
// (`Scene file "x": `) and goes to the error stream.
class RepeatedLines {
public:
    explicit RepeatedLines(std::string prefix, std::size_t shown = 10);
    ~RepeatedLines();
    RepeatedLines(const RepeatedLines&) = delete;
    RepeatedLines& operator=(const RepeatedLines&) = delete;

    // Prints `text` unless `shown` lines of `kind` came before it.
    void Say(const std::string& kind, const std::string& text);
    // A line of its own kind (`text` is its kind).
    void Say(const std::string& text) { Say(text, text); }
    // The count lines of the kinds that went over, once.
    void Finish();

    const std::string& Prefix() const { return m_Prefix; }

private:
    std::string m_Prefix;
    std::size_t m_Shown;
    std::map<std::string, std::size_t> m_Counts;
};

// A count with a comma between each group of three digits ("99,862").
std::string GroupedDigits(std::size_t count);

} // namespace platform
