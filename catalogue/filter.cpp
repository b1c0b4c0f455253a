/*
 * One fitting token is enough for an asset to match; with no tokens, the test gives false.
 */
#include "catalogue/filter.h"

wxArrayString filterTokens;

bool AssetMatchesFilter(const AssetRecord& record, const wxString& author) {
    for (const wxString& token : filterTokens) {
        if (record.extensions.Contains(token)) return true;
        if (token.CmpNoCase(author) == 0) return true;
        if (record.tags.count(token) != 0) return true;
    }
    return false;
}
