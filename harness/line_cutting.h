#pragma once

#include <string>
#include <vector>

// The lines of a whole text as the program has always cut them: at LF, CR LF
// or a lone CR; text after the last line end is a line of its own. The
// reference that line-by-line readers are checked against.
std::vector<std::wstring> CutLines(const std::wstring& text);
