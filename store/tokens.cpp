/*
 * Cuts typed lists into lower-cased pieces and joins such lists again, replacing whatever the
 * target held.
 */
#include "store/tokens.h"

const wxString TOKEN_SEPARATORS = " \t,;";

void SplitTokens(const wxString& text, const wxString& separators, wxArrayString& target) {
    target.clear();
    if (text.empty()) return;
    size_t start = 0;
    // Runs one step past the end so that the last piece is cut too. With "," as separator,
    // ",PNG,," gives "", "png", "", "", and the loop below drops the last two.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && separators.find(text[i]) == wxString::npos) continue;
        target.push_back(text.substr(start, i - start));
        target.back().MakeLower();
        start = i + 1;
    }
    // Trailing separators give no pieces; separators alone give one empty piece.
    while (target.size() > 1 && target.back().empty()) target.pop_back();
}

void JoinTokens(const wxArrayString& list, wxString& target, const wxString& separator) {
    target.clear();
    for (size_t i = 0; i < list.size(); ++i) {
        if (i > 0) target += separator;
        target += list[i];
    }
}
