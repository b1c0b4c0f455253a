/*
 * Checks how arguments become an action, how a folder is entered or refused, and how letters are
 * lower-cased under a UTF-8 environment. The first test only parses, but the other two change
 * state of the whole process: the working folder, the locale, the filter tokens and an environment
 * variable. They have to undo what later tests would notice.
 */
#include <sys/stat.h>
#include <unistd.h>
#include <clocale>
#include <cstdlib>

#include <gtest/gtest.h>

#include "app/command_line.h"
#include "catalogue/filter.h"
#include "harness/temp_folder.h"
#include "store/asset_record.h"
#include "store/tokens.h"
#include "support/ordinary_user.h"

namespace {

using Action = CommandLine::Action;

// The profile flag comes last with a default, so only the case that turns it on has to name it.
struct CommandLineCase {
    std::vector<std::string> arguments;  // after the program's name
    Action action;
    std::string folder;
    bool askForFolder;
    bool profile = false;
};

// After "--" an argument is a folder even if it looks like an option. A merge takes exactly three
// names, so two or four fail, and "-base" is taken as a name despite its dash. A folder read
// before -h or before a failure is kept.
TEST(CommandLineTest, Arguments) {
    const CommandLineCase cases[] = {
        {{}, Action::RUN, "", false},
        {{"/some/folder"}, Action::RUN, "/some/folder", false},
        {{"--help"}, Action::SHOW_HELP, "", false},
        {{"folder", "-h"}, Action::SHOW_HELP, "folder", false},
        {{"--version"}, Action::SHOW_VERSION, "", false},
        {{"--ask-for-folder"}, Action::RUN, "", true},
        {{"--ask-for-folder", "/from/file/manager"}, Action::RUN, "/from/file/manager", true},
        {{"--", "--odd name"}, Action::RUN, "--odd name", false},
        {{"--profile", "/some/folder"}, Action::RUN, "/some/folder", false, true},
        {{"--", "--profile"}, Action::RUN, "--profile", false},
        {{"--install-merge-driver"}, Action::INSTALL_MERGE_DRIVER, "", false},
        {{"--install-merge-driver", "some/tree"}, Action::INSTALL_MERGE_DRIVER, "some/tree", false},
        {{"--merge-project", "-base", "ours", "theirs"}, Action::MERGE_PROJECT, "", false},
        {{"--merge-project", "base", "ours"}, Action::FAIL, "", false},
        {{"--merge-project", "base", "ours", "theirs", "more"}, Action::FAIL, "", false},
        {{"--verbose"}, Action::FAIL, "", false},
        {{"one", "two"}, Action::FAIL, "one", false},
    };
    for (const CommandLineCase& c : cases) {
        // The parser expects the program's name first, as main receives it.
        std::vector<std::string> arguments = {"brindlemark"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const CommandLine line = ParseCommandLine(arguments);
        const std::string trace = ::testing::PrintToString(c.arguments);
        EXPECT_EQ(line.action, c.action) << trace;
        EXPECT_EQ(line.folder, c.folder) << trace;
        EXPECT_EQ(line.askForFolder, c.askForFolder) << trace;
        EXPECT_EQ(line.profile, c.profile) << trace;
        // There is a message exactly when parsing fails.
        EXPECT_EQ(line.message.empty(), c.action != Action::FAIL) << trace;
        if (line.action == Action::MERGE_PROJECT) {
            EXPECT_EQ(line.mergeFiles, std::vector<std::string>({"-base", "ours", "theirs"}));
        }
    }
}

TEST(CommandLineTest, FoldersThatCannotBeEntered) {
    TempWorkingFolder folder;
    WriteFile("file");
    MakeFolders("locked/inside");
    // Without any rights on "locked", neither it nor the folder inside can be entered. Root would
    // pass regardless, hence the ordinary user.
    ASSERT_EQ(chmod("locked", 0), 0);
    EXPECT_TRUE(AsOrdinaryUser([] {
        std::string message;
        for (const char* name : {"missing", "file", "locked/inside", "locked"}) {
            // The body may run in a child process, so it reports by its return value: a failed
            // expectation there would be lost to the parent.
            if (EnterFolder(name, message)) return false;
            if (message.find(name) == std::string::npos) return false;
        }
        return true;
    }));
    // Gives the rights back, so the same path that was refused can now be entered.
    ASSERT_EQ(chmod("locked", 0755), 0);
    std::string message;
    ASSERT_TRUE(EnterFolder("locked/inside", message));
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(std::string(cwd), folder.Path() + "/locked/inside");
}

// Under a UTF-8 environment every letter the environment knows is
// lower-cased: tags, filter tokens and author names compare as one word.
TEST(CommandLineTest, TheEnvironmentsLettersAreLowerCased) {
    const char* saved = std::getenv("LC_ALL");
    // Copied at once, because setenv may make the pointer from getenv invalid.
    const std::string savedAll = saved ? saved : "";
    setenv("LC_ALL", "C.UTF-8", 1);
    UseEnvironmentCharacterRules();

    AssetRecord record;
    SetTagsText(record, wxString::FromUTF8("ÉTÉ, Über"));
    EXPECT_EQ(record.tagsText, wxString::FromUTF8("été, über"));
    filterTokens.clear();
    SplitTokens(wxString::FromUTF8("Été"), TOKEN_SEPARATORS, filterTokens);
    EXPECT_TRUE(AssetMatchesFilter(record, "Someone"));
    SplitTokens(wxString::FromUTF8("über"), TOKEN_SEPARATORS, filterTokens);
    // The record is empty here, so only the author's name can match.
    EXPECT_TRUE(AssetMatchesFilter(AssetRecord(), wxString::FromUTF8("Über")));
    filterTokens.clear();

    // The locale and the variable belong to the whole process. A variable that was unset is
    // removed again, as an empty value would not be the same.
    std::setlocale(LC_CTYPE, "C");
    if (saved) {
        setenv("LC_ALL", savedAll.c_str(), 1);
    } else {
        unsetenv("LC_ALL");
    }
}

}  // namespace
