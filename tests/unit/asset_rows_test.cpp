/*
 * Checks the text of the list's cells and the lookups between ids, records and rows. The tests
 * fill a record map first, then append rows that point at its entries, and read each cell back
 * through CellText. Cell texts are worked out from the records when asked for, so an edit needs no
 * new row.
 */
#include <gtest/gtest.h>

#include "catalogue/asset_rows.h"
#include "catalogue/list_columns.h"

namespace {

// Reads the columns in their numbered order, so an expected row must list its texts in that order
// too.
std::vector<std::string> Cells(const AssetRows& rows, size_t row) {
    std::vector<std::string> cells;
    for (int column = 0; column < COLUMN_COUNT; ++column) {
        cells.push_back(rows.CellText(row, column).utf8_string());
    }
    return cells;
}

// The records are declared before the rows that refer to them, so they are built first and
// destroyed last.
class AssetRowsTest : public testing::Test {
  protected:
    AssetRowsTest() {
        records["A/pack/barrel"].rating = 3;
        SetTagsText(records["A/pack/barrel"], "wood");
        records["A/pack/barrel"].notes = "two\nlines";
        // Indexing alone creates an empty record, which gives find an entry to return below.
        records["B/x.y/laser"];
        records["B/hidden"];
        rows.StartAuthor("A");
        rows.Append(1, records.find("A/pack/barrel"), "png");
        rows.AppendLastFormat("obj");
        rows.AppendLastFormat("");  // a file without extension adds an empty piece
        rows.StartAuthor("B");
        rows.Append(4, records.find("B/x.y/laser"), "wav");
        rows.Append(5, records.find("B/hidden"), "ogg");
        // Takes id 5 off again, which leaves two rows with ids 1 and 4.
        rows.RemoveLast();
    }
    AssetRecordMap records;
    AssetRows rows;
};

TEST_F(AssetRowsTest, CellsComeFromTheScanAndTheRecords) {
    ASSERT_EQ(rows.Count(), 2u);
    EXPECT_EQ(Cells(rows, 0), (std::vector<std::string>{"A", "barrel", "png, obj, ", "***", "wood",
                                                        "two…", "A/pack/barrel"}));
    EXPECT_EQ(Cells(rows, 1),
              (std::vector<std::string>{"B", "laser", "wav", "", "", "", "B/x.y/laser"}));
    EXPECT_EQ(rows.IdAt(1), 4);
    EXPECT_EQ(rows.RowOf(4), 1);
    // 0 is below the first id, 2 falls in the gap between 1 and 4, 5 was removed and 9 is past the
    // end.
    for (long absent : {0L, 2L, 5L, 9L}) EXPECT_EQ(rows.RowOf(absent), -1) << absent;
    // An edit of the record shows at the next draw.
    records["B/x.y/laser"].rating = 5;
    EXPECT_EQ(Cells(rows, 1)[RATING_COLUMN], "*****");
}

TEST_F(AssetRowsTest, ARecordFindsItsRow) {
    EXPECT_EQ(rows.RowOfEntry(records.find("A/pack/barrel")), 0);
    EXPECT_EQ(rows.RowOfEntry(records.find("B/x.y/laser")), 1);
    // In the map but never appended as a row.
    records["Not/listed"];
    EXPECT_EQ(rows.RowOfEntry(records.find("Not/listed")), -1);
}

// A note shows in its cell by the start of its first line: drawing a long
// note whole would hold the window for seconds.
TEST(AssetRowsCellTest, TheNotesCellShowsTheStartOfTheFirstLine) {
    using namespace std::string_literals;
    // 300 characters is the longest line shown whole: a 301st is replaced by the ellipsis, as is
    // anything after a line break.
    const std::wstring a300(300, L'a');
    const struct {
        std::wstring notes, cell;
    } cases[] = {
        {L"", L""},
        {L"one line", L"one line"},
        {L"two\nlines", L"two\u2026"},
        {L"\nafter an empty first line", L"\u2026"},
        {a300, a300},
        {a300 + L"b", a300 + L"\u2026"},
        {a300 + L"\nmore", a300 + L"\u2026"},
        {std::wstring(2000000, L'x') + L"\n", std::wstring(300, L'x') + L"\u2026"},
        {L"nul\0inside\nmore"s, L"nul\uFFFDinside\u2026"},
    };
    AssetRecordMap records;
    AssetRows rows;
    rows.StartAuthor("A");
    long id = 0;
    for (const auto& c : cases) {
        const auto entry = records.try_emplace("A/" + std::to_string(++id)).first;
        entry->second.notes = c.notes;
        rows.Append(id, entry, "png");
    }
    // Rows keep the order of appending, so row n holds case n, with id n + 1.
    for (size_t row = 0; row < rows.Count(); ++row) {
        EXPECT_EQ(rows.CellText(row, NOTES_COLUMN).ToStdWstring(), cases[row].cell) << row;
    }
}

TEST(AssetRowsCellTest, TheTagsCellShowsWhatTheFieldShows) {
    AssetRecordMap records;
    // The length 13 is given because the pointer alone would end the text at the zero after
    // "wood".
    SetTagsText(records["A/x"], std::wstring(L"wood\0en, prop", 13));
    AssetRows rows;
    rows.StartAuthor("A");
    rows.Append(1, records.begin(), "png");
    EXPECT_EQ(rows.CellText(0, TAGS_COLUMN).ToStdWstring(), L"wood\uFFFDen, prop");
}

}  // namespace
