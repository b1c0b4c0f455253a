#include <gtest/gtest.h>

#include "catalogue/filter.h"
#include "store/tokens.h"

namespace {

struct FilterCase {
    const char* filter;
    const char* author;
    std::vector<const char*> extensions;
    const char* tags;
    bool shown;
};

TEST(AssetMatchesFilter, MatchesExtensionsAuthorsAndTags) {
    const FilterCase cases[] = {
        {"PNG", "A", {"png"}, "", true},
        {"png", "A", {"obj"}, "", false},
        {"png wav", "A", {"wav"}, "", true},
        {"png,wav", "A", {"wav"}, "", true},
        {"png;wav", "A", {"png"}, "", true},
        {"png, wav", "A", {""}, "", true},  // the empty token meets a file without extension
        {"png, wav", "A", {"obj"}, ",wood", true},  // ...or an empty tag
        {"png, wav", "A", {"obj"}, "wood", false},
        {"png;", "A", {""}, "", false},  // a trailing separator makes no empty token
        {"   ", "A", {"png"}, "", false},
        {"   ", "A", {"png", ""}, "", true},
        {"someauthor", "SomeAuthor", {"png"}, "", true},
        {"Some Author", "Some Author", {"png"}, "", false},
        {"wood", "A", {"png"}, "Wood, Prop", true},
        {"WOOD", "A", {"png"}, "Wood, Prop", true},
        {"pn", "A", {"png"}, "", false},         // whole tokens only
        {"laser", "A", {"wav"}, "", false},      // names are not matched
        {"ogg", "A", {"wav", "ogg"}, "", true},  // an extension that left the disk still counts
    };
    for (const FilterCase& c : cases) {
        SplitTokens(c.filter, TOKEN_SEPARATORS, filterTokens);
        AssetRecord record;
        for (const char* ext : c.extensions) record.extensions.Add(ext);
        SetTagsText(record, c.tags);
        EXPECT_EQ(AssetMatchesFilter(record, c.author), c.shown)
            << "filter '" << c.filter << "', author " << c.author << ", tags '" << c.tags << "'";
    }
    filterTokens.clear();
    AssetRecord any;
    any.extensions.Add("png");
    EXPECT_FALSE(AssetMatchesFilter(any, "A"));  // no tokens: the scan never asks
}

}  // namespace
