/*
 * Splits a line at its last " : " into a name and a whole number, writing the two outputs only on
 * success.
 */
#include "support/profiler_line.h"

#include <cctype>

bool ParseProfilerLine(const std::string& text, std::string& name, long long& total) {
    const std::string separator = " : ";
    const size_t at = text.rfind(separator);
    if (at == std::string::npos) return false;
    const size_t nameStart = text.find_first_not_of(' ');
    // Rejects an empty name: in "  : 5" the separator is at 1 and the first non-space, the colon
    // itself, at 2.
    if (nameStart >= at) return false;
    size_t digits = text.find_first_not_of(' ', at + separator.size());
    if (digits == std::string::npos) return false;
    const bool negative = text[digits] == '-';
    if (negative) ++digits;
    if (digits == text.size()) return false;
    long long value = 0;
    for (size_t i = digits; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
        value = value * 10 + (text[i] - '0');
    }
    name = text.substr(nameStart, at - nameStart);
    total = negative ? -value : value;
    return true;
}
