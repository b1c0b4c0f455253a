#include "catalogue/asset_rows.h"

#include <algorithm>

#include "catalogue/list_columns.h"

void AssetRows::Clear() {
    m_authors.clear();
    m_rows.clear();
}

void AssetRows::StartAuthor(const wxString& author) {
    m_authors.push_back(author);
}

void AssetRows::Append(long id, AssetRecordMap::const_iterator entry, const wxString& ext) {
    m_rows.push_back({id, entry, static_cast<uint32_t>(m_authors.size() - 1), ext.utf8_string()});
}

void AssetRows::AppendLastFormat(const wxString& ext) {
    std::string& formats = m_rows.back().formats;
    formats += ", ";
    formats += ext.utf8_string();
}

void AssetRows::RemoveLast() {
    m_rows.pop_back();
}

long AssetRows::RowOf(long id) const {
    // Rows stand in increasing id order.
    const auto found = std::lower_bound(m_rows.begin(), m_rows.end(), id,
                                        [](const Row& row, long value) { return row.id < value; });
    return found != m_rows.end() && found->id == id ? found - m_rows.begin() : -1;
}

long AssetRows::RowOfEntry(AssetRecordMap::const_iterator entry) const {
    const auto found = std::find_if(m_rows.begin(), m_rows.end(),
                                    [&entry](const Row& row) { return row.entry == entry; });
    return found != m_rows.end() ? found - m_rows.begin() : -1;
}

wxString AssetRows::CellText(size_t row, int column) const {
    const Row& shown = m_rows[row];
    const wxString& key = shown.entry->first;
    const AssetRecord& record = shown.entry->second;
    switch (column) {
        case kAuthorColumn:
            return m_authors[shown.author];
        case kNameColumn:
            return key.AfterLast('/');  // a key ends with "/" and the base name
        case kFormatsColumn:
            return wxString::FromUTF8(shown.formats);
        case kRatingColumn:
            return RatingText(record.rating);
        case kTagsColumn:
            return record.tagsText;
        case kNotesColumn:
            return record.notes;
        case kPathColumn:
            return key;
    }
    return wxString();
}
