#include "store/asset_record.h"

#include "store/tokens.h"

AssetRecordMap assetRecords;

void SetTagsText(AssetRecord& record, const wxString& text) {
    wxString lower = text.Lower();
    lower.Replace("\r", " ");
    lower.Replace("\n", " ");
    record.tagsText = lower;
    wxArrayString tokens;
    SplitTokens(lower, kTokenSeparators, tokens);
    record.tags.clear();
    record.tags.insert(tokens.begin(), tokens.end());
}

wxString RatingText(int rating) {
    if (rating < 1 || rating > 5) return wxString();
    return wxString('*', static_cast<size_t>(rating));
}
