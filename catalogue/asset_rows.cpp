/*
 * Keeps a small row for each listed asset and forms the text of a cell only when asked for it. A
 * scan fills the rows in order: an author, then its assets, then further formats of the last
 * asset, which may also be removed again. Rating, tags and notes are read from the record at each
 * call, so a changed record shows without touching its row.
 */
#include "catalogue/asset_rows.h"

#include <algorithm>

#include "catalogue/list_columns.h"
#include "store/shown_text.h"

void AssetRows::Clear() {
    m_authors.clear();
    m_rows.clear();
}

void AssetRows::StartAuthor(const wxString& author) {
    m_authors.push_back(author);
}

void AssetRows::Append(long id, AssetRecordMap::const_iterator entry, const wxString& ext) {
    // Needs an earlier StartAuthor, whose index the row keeps in place of the name.
    m_rows.push_back({id, entry, static_cast<uint32_t>(m_authors.size() - 1), ext.utf8_string()});
}

void AssetRows::AppendLastFormat(const wxString& ext) {
    std::string& formats = m_rows.back().formats;
    formats += ", ";
    formats += ext.utf8_string();
}

void AssetRows::RemoveLast() {
    // There must be a row. A format appended after this would go to the row before.
    m_rows.pop_back();
}

long AssetRows::RowOf(long id) const {
    // Rows stand in increasing id order.
    const auto found = std::lower_bound(m_rows.begin(), m_rows.end(), id,
                                        [](const Row& row, long value) { return row.id < value; });
    // Removed rows leave gaps in the ids: with ids 1, 2 and 4, looking for 3 stops at the row of
    // 4, and the comparison turns that into -1.
    return found != m_rows.end() && found->id == id ? found - m_rows.begin() : -1;
}

long AssetRows::RowOfEntry(AssetRecordMap::const_iterator entry) const {
    // Goes through the rows one by one, as they are searchable by id only.
    const auto found = std::find_if(m_rows.begin(), m_rows.end(),
                                    [&entry](const Row& row) { return row.entry == entry; });
    return found != m_rows.end() ? found - m_rows.begin() : -1;
}

namespace {

// The start of the note's first line: the list draws a cell by measuring its
// text again and again, so a whole long note would hold the window for seconds.
wxString NotesCell(const wxString& notes) {
    const wchar_t* start = notes.wc_str();
    const wchar_t* limit = start + std::min(notes.length(), NOTES_CELL_CHARACTERS);
    const wchar_t* end = std::find(start, limit, L'\n');
    const wxString shown = ShowableText(wxString(start, end - start));
    // The mark shows that something was left out, by a line break or by the limit: "abc" stays as
    // it is, "abc" with a second line gets the mark, and so does a line of 301 characters.
    return end == start + notes.length() ? shown : shown + wxUniChar(0x2026);  // "…"
}

}  // namespace

wxString AssetRows::CellText(size_t row, int column) const {
    // The row must be below Count(); an unknown column gives an empty text.
    const Row& shown = m_rows[row];
    const wxString& key = shown.entry->first;
    const AssetRecord& record = shown.entry->second;
    switch (column) {
        case AUTHOR_COLUMN:
            return m_authors[shown.author];
        case NAME_COLUMN:
            return key.AfterLast('/');  // a key ends with "/" and the base name
        case FORMATS_COLUMN:
            return wxString::FromUTF8(shown.formats);
        case RATING_COLUMN:
            return RatingText(record.rating);
        case TAGS_COLUMN:
            return ShowableText(record.tagsText);
        case NOTES_COLUMN:
            return NotesCell(record.notes);
        case PATH_COLUMN:
            return key;
    }
    return wxString();
}
