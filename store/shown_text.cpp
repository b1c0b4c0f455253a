#include "store/shown_text.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr wchar_t kReplacement = 0xFFFD;

bool IsShowableCharacter(wchar_t character) {
    const auto value = static_cast<uint32_t>(character);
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
        [](wchar_t character) { return !IsShowableCharacter(character); }, kReplacement);
    return wxString(shown);
}
