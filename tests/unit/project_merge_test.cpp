/*
 * Checks RunProjectMerge, a three-way merge of project files that writes its result over ours and
 * prints conflicts to a stream. The tests write base, ours and theirs into a temporary folder, run
 * the merge with a Messages stream, and compare the status, the bytes of ours and the printed
 * text. Status 0 means merged, 1 merged with a conflict in which ours was kept, and 2 an input
 * that was refused, with ours left untouched.
 */
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "app/project_merge_command.h"
#include "harness/temp_folder.h"
#include "support/log_capture.h"

namespace {

// How the file holds a line break in notes.
const std::string BREAK = "---%%%ENTER%%%---";

// One record as the program writes it.
std::string Record(const std::string& key, const std::string& tags, int rating,
                   const std::string& notes = "") {
    // The first of the four line ends closes the notes line, the other three are the empty lines
    // that complete the record.
    return key + "\n" + tags + "\n" + std::to_string(rating) + "\n" + notes + "\n\n\n\n";
}

// UTF-16 LE with its byte order mark, for ASCII text.
std::string Utf16Le(const std::string& ascii) {
    std::string bytes = "\xFF\xFE";
    // The braces build a string of two characters, so the zero byte is kept as content instead of
    // ending it.
    for (char c : ascii) bytes += std::string{c, '\0'};
    return bytes;
}

// What a run printed to its message stream.
struct Messages {
    // The stream belongs to this object, which closes it at the end. The merge writes to it, and
    // Text rewinds before it reads, so Text can be called again for a failure message.
    std::FILE* file = std::tmpfile();
    ~Messages() { std::fclose(file); }
    std::string Text() const {
        std::string text;
        std::rewind(file);
        // c is an int because EOF has to differ from each possible byte, FF included.
        for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
        return text;
    }
};

// Holds the whole contents of the three inputs, and the status and content of ours expected after
// the run.
struct MergeCase {
    const char* name;
    std::string base, ours, theirs;
    int status;
    std::string merged;
    std::string conflict;  // a line the messages hold; empty: none is printed
};

TEST(ProjectMerge, ThreeWayCases) {
    const std::string x = Record("A/x", "rock", 1), y = Record("A/y", "", 2, "note y");
    // Records are matched by key and merged field by field: a side that differs from base wins,
    // and two different changes of one field are a conflict. Tags merge one by one: from "rock
    // old", ours adds moss, theirs drops old and adds wet, and the result keeps the order of ours
    // with wet at the end. A removed record stays removed unless the other side changed it.
    const MergeCase cases[] = {
        {"different records", x + y, Record("A/x", "rock", 3) + y,
         x + Record("A/y", "", 2, "theirs"), 0,
         Record("A/x", "rock", 3) + Record("A/y", "", 2, "theirs"), ""},
        {"different fields of one record", x, Record("A/x", "rock", 4),
         Record("A/x", "rock", 1, "n"), 0, Record("A/x", "rock", 4, "n"), ""},
        {"both sides the same change", x, Record("A/x", "wet", 5, "same"),
         Record("A/x", "wet", 5, "same"), 0, Record("A/x", "wet", 5, "same"), ""},
        {"a conflict keeps ours and names the field", x + y,
         x + Record("A/y", "", 2, "line 1" + BREAK + "ours"), x + Record("A/y", "", 4, "theirs"), 1,
         x + Record("A/y", "", 4, "line 1" + BREAK + "ours"),
         "brindlemark: conflict in 'A/y', notes: ours \"line 1\\nours\", theirs \"theirs\" (ours "
         "was kept)\n"},
        {"a record added on each side", x, x + Record("B/new", "tree", 2),
         Record("A/a", "", 0, "added") + x, 0,
         Record("A/a", "", 0, "added") + x + Record("B/new", "tree", 2), ""},
        {"one record added on both sides differently", "", Record("A/x", "", 2),
         Record("A/x", "", 3), 1, Record("A/x", "", 2),
         "brindlemark: conflict in 'A/x', rating: ours 2, theirs 3 (ours was kept)\n"},
        {"tags added on each side", Record("A/x", "rock old", 1), Record("A/x", "rock old moss", 1),
         Record("A/x", "wet rock", 1), 0, Record("A/x", "rock moss wet", 1), ""},
        {"a record removed on one side and left on the other", x + y, y, x + y, 0, y, ""},
        {"a record removed on one side and changed on the other", x + y, y,
         Record("A/x", "rock", 2) + y, 0, Record("A/x", "rock", 2) + y, ""},
        {"theirs in UTF-16", x, Record("A/x", "rock", 3), Utf16Le(Record("A/x", "rock", 1, "wide")),
         0, Record("A/x", "rock", 3, "wide"), ""},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempWorkingFolder folder;
        WriteFile("base", c.base);
        WriteFile("ours", c.ours);
        WriteFile("theirs", c.theirs);
        Messages messages;
        EXPECT_EQ(RunProjectMerge("base", "ours", "theirs", messages.file), c.status);
        EXPECT_EQ(ReadFile("ours"), c.merged);
        const std::string text = messages.Text();
        if (c.conflict.empty()) {
            EXPECT_EQ(text, "");
        } else {
            // Matches at the start of the text, so further output may follow the conflict line.
            EXPECT_EQ(text.rfind(c.conflict, 0), 0u) << text;
        }
    }
}

TEST(ProjectMerge, AnInputThatCannotBeReadLeavesOursAlone) {
    const std::string ours = Record("A/x", "", 3);
    const struct {
        const char* name;
        const char* theirs;  // nullptr: the file is missing
    } cases[] = {
        {"records that do not line up", "A/x\n\n1\n\nstray\n\n\n"},
        {"a missing file", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempWorkingFolder folder;
        WriteFile("base", "");
        WriteFile("ours", ours);
        if (c.theirs != nullptr) WriteFile("theirs", c.theirs);
        LogCapture log;
        Messages messages;
        // The other two inputs can be read, so theirs alone leads to status 2.
        EXPECT_EQ(RunProjectMerge("base", "ours", "theirs", messages.file), 2);
        EXPECT_EQ(ReadFile("ours"), ours);
        EXPECT_NE(messages.Text().find("'theirs' could not be read"), std::string::npos)
            << messages.Text();
        EXPECT_FALSE(log.Entries().empty());
    }
}

// A side whose last record a writer had not finished is refused whole:
// its fields would be taken as that side's. Empty lines missing at the end
// are no cut: editors drop them.
TEST(ProjectMerge, AnInputCutShortLeavesOursAlone) {
    const std::string x = Record("A/x", "rock", 1, "note x"), y = Record("A/y", "", 2, "note y");
    const std::string whole = x + y;
    const struct {
        const char* name;
        std::string cut;
    } cuts[] = {
        {"inside a key", x + "A/"},
        {"inside a key line's end", x + "A/y"},
        {"without its notes line", x + "A/y\n\n2\n"},
        {"inside its notes", x + "A/y\n\n2\nnot"},
    };
    for (const auto& cut : cuts) {
        // Each of the four cuts is tried on each input while the other two stay whole, which gives
        // 12 runs.
        for (const char* side : {"base", "ours", "theirs"}) {
            SCOPED_TRACE(std::string(cut.name) + ", " + side);
            TempWorkingFolder folder;
            for (const char* name : {"base", "ours", "theirs"}) {
                WriteFile(name, std::string(name) == side ? cut.cut : whole);
            }
            // Taken from the file and not from whole, because in one run of three ours is the
            // input that was cut.
            const std::string ours = ReadFile("ours");
            Messages messages;
            EXPECT_EQ(RunProjectMerge("base", "ours", "theirs", messages.file), 2);
            EXPECT_EQ(ReadFile("ours"), ours);
            EXPECT_NE(messages.Text().find("cut short"), std::string::npos) << messages.Text();
        }
    }
    // Without the three empty lines that end the last record, it merges.
    TempWorkingFolder folder;
    WriteFile("base", whole);
    WriteFile("ours", whole);
    // The line end after the notes makes the difference from the last cut above: it shows that the
    // notes are complete. Ours equals base here, so the rating 4 from theirs wins without a
    // conflict.
    WriteFile("theirs", x + "A/y\n\n4\nnote y\n");
    Messages messages;
    EXPECT_EQ(RunProjectMerge("base", "ours", "theirs", messages.file), 0) << messages.Text();
    EXPECT_EQ(ReadFile("ours"), x + Record("A/y", "", 4, "note y"));
}

TEST(ProjectMerge, AConflictOfALongNoteIsShownShort) {
    TempWorkingFolder folder;
    // Two bytes a character: the message counts and cuts characters.
    std::string megabyte;
    // 1 << 19 is 524288 characters of two bytes each, so 1048576 bytes.
    for (int i = 0; i < (1 << 19); ++i) megabyte += "\xC3\xA9";
    WriteFile("base", Record("A/x", "", 0, "old"));
    WriteFile("ours", Record("A/x", "", 0, megabyte));
    WriteFile("theirs", Record("A/x", "", 0, "theirs"));
    Messages messages;
    EXPECT_EQ(RunProjectMerge("base", "ours", "theirs", messages.file), 1);
    const std::string text = messages.Text();
    EXPECT_LT(text.size(), 1024u);
    // 400 bytes are the first 200 characters. A cut counted in bytes could end inside a character,
    // and the number in brackets would be twice as large.
    EXPECT_NE(text.find("ours \"" + megabyte.substr(0, 400) + "...\" (524288 characters)"),
              std::string::npos)
        << text.substr(0, 600);
    EXPECT_EQ(ReadFile("ours"), Record("A/x", "", 0, megabyte)) << "ours is kept whole";
}

}  // namespace
