/*
 * Scans a text once, from one line end to the next; empty text yields no lines.
 */
#include "harness/line_cutting.h"

std::vector<std::wstring> CutLines(const std::wstring& text) {
    std::vector<std::wstring> lines;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find_first_of(L"\r\n", start);
        if (end == std::wstring::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        // Steps over the LF so that CR LF ends one line.
        if (end + 1 < text.size() && text[end] == L'\r' && text[end + 1] == L'\n') ++end;
        start = end + 1;
    }
    return lines;
}
