/*
 * Splits a profiler line at its last " : ", so "a : b : 12" gives the name "a : b" and the total
 * 12. The outputs are assigned only on success.
 */
#include "harness/profiler_line.h"

#include <charconv>

bool ParseProfilerLine(const std::string& text, std::string& name, long long& total) {
    const std::string separator = " : ";
    const size_t at = text.rfind(separator);
    if (at == std::string::npos) return false;
    const size_t nameStart = text.find_first_not_of(' ');
    // With no name, the first non-space is the separator's own colon, beyond `at`.
    if (nameStart >= at) return false;
    const size_t number = text.find_first_not_of(' ', at + separator.size());
    if (number == std::string::npos) return false;
    // The whole rest must be one integer, an optional minus sign and digits.
    const char* end = text.data() + text.size();
    long long value = 0;
    const auto [stop, error] = std::from_chars(text.data() + number, end, value);
    if (error != std::errc() || stop != end) return false;
    name = text.substr(nameStart, at - nameStart);
    total = value;
    return true;
}
