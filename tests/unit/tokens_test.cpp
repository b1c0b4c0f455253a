#include <gtest/gtest.h>

#include "store/tokens.h"

namespace {

std::vector<std::string> Split(const wxString& text) {
    wxArrayString tokens;
    tokens.push_back("left over");  // the target is emptied first
    SplitTokens(text, TOKEN_SEPARATORS, tokens);
    std::vector<std::string> result;
    for (const wxString& token : tokens) result.push_back(token.utf8_string());
    return result;
}

struct SplitCase {
    const char* text;
    std::vector<std::string> tokens;
};

TEST(SplitTokens, FollowsTheTokenizerDefaultMode) {
    const SplitCase cases[] = {
        {"", {}},
        {"png", {"png"}},
        {"png tga", {"png", "tga"}},
        {"png, tga", {"png", "", "tga"}},  // comma and space: an empty piece between
        {"png  tga", {"png", "", "tga"}},  // two spaces: one empty piece
        {"png;", {"png"}},                 // trailing separators give nothing
        {"png;, \t", {"png"}},
        {",png", {"", "png"}},  // a leading separator gives an empty first piece
        {"   ", {""}},          // separators only: exactly one empty piece
        {",", {""}},
        {"PNG;Tga,bmp", {"png", "tga", "bmp"}},  // lower-cased
        {"png\ttga;wav,ogg", {"png", "tga", "wav", "ogg"}},
        {".JPG\r", {".jpg\r"}},  // nothing trimmed
        {"png,,wav", {"png", "", "wav"}},
        {"a png png", {"a", "png", "png"}},  // repeats kept
    };
    for (const SplitCase& c : cases) {
        EXPECT_EQ(Split(wxString::FromUTF8(c.text)), c.tokens) << "text: '" << c.text << "'";
    }
}

TEST(JoinTokens, JoinsWithTheSeparatorAndSurvivesARoundTrip) {
    wxArrayString list;
    wxString text = "left over";
    JoinTokens(list, text, " ");
    EXPECT_EQ(text, "");

    for (const char* entry : {"png", "", ".jpg", "", "wav"}) list.push_back(entry);
    JoinTokens(list, text, " ");
    EXPECT_EQ(text, "png  .jpg  wav");

    wxArrayString back;
    SplitTokens(text, TOKEN_SEPARATORS, back);
    EXPECT_EQ(back, list);

    // The one list that does not survive: a single empty entry reads back empty.
    wxArrayString lonely;
    lonely.push_back("");
    JoinTokens(lonely, text, " ");
    SplitTokens(text, TOKEN_SEPARATORS, back);
    EXPECT_TRUE(back.empty());
}

}  // namespace
