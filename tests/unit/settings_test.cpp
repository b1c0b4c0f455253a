/*
 * Checks how the two settings files are read and written: "config.cfg" with its two extension
 * lists, and "preview_backend.txt" with the name of a media backend. The store functions take no
 * path, so every case gets its own TempWorkingFolder and starts without files from the case
 * before. The rows of the tables pair a file's content with what must come out of it. For the
 * lists, the very values just read are written back, so one row covers both directions. The
 * failure tests start a LogCapture before the calls whose messages they count.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include "harness/temp_folder.h"
#include "store/settings.h"
#include "support/log_capture.h"

namespace {

std::vector<std::string> Entries(const ExtensionList& list) {
    std::vector<std::string> entries;
    for (const wxString& entry : list) entries.push_back(entry.utf8_string());
    return entries;
}

// Spelled out instead of taken from the store's constants, so a changed default makes the rows
// that fall back on it fail. The order counts too, since the vectors are compared entry by entry.
const std::vector<std::string> PREVIEW_DEFAULT = {"png",  "tga", "bmp", "gif", "jpg",
                                                  "jpeg", "ogg", "mp3", "wav"};
const std::vector<std::string> COPY_DEFAULT = {"obj", "ogg", "mp3", "wav", "png",
                                               "tga", "bmp", "gif", "jpg", "jpeg"};

// The last field is the whole file after the lists were written as read. It differs from the input
// where reading normalises: "PNG;Tga,bmp" comes back as "png tga bmp".
struct ConfigCase {
    const char* name;
    const char* file;  // nullptr: no "config.cfg"
    std::vector<std::string> preview;
    std::vector<std::string> copy;
    const char* writtenBack;
};

TEST(ConfigFile, ReadsAndWritesBothLists) {
    const ConfigCase cases[] = {
        {"missing file", nullptr, PREVIEW_DEFAULT, COPY_DEFAULT,
         "png tga bmp gif jpg jpeg ogg mp3 wav\nobj ogg mp3 wav png tga bmp gif jpg jpeg\n"},
        {"mixed separators and case",
         "PNG;Tga,bmp\nwav\n",
         {"png", "tga", "bmp"},
         {"wav"},
         "png tga bmp\nwav\n"},
        {"empty entries survive",
         "png, tga\nobj,,wav\n",
         {"png", "", "tga"},
         {"obj", "", "wav"},
         "png  tga\nobj  wav\n"},
        {"empty line 1", "\nobj\n", {}, {"obj"}, "\nobj\n"},
        {"third line dropped", "png\nobj\nextra line\n", {"png"}, {"obj"}, "png\nobj\n"},
        {"CR LF line ends", "png tga\r\nobj\r\n", {"png", "tga"}, {"obj"}, "png tga\nobj\n"},
        {"missing second line takes its default",
         "png\n",
         {"png"},
         COPY_DEFAULT,
         "png\nobj ogg mp3 wav png tga bmp gif jpg jpeg\n"},
        {"empty file takes both defaults", "", PREVIEW_DEFAULT, COPY_DEFAULT,
         "png tga bmp gif jpg jpeg ogg mp3 wav\nobj ogg mp3 wav png tga bmp gif jpg jpeg\n"},
        {"separators only give an empty list", "  \nobj\n", {""}, {"obj"}, "\nobj\n"},
    };
    for (const ConfigCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempWorkingFolder folder;
        if (c.file != nullptr) WriteFile("config.cfg", c.file);
        ExtensionList preview, copy;
        ReadPriorities(preview, copy);
        EXPECT_EQ(Entries(preview), c.preview);
        EXPECT_EQ(Entries(copy), c.copy);
        // A failed write ends the whole test here, so the rows after it do not run.
        ASSERT_TRUE(WritePriorities(preview, copy));
        EXPECT_EQ(ReadFile("config.cfg"), c.writtenBack);
    }
}

TEST(ConfigFile, WriteFailureIsReportedAndKeepsNothingHalfWritten) {
    TempWorkingFolder folder;
    MakeFolders("config.cfg");  // a folder cannot be replaced by the file
    LogCapture log;
    ExtensionList preview, copy;
    EXPECT_FALSE(ReadPriorities(preview, copy));  // no file to read either
    EXPECT_FALSE(WritePriorities(preview, copy));
    // Each of the two failing calls logs one error, in call order: the read first, then the write.
    // The size is asserted because the lines below index the list.
    const std::vector<std::string> errors = log.Texts(wxLOG_Error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("'config.cfg' is not a regular file"), std::string::npos);
    EXPECT_NE(errors[1].find("config.cfg"), std::string::npos);
    EXPECT_TRUE(PathExists("config.cfg"));
}

TEST(ConfigFile, AFileThatCannotBeReadGivesTheDefaultsAndSaysSo) {
    TempWorkingFolder folder;
    // The link leads to something that passes for a regular file and opens, but its first bytes
    // are unmapped memory, so the failure comes from the read itself.
    ASSERT_EQ(symlink("/proc/self/mem", "config.cfg"), 0);  // fails to read even for root
    LogCapture log;
    ExtensionList preview, copy;
    EXPECT_FALSE(ReadPriorities(preview, copy));
    EXPECT_EQ(log.Texts(wxLOG_Error).size(), 1u);
    ExtensionList defaultPreview, defaultCopy;
    SplitTokens(DEFAULT_PREVIEW_PRIORITIES, TOKEN_SEPARATORS, defaultPreview);
    SplitTokens(DEFAULT_COPY_PRIORITIES, TOKEN_SEPARATORS, defaultCopy);
    EXPECT_EQ(preview, defaultPreview);
    EXPECT_EQ(copy, defaultCopy);

    // This removes the link, not its target. With no file at all the call returns true, where an
    // unreadable one returned false.
    ASSERT_EQ(unlink("config.cfg"), 0);
    EXPECT_TRUE(ReadPriorities(preview, copy));  // missing is no error
}

struct BackendCase {
    const char* name;
    const char* file;  // nullptr: no "preview_backend.txt"
    const char* readName;
    const char* backend;
};

// Reading and resolving are checked apart. Only the exact text "default" is mapped to a backend,
// and a missing file reads as that text. An empty file reads as an empty name, which stays empty.
TEST(PreviewBackendFile, NamesTheMediaBackend) {
    const BackendCase cases[] = {
        {"missing file", nullptr, "default", "SandboxedMediaBackend"},
        {"default", "default\n", "default", "SandboxedMediaBackend"},
        {"default without line end", "default", "default", "SandboxedMediaBackend"},
        {"capital D is not mapped", "Default\n", "Default", "Default"},
        {"trailing space is kept", "default \n", "default ", "default "},
        {"empty file lets the toolkit choose", "", "", ""},
        {"only the first line counts", "wxGStreamerMediaBackend\nother\n",
         "wxGStreamerMediaBackend", "wxGStreamerMediaBackend"},
        {"other names pass unchanged", "wxWMP10MediaBackend\n", "wxWMP10MediaBackend",
         "wxWMP10MediaBackend"},
    };
    for (const BackendCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempWorkingFolder folder;
        if (c.file != nullptr) WriteFile("preview_backend.txt", c.file);
        const wxString name = ReadMediaBackendName();
        EXPECT_EQ(name.utf8_string(), c.readName);
        EXPECT_EQ(ResolveMediaBackend(name).utf8_string(), c.backend);
    }
}

}  // namespace
