/*
 * Checks the two helpers that prepare text for display: one replaces characters the fields cannot
 * hold, the other shortens long quoted parts of a message.
 */
#include <gtest/gtest.h>

#include <string>

#include "store/shown_text.h"

namespace {

using namespace std::string_literals;

struct Case {
    std::wstring text;
    std::wstring shown;
};

// Each bad unit becomes one U+FFFD, so the length stays the same. Even a high surrogate followed
// by a low one gives two of them, as the pair is not joined.
TEST(ShownTextTest, WhatTheFieldsCannotHoldShowsAsReplacementCharacters) {
    const std::wstring r = L"\xFFFD";
    const Case cases[] = {
        {L"", L""},
        {L"plain words\nand a second line", L"plain words\nand a second line"},
        // Characters GTK takes as they are: controls, non-characters, the
        // replacement character itself, beyond the first plane.
        {L"\x01\t\x7F\xFFFE\xFFFF\xFDD0\xFFFD", L"\x01\t\x7F\xFFFE\xFFFF\xFDD0\xFFFD"},
        {L"\x10FFFF\x1F600 é", L"\x10FFFF\x1F600 é"},
        {L"before\0after"s, L"before" + r + L"after"},
        {L"\0\0"s, r + r},
        {L"a\xD800z\xDBFF\xDC00\xDFFF", L"a" + r + L"z" + r + r + r},
        {std::wstring(1, wchar_t(0x110000)) + L"x" + std::wstring(1, wchar_t(0x7FFFFFFF)),
         r + L"x" + r},
    };
    for (const Case& c : cases) {
        const wxString text(c.text);
        EXPECT_EQ(ShowableText(text).ToStdWstring(), c.shown) << text.utf8_string();
        EXPECT_EQ(IsShowable(text), c.text == c.shown) << text.utf8_string();
    }
}

}  // namespace

// With a limit of 40, the cut path keeps 19 characters, the ellipsis and the last 20. The
// apostrophe in "Bob's" does not end the quoted part.
TEST(ShownText, LongQuotedPartsAreCutInTheMiddle) {
    const std::string longPath = "assets/" + std::string(300, 'd') + "/Bob's pack/end.png";
    const wxString cut = ShortenQuotedParts("'" + longPath + "' is left out of 'x'.", 40);
    EXPECT_EQ(cut, wxString::FromUTF8(
                       "'assets/dddddddddddd\u2026d/Bob's pack/end.png' is left out of 'x'."));
    const wxString shortOnes = "can't write 'a/b.png': it's 'c' (error 28)";
    EXPECT_EQ(ShortenQuotedParts(shortOnes, 40), shortOnes);
}
