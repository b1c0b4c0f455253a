/*
 * Prepares text for display: ShowableText swaps code points that are no valid characters for a
 * replacement mark, and ShortenQuotedParts cuts long quoted parts in their middle.
 */
#include "store/shown_text.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr wchar_t REPLACEMENT = 0xFFFD;

bool IsShowableCharacter(wchar_t character) {
    const auto value = static_cast<uint32_t>(character);
    // D800 to DFFF are UTF-16 surrogates, which are not characters by themselves.
    return value != 0 && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
}

}  // namespace

bool IsShowable(const wxString& text) {
    // By length: a NUL must not end the text early.
    const wchar_t* characters = text.wc_str();
    return std::all_of(characters, characters + text.length(), IsShowableCharacter);
}

wxString ShowableText(const wxString& text) {
    if (IsShowable(text)) return text;
    std::wstring shown(text.wc_str(), text.length());
    std::replace_if(
        shown.begin(), shown.end(),
        [](wchar_t character) { return !IsShowableCharacter(character); }, REPLACEMENT);
    return wxString(shown);
}

namespace {

bool OpensQuote(const wxString& text, size_t at) {
    // The character before must fit too, so the apostrophe in "don't" opens nothing.
    return text[at] == '\'' && (at == 0 || wxString(" (\"").find(text[at - 1]) != wxString::npos);
}

bool ClosesQuote(const wxString& text, size_t at) {
    return text[at] == '\'' &&
           (at + 1 == text.length() || wxString(" .,;:)\n").find(text[at + 1]) != wxString::npos);
}

}  // namespace

wxString ShortenQuotedParts(const wxString& message, size_t length) {
    wxString shortened;
    size_t copied = 0;
    for (size_t at = 0; at < message.length(); ++at) {
        if (!OpensQuote(message, at)) continue;
        size_t close = at + 1;
        while (close < message.length() && !ClosesQuote(message, close)) ++close;
        // Without a closing quote the rest is copied uncut.
        if (close == message.length()) break;
        const size_t inside = close - at - 1;
        if (inside > length) {
            // The mark counts towards the length, which must be at least 1: for 10, head is 4 and
            // tail 5.
            const size_t head = (length - 1) / 2, tail = length - 1 - head;
            shortened += message.Mid(copied, at + 1 + head - copied);
            shortened += wxUniChar(0x2026);  // "…"
            // The tail and closing quote go out with the next piece copied.
            copied = close - tail;
        }
        at = close;
    }
    return shortened + message.Mid(copied);
}
