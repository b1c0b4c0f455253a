/*
 * Checks how asset records are written to and read from the project file, where a record takes
 * seven lines: key, tags, rating, notes and three empty ones. The file tests first make a
 * TempWorkingFolder, since they use relative names, then write bytes or records, load or save, and
 * compare records, bytes and captured log messages. Loading adds to a store that may already hold
 * records, so several tests also check what was there before. The later tests cover what a save
 * does to links, file modes and temporary files around it.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

#include "harness/temp_folder.h"
#include "store/asset_record.h"
#include "store/project_file.h"
#include "support/log_capture.h"

namespace {

// Copies the set in its sorted order, so a case can list its expected tags as a plain vector.
std::vector<std::string> Tags(const AssetRecord& record) {
    return std::vector<std::string>(record.tags.begin(), record.tags.end());
}

TEST(AssetRecordTest, TagsTextRules) {
    struct Case {
        const char* text;
        const char* stored;
        std::vector<std::string> tags;
    };
    // Commas, semicolons and spaces each separate, and two in a row give an empty tag. "Wood,
    // WOOD" is lowered and splits at the comma and at the space into wood, an empty tag and wood,
    // which the set reduces to two entries. A separator at the end adds nothing, as "wood;" shows.
    const Case cases[] = {
        {"", "", {}},
        {",wood", ",wood", {"", "wood"}},
        {"wood;", "wood;", {"wood"}},
        {"   ", "   ", {""}},
        {"Wood, WOOD", "wood, wood", {"", "wood"}},
        {"Wood, Prop", "wood, prop", {"", "prop", "wood"}},
        // A line break would end the record's line in the project file.
        {"wood\nprop\r\nmetal", "wood prop  metal", {"", "metal", "prop", "wood"}},
    };
    for (const Case& c : cases) {
        AssetRecord record;
        // This tag has to be gone afterwards: SetTagsText replaces the set instead of adding to
        // it.
        record.tags.insert("stale");
        SetTagsText(record, wxString::FromUTF8(c.text));
        EXPECT_EQ(record.tagsText.utf8_string(), c.stored) << c.text;
        EXPECT_EQ(Tags(record), c.tags) << c.text;
    }
}

TEST(AssetRecordTest, RatingText) {
    // Ratings from 1 to 5 give stars. A loaded record can hold values outside that range, such as
    // -2 or 99, and these give an empty text.
    const std::pair<int, const char*> cases[] = {{0, ""},    {1, "*"},    {2, "**"},
                                                 {3, "***"}, {4, "****"}, {5, "*****"},
                                                 {-2, ""},   {6, ""},     {99, ""}};
    for (const auto& [rating, text] : cases) EXPECT_EQ(RatingText(rating), text) << rating;
}

TEST(ProjectFile, ExampleRecordByteForByte) {
    TempWorkingFolder folder;
    AssetRecordMap records;
    AssetRecord& barrel = records["SomeAuthor/props/barrel"];
    barrel.rating = 3;
    SetTagsText(barrel, "wood, prop");
    barrel.notes = "Nice\nUse in level 2";
    barrel.extensions.Add("PNG");  // never saved
    // Naming the key is enough to add a record with default fields. It was added second but sorts
    // before "SomeAuthor", so it comes first in the file.
    records["A/empty"];
    ASSERT_TRUE(SaveProjectFile("project.bmkcat", records));
    // The line break in the notes is written as a marker, which keeps the notes on one line; a
    // real break would shift the lines after it.
    const std::string expected =
        "A/empty\n\n0\n\n\n\n\n"
        "SomeAuthor/props/barrel\nwood, prop\n3\nNice---%%%ENTER%%%---Use in level 2\n\n\n\n";
    EXPECT_EQ(ReadFile("project.bmkcat"), expected);

    // Saving again without changes gives the same bytes.
    ASSERT_TRUE(SaveProjectFile("project.bmkcat", records));
    EXPECT_EQ(ReadFile("project.bmkcat"), expected);

    // Saving an empty map empties the file instead of leaving the old records in it.
    ASSERT_TRUE(SaveProjectFile("project.bmkcat", AssetRecordMap()));
    EXPECT_EQ(ReadFile("project.bmkcat"), "");
}

TEST(ProjectFile, NotesRoundTrip) {
    TempWorkingFolder folder;
    AssetRecordMap records;
    records["a/crlf"].notes = "one\r\ntwo\r\nthree";
    // Notes that hold the marker itself are written as they are, and load with a line break in its
    // place.
    records["a/escape"].notes = "before---%%%ENTER%%%---after";
    records["a/utf8"].notes = wxString::FromUTF8("Grüße — ✓");
    ASSERT_TRUE(SaveProjectFile("project.bmkcat", records));
    // CR LF counts as one break, so each pair gives one marker.
    EXPECT_NE(ReadFile("project.bmkcat").find("one---%%%ENTER%%%---two---%%%ENTER%%%---three\n"),
              std::string::npos);
    EXPECT_EQ(ReadFile("project.bmkcat").find('\r'), std::string::npos);

    AssetRecordMap loaded;
    ASSERT_TRUE(LoadProjectFile("project.bmkcat", loaded));
    EXPECT_EQ(loaded["a/crlf"].notes, "one\ntwo\nthree");
    EXPECT_EQ(loaded["a/escape"].notes, "before\nafter");
    EXPECT_EQ(loaded["a/utf8"].notes, wxString::FromUTF8("Grüße — ✓"));
}

TEST(ProjectFile, LineBreaksInTagsNeverShiftLaterRecords) {
    TempWorkingFolder folder;
    AssetRecordMap records;
    SetTagsText(records["a/first"], "pasted\ntags\r\nhere");
    records["a/first"].rating = 2;
    records["a/second"].rating = 5;
    records["a/second"].notes = "kept";
    ASSERT_TRUE(SaveProjectFile("project.bmkcat", records));

    AssetRecordMap loaded;
    ASSERT_TRUE(LoadProjectFile("project.bmkcat", loaded));
    ASSERT_EQ(loaded.size(), 2u);
    // In tags, unlike in notes, each character of a line break becomes a space: one for LF, two
    // for CR LF.
    EXPECT_EQ(loaded["a/first"].tagsText, "pasted tags  here");
    EXPECT_EQ(loaded["a/first"].rating, 2);
    EXPECT_EQ(loaded["a/second"].rating, 5);
    EXPECT_EQ(loaded["a/second"].notes, "kept");
}

TEST(ProjectFile, LoadMergesAndNeverClears) {
    TempWorkingFolder folder;
    WriteFile("project.bmkcat",
              "a/x\nWood, Prop\n4\nfirst\n\n\n\n"
              "a/x\nmetal\n2\nsecond\n\n\n\n");
    LogCapture log;
    AssetRecordMap records;
    records["a/x"].extensions.Add("png");
    records["keep/me"].rating = 1;
    ASSERT_TRUE(LoadProjectFile("project.bmkcat", records));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records["a/x"].rating, 2);  // the later record wins
    EXPECT_EQ(records["a/x"].tagsText, "metal");
    EXPECT_EQ(records["a/x"].notes, "second");
    EXPECT_TRUE(records["a/x"].extensions.Contains("png"));  // untouched
    EXPECT_EQ(records["keep/me"].rating, 1);
    // The record that lost is named, once per file and run.
    const std::vector<std::string> warnings = log.Texts(wxLOG_Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("'a/x', at lines 1 and 8"), std::string::npos) << warnings[0];
    ASSERT_TRUE(LoadProjectFile("project.bmkcat", records));
    // The log is not cleared between the loads, so a count of 1 means that the second load added
    // no warning.
    EXPECT_EQ(log.Texts(wxLOG_Warning).size(), 1u);
}

TEST(ProjectFile, Ratings) {
    // Leading blanks and one sign are accepted, and reading stops at the first character that is
    // no digit: "4x" gives 4, while "- 2" gives 0 because a space follows the sign. Numbers beyond
    // int end at its limits, and the range 0 to 5 is not enforced. The smallest int is written as
    // a difference because 2147483648 does not fit an int.
    const std::pair<const char*, int> cases[] = {
        {"3", 3},
        {"4x", 4},
        {"abc", 0},
        {"-2", -2},
        {"99", 99},
        {"", 0},
        {"  5", 5},
        {"+1", 1},
        {"\t-0", 0},
        {"2 stars", 2},
        {"- 2", 0},
        {"99999999999999999999", 2147483647},
        {"-99999999999999999999", -2147483647 - 1},
    };
    for (const auto& [line, rating] : cases) EXPECT_EQ(ParseRating(line), rating) << line;
}

// Splits each 16-bit unit into two bytes in the chosen order, whatever the machine's own order is:
// U+00E9 gives E9 00 little-endian and 00 E9 big-endian. A byte order mark has to be part of the
// text.
std::string Utf16(const std::u16string& text, bool bigEndian) {
    std::string bytes;
    for (char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

struct EncodingCase {
    const char* name;
    std::string bytes;
};

TEST(ProjectFile, ReadsEveryEncodingAndLineEnd) {
    const std::string utf8Key =
        "Caf\xC3\xA9/t\xC3\xBC"
        "r";  // Café/tür
    // Each case encodes the same record, so one set of checks serves them all. The ISO-8859-1 case
    // has no mark; its byte E9 followed by a slash is not valid UTF-8, which tells the two
    // encodings apart.
    const EncodingCase cases[] = {
        {"UTF-8", utf8Key + "\nwood\n3\nn\n\n\n\n"},
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + utf8Key + "\nwood\n3\nn\n\n\n\n"},
        {"UTF-16 LE with BOM", Utf16(u"\uFEFFCaf\u00E9/t\u00FCr\nwood\n3\nn\n\n\n\n", false)},
        {"UTF-16 BE with BOM", Utf16(u"\uFEFFCaf\u00E9/t\u00FCr\nwood\n3\nn\n\n\n\n", true)},
        {"ISO-8859-1", "Caf\xE9/t\xFCr\nwood\n3\nn\n\n\n\n"},
        {"CR LF", utf8Key + "\r\nwood\r\n3\r\nn\r\n\r\n\r\n\r\n"},
        {"lone CR", utf8Key + "\rwood\r3\rn\r\r\r\r"},
        {"no final line end", utf8Key + "\nwood\n3\nn"},
        {"truncated after the rating", utf8Key + "\nwood\n3"},
    };
    for (const EncodingCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempWorkingFolder folder;
        WriteFile("project.bmkcat", c.bytes);
        AssetRecordMap records;
        ASSERT_TRUE(LoadProjectFile("project.bmkcat", records));
        ASSERT_EQ(records.size(), 1u);
        const auto& [key, record] = *records.begin();
        EXPECT_EQ(key, wxString::FromUTF8("Café/tür"));
        EXPECT_EQ(record.tagsText, "wood");
        EXPECT_EQ(record.rating, 3);
        // That case ends before the notes line, and a missing line reads as empty.
        const bool hasNotes = std::string(c.name) != "truncated after the rating";
        EXPECT_EQ(record.notes, hasNotes ? "n" : "");
    }
}

// A hand edit in another encoding leaves a byte that is not UTF-8: only its
// own line reads as ISO-8859-1, so every key still finds its asset.
TEST(ProjectFile, OneStrayByteGarblesOnlyItsOwnLine) {
    TempWorkingFolder folder;
    // EF starts a three-byte UTF-8 sequence, but a plain "v" follows it, so the notes line is not
    // valid UTF-8. Read as ISO-8859-1, EF is ï.
    WriteFile("project.bmkcat",
              "Caf\xC3\xA9/x/y\n\xC3\xA9t\xC3\xA9\n3\nna\xEFve\n\n\n\n"
              "Caf\xC3\xA9/x/z\nt\xC3\xBCr\n4\nok\n\n\n\n");
    AssetRecordMap records;
    ASSERT_TRUE(LoadProjectFile("project.bmkcat", records));
    ASSERT_EQ(records.size(), 2u);
    const AssetRecord& first = records[wxString::FromUTF8("Café/x/y")];
    EXPECT_EQ(first.tagsText, wxString::FromUTF8("été"));
    EXPECT_EQ(first.tags, std::set<wxString>{wxString::FromUTF8("été")});
    EXPECT_EQ(first.notes, wxString::FromUTF8("naïve"));
    EXPECT_EQ(records[wxString::FromUTF8("Café/x/z")].tagsText, wxString::FromUTF8("tür"));
    // The save writes UTF-8 throughout: the single byte EF becomes C3 AF, and the other lines keep
    // their bytes.
    ASSERT_TRUE(SaveProjectFile("project.bmkcat", records));
    EXPECT_EQ(ReadFile("project.bmkcat"),
              "Caf\xC3\xA9/x/y\n\xC3\xA9t\xC3\xA9\n3\nna\xC3\xAFve\n\n\n\n"
              "Caf\xC3\xA9/x/z\nt\xC3\xBCr\n4\nok\n\n\n\n");
}

TEST(ProjectFile, UtfThirtyTwoAndEmptyFiles) {
    TempWorkingFolder folder;
    // The explicit length keeps the two zero bytes, at which the literal would otherwise end. They
    // matter because FF FE alone is the UTF-16 mark. Each ASCII character then takes four bytes,
    // its value first.
    std::string utf32("\xFF\xFE\0\0", 4);
    for (char c : std::string("k/a\nt\n1\n\n\n\n\n"))
        utf32 += std::string(1, c) + std::string(3, '\0');
    WriteFile("project.bmkcat", utf32);
    AssetRecordMap records;
    ASSERT_TRUE(LoadProjectFile("project.bmkcat", records));
    EXPECT_EQ(records["k/a"].rating, 1);

    WriteFile("project.bmkcat", "");
    AssetRecordMap empty;
    ASSERT_TRUE(LoadProjectFile("project.bmkcat", empty));
    EXPECT_TRUE(empty.empty());

    // A key alone: every other line reads as empty.
    WriteFile("project.bmkcat", "k/alone");
    // The map is still empty from the load before, so the one record counted below comes from this
    // file.
    ASSERT_TRUE(LoadProjectFile("project.bmkcat", empty));
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty["k/alone"].rating, 0);
}

// Lists the keys in the map's sorted order, so expected lists have to be sorted too.
std::vector<wxString> Keys(const AssetRecordMap& records) {
    std::vector<wxString> keys;
    for (const auto& [key, record] : records) keys.push_back(key);
    return keys;
}

// Each constant is a whole record of seven lines with its last line end, so the two can be joined
// in either order and still line up.
const std::string RECORD_A = "A/x\ntags\n3\nnotes\n\n\n\n";
const std::string RECORD_B = "B/y\nmetal\n5\nend\n\n\n\n";

// What hand edits, cut copies and earlier versions leave still lines up and
// reads as it always did.
TEST(ProjectFile, FilesWhoseRecordsLineUpStillRead) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<wxString> keys;
    };
    // Empty lines after the last record are dropped, however many there are, and a record cut
    // short is filled up with empty fields. A rating line that holds no number, or one too large
    // for an int, does not stop the load.
    const Case cases[] = {
        {"empty lines at the end", RECORD_A + RECORD_B + "\n\n\n", {"A/x", "B/y"}},
        {"more than a record of empty lines at the end", RECORD_A + std::string(20, '\n'), {"A/x"}},
        {"empty lines at the end, CR LF", "A/x\r\nt\r\n3\r\n\r\n\r\n\r\n\r\n\r\n\r\n", {"A/x"}},
        {"nothing but empty lines", "\n\n\n", {}},
        {"odd ratings", "A/x\ntags\nthree\n\n\n\n\nB/y\n\n-99999999999\n\n\n\n\n", {"A/x", "B/y"}},
        {"last record cut after its tags", RECORD_A + "B/y\nmetal", {"A/x", "B/y"}},
        {"last record cut after its key, then empty lines", RECORD_A + "B/y\n\n", {"A/x", "B/y"}},
        {"slashes in tags and notes", "A/x\nwood/metal\n3\nsee B/y\n\n\n\n", {"A/x"}},
        // Earlier versions took empty lines at the end for a record with an
        // empty key, and saved it first.
        {"the empty key's record", "\n\n0\n\n\n\n\n" + RECORD_A, {"", "A/x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempWorkingFolder folder;
        WriteFile("project.bmkcat", c.bytes);
        LogCapture log;
        AssetRecordMap records;
        ASSERT_TRUE(LoadProjectFile("project.bmkcat", records));
        EXPECT_EQ(Keys(records), c.keys);
        // Reading such a file is ordinary work, so neither a warning nor an error may appear.
        EXPECT_TRUE(log.Entries().empty());
    }
}

// A line taken out or added by hand would shift every later record: a tags
// line read as a key, notes as a rating. Such a file loads nothing, and the
// warning says where the records stop lining up.
TEST(ProjectFile, RecordsThatDoNotLineUpLoadNothingAndNameTheLine) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* line;
    };
    const Case cases[] = {
        {"a line taken out of the middle", "A/x\ntags\n3\n\n\n\n" + RECORD_B + RECORD_A, "line 7 "},
        {"a line added in the middle", "A/x\ntags\n3\nnotes\nsplit\n\n\n\n" + RECORD_B, "line 5 "},
        {"text in the empty lines", "A/x\ntags\n3\nnotes\n\n\nmore\n" + RECORD_B, "line 7 "},
        {"a key without a slash", "readme\n\n0\n\n\n\n\n" + RECORD_B, "line 1 "},
        {"an empty line before the first record", "\n" + RECORD_A + RECORD_B, "line 1 "},
        {"empty lines between records", RECORD_A + "\n\n\n\n\n\n\n" + RECORD_B, "line 8 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempWorkingFolder folder;
        WriteFile("project.bmkcat", c.bytes);
        LogCapture log;
        AssetRecordMap records;
        // A record already in the store has to survive, and the records in front of the faulty
        // line must not be added either.
        records["keep/me"].rating = 1;
        EXPECT_FALSE(LoadProjectFile("project.bmkcat", records));
        EXPECT_EQ(Keys(records), std::vector<wxString>{"keep/me"});
        EXPECT_EQ(records["keep/me"].rating, 1);
        const std::vector<std::string> warnings = log.Texts(wxLOG_Warning);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("'project.bmkcat'"), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find(c.line), std::string::npos) << warnings[0];
    }
}

TEST(ProjectFile, MissingFileLoadsNothingSilently) {
    TempWorkingFolder folder;
    LogCapture log;
    AssetRecordMap records;
    records["a/b"].rating = 2;
    // A file that does not exist counts as a successful load of nothing, unlike one that exists
    // but cannot be read, which returns false.
    EXPECT_TRUE(LoadProjectFile("project.bmkcat", records));
    EXPECT_EQ(records.size(), 1u);
    EXPECT_TRUE(log.Entries().empty());
}

TEST(ProjectFile, FailedSaveKeepsTheOldFileAndSaysWhy) {
    TempWorkingFolder folder;
    WriteFile("project.bmkcat", "old content\n");
    AssetRecordMap records;
    records["a/b"].rating = 1;
    LogCapture log;
    // The project file is a folder: nothing can replace it.
    MakeFolders("dir/project.bmkcat");
    EXPECT_FALSE(SaveProjectFile("dir/project.bmkcat", records));
    // One failed save gives one error, and it has to name the path, since that tells the user
    // which file was not written.
    ASSERT_EQ(log.Texts(wxLOG_Error).size(), 1u);
    EXPECT_NE(log.Texts(wxLOG_Error)[0].find("dir/project.bmkcat"), std::string::npos);
    EXPECT_EQ(ReadFile("project.bmkcat"), "old content\n");
}

TEST(ProjectFile, SaveThroughASymbolicLinkKeepsTheLink) {
    TempWorkingFolder folder;
    WriteFile("real/project.bmkcat", "old\n");
    // The target is relative, so it is resolved from the folder that holds the link.
    ASSERT_EQ(symlink("real/project.bmkcat", "project.bmkcat"), 0);
    AssetRecordMap records;
    records["a/b"].rating = 4;
    // A save that put its new file over this name would replace the link with a plain file and
    // leave the real one old.
    ASSERT_TRUE(SaveProjectFile("project.bmkcat", records));
    // readlink adds no terminating zero. The zero-filled array and the limit of one byte less than
    // its size keep the target a proper string.
    char target[256] = {};
    ASSERT_GT(readlink("project.bmkcat", target, sizeof target - 1), 0);
    EXPECT_STREQ(target, "real/project.bmkcat");
    EXPECT_EQ(ReadFile("real/project.bmkcat"), "a/b\n\n4\n\n\n\n\n");
}

TEST(ProjectFile, SaveKeepsTheFileModeAndLeavesNoTemporaryFiles) {
    TempWorkingFolder folder;
    WriteFile("project.bmkcat", "old\n");
    // With a umask of 022 a new file would get 0644, so this mode shows whether the save carries
    // the old one over.
    ASSERT_EQ(chmod("project.bmkcat", 0640), 0);
    AssetRecordMap records;
    records["a/b"];
    ASSERT_TRUE(SaveProjectFile("project.bmkcat", records));
    struct stat info;
    ASSERT_EQ(stat("project.bmkcat", &info), 0);
    // st_mode also holds the file type, so the mask leaves the permission bits for the comparison.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        (void)entry;
        ++entries;
    }
    // The project file is the one entry expected; a temporary file left behind would make it two.
    EXPECT_EQ(entries, 1);
}

// A folder's default access list in the kernel's extended-attribute form (in
// this machine's byte order, little-endian): permissions for the owner, the
// group and others.
std::string DefaultAccessList(uint16_t owner, uint16_t group, uint16_t other) {
    // The layout has to match the kernel's byte for byte: a version of 4 bytes, then 8 bytes an
    // entry without padding, so 4 + 3 * 8 = 28 bytes in all.
    struct Entry {
        uint16_t tag, permissions;
        uint32_t id;
    };
    // Entries for the owner, the owning group and others name no particular user or group, so
    // their id field holds the value for "undefined".
    const uint32_t version = 2, noId = ~0u;
    const Entry entries[] = {{0x01, owner, noId}, {0x04, group, noId}, {0x20, other, noId}};
    std::string bytes(reinterpret_cast<const char*>(&version), sizeof version);
    bytes.append(reinterpret_cast<const char*>(entries), sizeof entries);
    return bytes;
}

// Where a folder has a default access list, it decides the mode of a new
// file, not the umask: a new project file gets the mode any new file there gets.
TEST(ProjectFile, ANewFileGetsTheModeItsFoldersAccessListGives) {
    TempWorkingFolder folder;
    MakeFolders("shared");
    // Read and write for the owner and others, read for the group: a mode that
    // no umask gives.
    const std::string list = DefaultAccessList(6, 4, 6);
    // This needs a file system with access lists; without one the call fails here and the reason
    // is printed.
    ASSERT_EQ(setxattr("shared", "system.posix_acl_default", list.data(), list.size(), 0), 0)
        << std::strerror(errno);
    ASSERT_TRUE(SaveProjectFile("shared/project.bmkcat", AssetRecordMap{{"a/b", AssetRecord()}}));
    struct stat info;
    ASSERT_EQ(stat("shared/project.bmkcat", &info), 0);
    // The digits are the list's 6, 4 and 6. A umask of 022 would give 0644, so the last digit
    // shows which of the two decided.
    EXPECT_EQ(info.st_mode & 0777, 0646u);
}

// A killed save leaves its temporary file; the next save removes it, but
// never a file a live writer holds, nor any other name.
TEST(ProjectFile, ASaveRemovesOnlyTemporaryFilesLeftByKilledSaves) {
    TempWorkingFolder folder;
    // Each name misses the rule for removal in one way: another file's prefix, no ".saving-" part,
    // seven characters at the end instead of six, and a proper name whose file is locked.
    const std::vector<std::string> kept = {"other.saving-abc123", "project.bmkcat.backup",
                                           "project.bmkcat.saving-abc1234",
                                           "project.bmkcat.saving-held01"};
    for (const std::string& name : kept) WriteFile(name, "x");
    WriteFile("project.bmkcat.saving-Ab3xYz", "left by a killed save");
    // A flock lock belongs to the open file, not to the process, so the save finds it held
    // although it runs in the same process. The descriptor has to stay open until the save
    // returns, because closing it releases the lock.
    const int held = open("project.bmkcat.saving-held01", O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);  // a writer still at work

    AssetRecordMap records;
    records["a/b"];
    ASSERT_TRUE(SaveProjectFile("project.bmkcat", records));
    close(held);
    // The unlocked file with six characters at the end is the one that goes, and the new project
    // file joins the rest.
    std::vector<std::string> expected = kept;
    expected.push_back("project.bmkcat");
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> names = NamesStartingWith("");
    EXPECT_EQ(names, expected);
}

TEST(ProjectFile, AFileThatCannotBeReadLeavesTheStoreAndIsReported) {
    TempWorkingFolder folder;
    // Reading this file fails even for root.
    ASSERT_EQ(symlink("/proc/self/mem", "project.bmkcat"), 0);
    AssetRecordMap records;
    records["a/b"].rating = 2;
    LogCapture log;
    // This is not the case of a missing file: the name leads to a file that exists, and the
    // failure comes from reading it.
    EXPECT_FALSE(LoadProjectFile("project.bmkcat", records));
    EXPECT_EQ(records.size(), 1u);
    EXPECT_EQ(records["a/b"].rating, 2);
    EXPECT_FALSE(log.Texts(wxLOG_Error).empty());
}

// Found by fuzzing: a first key that starts with U+FEFF (a file with two
// byte-order marks) lost it on the next save and reload.
TEST(ProjectFile, AKeyStartingWithAByteOrderMarkSurvives) {
    TempWorkingFolder folder;
    // The first mark tells the encoding and is dropped, the second belongs to the key. The literal
    // is split because the "a" of the key is a hex digit and would be read as part of the escape
    // before it.
    WriteFile("project.bmkcat",
              "\xEF\xBB\xBF\xEF\xBB\xBF"
              "a/key\ntags\n1\nnotes\n\n\n\n");
    AssetRecordMap loaded;
    ASSERT_TRUE(LoadProjectFile("project.bmkcat", loaded));
    const wxString key = wxString(wxUniChar(0xFEFF)) + "a/key";
    ASSERT_EQ(loaded.count(key), 1u);
    // With a single mark in the saved file, the next load would take it for the encoding's and
    // drop it from the key.
    ASSERT_TRUE(SaveProjectFile("saved.bmkcat", loaded));
    AssetRecordMap reloaded;
    ASSERT_TRUE(LoadProjectFile("saved.bmkcat", reloaded));
    EXPECT_EQ(reloaded.count(key), 1u);
    EXPECT_EQ(reloaded[key].rating, 1);

    // A file without such a key is still written without a mark.
    ASSERT_TRUE(SaveProjectFile("plain.bmkcat", AssetRecordMap{{"a/b", AssetRecord()}}));
    EXPECT_EQ(ReadFile("plain.bmkcat").substr(0, 3), "a/b");
}

// Found by fuzzing: a UTF-32 file with values that are no characters loaded
// a key that the next save wrote as an empty line.
TEST(ProjectFile, ValuesThatAreNoCharactersBecomeReplacementCharacters) {
    TempWorkingFolder folder;
    WriteFile("project.bmkcat",
              std::string("\0\0\xFE\xFF\xFF\xFF\xFF\xFF\0\0\0\x41\0\0\0/\0\0\0\n", 20));
    // After the big-endian mark come FF FF FF FF, "A", "/" and a line break, 20 bytes in all. The
    // first value lies beyond U+10FFFF, the last character, so it reads as U+FFFD, which the save
    // writes as EF BF BD.
    AssetRecordMap loaded;
    ASSERT_TRUE(LoadProjectFile("project.bmkcat", loaded));
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded.begin()->first, wxString(wxUniChar(0xFFFD)) + "A/");
    ASSERT_TRUE(SaveProjectFile("saved.bmkcat", loaded));
    EXPECT_EQ(ReadFile("saved.bmkcat"),
              "\xEF\xBF\xBD"
              "A/\n\n0\n\n\n\n\n");
}

}  // namespace
