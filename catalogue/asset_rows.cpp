#include "catalogue/asset_rows.h"

#include <algorithm>

#include "catalogue/list_columns.h"

void AssetRows::Clear() {
    m_authors.clear();
    m_rows.clear();
    m_keptCells.clear();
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

wxString AssetRows::CellText(size_t row, int column) const {
    const Row& shown = m_rows[row];
    const wxString& key = shown.entry->first;
    const AssetRecord& record = shown.entry->second;
    const auto kept = m_keptCells.find(row);
    switch (column) {
        case kAuthorColumn:
            return m_authors[shown.author];
        case kNameColumn:
            return key.AfterLast('/');  // a key ends with "/" and the base name
        case kFormatsColumn:
            return wxString::FromUTF8(shown.formats);
        case kRatingColumn:
            return kept != m_keptCells.end() ? kept->second.rating : RatingText(record.rating);
        case kTagsColumn:
            return kept != m_keptCells.end() ? kept->second.tags : record.tagsText;
        case kNotesColumn:
            return kept != m_keptCells.end() ? kept->second.notes : record.notes;
        case kPathColumn:
            return key;
    }
    return wxString();
}

void AssetRows::KeepCells(const AssetRecordMap& before) {
    if (before.empty()) return;
    for (size_t row = 0; row < m_rows.size(); ++row) {
        const auto found = before.find(m_rows[row].entry->first);
        if (found == before.end() || m_keptCells.count(row) != 0) continue;
        const AssetRecord& record = found->second;
        m_keptCells[row] = {RatingText(record.rating), record.tagsText, record.notes};
    }
}

void AssetRows::ShowCurrent(size_t row) {
    m_keptCells.erase(row);
}

void AssetRows::ShowCurrent(const std::vector<wxString>& keys) {
    for (const wxString& key : keys) {
        for (auto kept = m_keptCells.begin(); kept != m_keptCells.end();) {
            kept = m_rows[kept->first].entry->first == key ? m_keptCells.erase(kept) : ++kept;
        }
    }
}
