#include <gtest/gtest.h>

#include "harness/line_cutting.h"
#include "harness/temp_folder.h"
#include "store/project_file.h"
#include "store/text_decoding.h"
#include "support/log_capture.h"

namespace {

std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (int value : values) bytes += static_cast<char>(value);
    return bytes;
}

struct DecodingCase {
    const char* name;
    std::string bytes;
    std::wstring text;
};

std::vector<DecodingCase> DecodingCases() {
    return {
        {"UTF-16 LE, lone high surrogate at the end",
         Bytes({0xFF, 0xFE, 'a', 0, '\n', 0, 0x3D, 0xD8}), L"a\n\uFFFD"},
        {"UTF-16 LE, odd byte at the end", Bytes({0xFF, 0xFE, 'a', 0, 'b', 0, 'c'}), L"ab\uFFFD"},
        {"UTF-16 BE, lone low surrogate inside", Bytes({0xFE, 0xFF, 0, 'a', 0xDC, 0, 0, 'b'}),
         L"a\uFFFDb"},
        {"UTF-16 LE, a pair", Bytes({0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDE}), L"\U0001F600"},
        {"UTF-32 LE, two bytes cut off", Bytes({0xFF, 0xFE, 0, 0, 'a', 0, 0, 0, 'b', 0}),
         L"a\uFFFD"},
        {"UTF-32 BE, beyond U+10FFFF", Bytes({0, 0, 0xFE, 0xFF, 0, 0x11, 0, 0, 0, 0, 0, 'z'}),
         L"\uFFFDz"},
        {"UTF-8 with mark, broken sequence", Bytes({0xEF, 0xBB, 0xBF, 'a', 0xC3, 'b', 0xFF}),
         L"a\uFFFDb\uFFFD"},
        {"unmarked valid UTF-8", "caf\xC3\xA9", L"caf\u00E9"},
        // One invalid byte makes its own line ISO-8859-1, and only that line.
        {"unmarked, not UTF-8", "caf\xC3\xA9 \xE9", L"caf\u00C3\u00A9 \u00E9"},
        {"unmarked, one line not UTF-8", "caf\xC3\xA9\n\xE9t\xE9\r\ncaf\xC3\xA9\r\xE9",
         L"caf\u00E9\n\u00E9t\u00E9\r\ncaf\u00E9\r\u00E9"},
        {"unmarked, a line cut in a sequence", "caf\xC3\ncaf\xC3\xA9", L"caf\u00C3\ncaf\u00E9"},
        // An encoded surrogate passes as a sequence and reads as U+FFFD.
        {"unmarked, encoded surrogate", "a\xED\xA0\x80z", L"a\uFFFDz"},
        {"mark only", Bytes({0xFF, 0xFE}), L""},
        // Line ends: LF, CR LF and a lone CR, also where an overlong form
        // encodes them, a broken sequence or ISO-8859-1 stands before them.
        {"line ends", "a\r\nb\rc\n\nd\n", L"a\r\nb\rc\n\nd\n"},
        {"overlong LF and CR",
         "a\xE0\x80\x8A"
         "b\xE0\x80\x8D\nc",
         L"a\nb\r\nc"},
        {"UTF-8 with mark, broken before LF", Bytes({0xEF, 0xBB, 0xBF, 'a', 0xE2, 0x82, '\n', 'b'}),
         L"a\uFFFD\uFFFD\nb"},
        {"unmarked, not UTF-8, CR LF", "\xE9\r\n\xE9\r", L"\u00E9\r\n\u00E9\r"},
        {"unmarked, overlong LF after a line not UTF-8",
         "\xE9\r\xE0\x80\x8A"
         "b",
         L"\u00E9\r\nb"},
        {"UTF-16 LE, CR LF", Bytes({0xFF, 0xFE, 'a', 0, '\r', 0, '\n', 0, 'b', 0}), L"a\r\nb"},
    };
}

TEST(TextDecoding, DamagedUnitsBecomeReplacementCharactersAndTheRestStays) {
    for (const DecodingCase& c : DecodingCases()) {
        EXPECT_EQ(DecodeText(c.bytes), c.text) << c.name;
    }
}

// The project file and the settings are read line by line without a wide copy
// of the whole file: the lines must be those of the whole text.
TEST(TextDecoding, LinesDecodedOneByOneAreThoseOfTheWholeText) {
    for (const DecodingCase& c : DecodingCases()) {
        DecodedLines decoded(c.bytes);
        std::vector<std::wstring> lines;
        wxString line;
        while (decoded.Next(line)) lines.push_back(line.ToStdWstring());
        EXPECT_EQ(lines, CutLines(c.text)) << c.name;
        EXPECT_TRUE(line.empty()) << c.name;
    }
}

// A crashed editor or a cut-off copy leaves a UTF-16 file with a damaged
// last unit: every record still loads, and the next save keeps them all.
TEST(TextDecoding, ADamagedUtf16ProjectFileKeepsItsRecords) {
    TempWorkingFolder folder;
    std::string bytes = Bytes({0xFF, 0xFE});
    for (char c : std::string("A/one\nwood\n3\nnotes\n\n\n\nA/two\nmetal\n5\nend"))
        bytes += std::string{c, 0};
    WriteFile("project.bmkcat", bytes + Bytes({0x3D, 0xD8}));  // a lone high surrogate
    LogCapture log;
    AssetRecordMap records;
    ASSERT_TRUE(LoadProjectFile("project.bmkcat", records));
    ASSERT_TRUE(SaveProjectFile("project.bmkcat", records));
    EXPECT_EQ(ReadFile("project.bmkcat"),
              "A/one\nwood\n3\nnotes\n\n\n\nA/two\nmetal\n5\nend\xEF\xBF\xBD\n\n\n\n");
    EXPECT_TRUE(log.Entries().empty());
}

}  // namespace
