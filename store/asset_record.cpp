/*
 * Compares, copies and rebuilds the annotation part of a record, leaving the scan's extensions
 * alone. The tags text is the source and the tag set is derived from it, so SetTagsText replaces
 * both together.
 */
#include "store/asset_record.h"

#include <iterator>

#include "store/tokens.h"

// The tag set is not compared, since it follows from the tags text.
bool SameAnnotation(const AssetRecord& a, const AssetRecord& b) {
    return a.rating == b.rating && a.tagsText == b.tagsText && a.notes == b.notes;
}

void CopyAnnotation(const AssetRecord& from, AssetRecord& to) {
    to.rating = from.rating;
    to.tagsText = from.tagsText;
    to.tags = from.tags;
    to.notes = from.notes;
}

void SetTagsText(AssetRecord& record, const wxString& text) {
    wxString lower = text.Lower();
    for (wxUniCharRef c : lower) {
        // A CR LF pair becomes two spaces.
        if (c == '\r' || c == '\n') c = ' ';
    }
    wxArrayString tokens;
    SplitTokens(lower, TOKEN_SEPARATORS, tokens);
    record.tagsText = std::move(lower);
    record.tags.clear();
    // The set sorts the tokens and drops repeated ones, while tagsText keeps them.
    record.tags.insert(std::make_move_iterator(tokens.begin()),
                       std::make_move_iterator(tokens.end()));
}

wxString RatingText(int rating) {
    // Must come before the cast below, which would turn a negative rating into a huge length.
    if (rating < 1 || rating > 5) return wxString();
    return wxString('*', static_cast<size_t>(rating));
}
