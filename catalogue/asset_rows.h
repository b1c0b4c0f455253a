#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <wx/string.h>

#include "store/asset_record.h"

// The rows of the asset list in list order, as the last scan left them:
// the asset id behind each row and what its cells are made of. The list
// control asks for a cell when it draws it; nothing is stored twice: name and
// path come from the record's key, rating, tags and notes from the record
// (as the fields show them; of the notes the start of the first line).
// The notes cell shows at most this many characters of the note's first line.
constexpr size_t NOTES_CELL_CHARACTERS = 300;

class AssetRows {
  public:
    void Clear();

    // A new author folder; the rows appended after this belong to it.
    void StartAuthor(const wxString& author);
    // Appends a row for the asset `id` whose record is `entry` and whose first
    // file has the extension `ext` (as on disk).
    void Append(long id, AssetRecordMap::const_iterator entry, const wxString& ext);
    // The last row's asset has a further file, with the extension `ext`.
    void AppendLastFormat(const wxString& ext);
    void RemoveLast();

    size_t Count() const { return m_rows.size(); }
    long IdAt(size_t row) const { return m_rows[row].id; }
    // The row of asset `id`, -1 when it is not listed.
    long RowOf(long id) const;
    // The row whose record is `entry`, -1 when none is listed.
    long RowOfEntry(AssetRecordMap::const_iterator entry) const;
    wxString CellText(size_t row, int column) const;

  private:
    struct Row {
        long id;
        AssetRecordMap::const_iterator entry;  // records are never removed during a run
        uint32_t author;
        std::string formats;  // UTF-8: short texts stay inside the string object
    };

    std::vector<wxString> m_authors;
    std::vector<Row> m_rows;
};
