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

struct CommandLineCase {
    std::vector<std::string> arguments;  // after the program's name
    Action action;
    std::string folder;
    bool askForFolder;
    bool profile = false;
};

TEST(CommandLineTest, Arguments) {
    const CommandLineCase cases[] = {
        {{}, Action::kRun, "", false},
        {{"/some/folder"}, Action::kRun, "/some/folder", false},
        {{"--help"}, Action::kShowHelp, "", false},
        {{"folder", "-h"}, Action::kShowHelp, "folder", false},
        {{"--version"}, Action::kShowVersion, "", false},
        {{"--ask-for-folder"}, Action::kRun, "", true},
        {{"--ask-for-folder", "/from/file/manager"}, Action::kRun, "/from/file/manager", true},
        {{"--", "--odd name"}, Action::kRun, "--odd name", false},
        {{"--profile", "/some/folder"}, Action::kRun, "/some/folder", false, true},
        {{"--", "--profile"}, Action::kRun, "--profile", false},
        {{"--install-merge-driver"}, Action::kInstallMergeDriver, "", false},
        {{"--install-merge-driver", "some/tree"}, Action::kInstallMergeDriver, "some/tree", false},
        {{"--merge-project", "-base", "ours", "theirs"}, Action::kMergeProject, "", false},
        {{"--merge-project", "base", "ours"}, Action::kFail, "", false},
        {{"--merge-project", "base", "ours", "theirs", "more"}, Action::kFail, "", false},
        {{"--verbose"}, Action::kFail, "", false},
        {{"one", "two"}, Action::kFail, "one", false},
    };
    for (const CommandLineCase& c : cases) {
        std::vector<std::string> arguments = {"brindlemark"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const CommandLine line = ParseCommandLine(arguments);
        const std::string trace = ::testing::PrintToString(c.arguments);
        EXPECT_EQ(line.action, c.action) << trace;
        EXPECT_EQ(line.folder, c.folder) << trace;
        EXPECT_EQ(line.askForFolder, c.askForFolder) << trace;
        EXPECT_EQ(line.profile, c.profile) << trace;
        EXPECT_EQ(line.message.empty(), c.action != Action::kFail) << trace;
        if (line.action == Action::kMergeProject) {
            EXPECT_EQ(line.mergeFiles, std::vector<std::string>({"-base", "ours", "theirs"}));
        }
    }
}

TEST(CommandLineTest, FoldersThatCannotBeEntered) {
    TempWorkingFolder folder;
    WriteFile("file");
    MakeFolders("locked/inside");
    ASSERT_EQ(chmod("locked", 0), 0);
    EXPECT_TRUE(AsOrdinaryUser([] {
        std::string message;
        for (const char* name : {"missing", "file", "locked/inside", "locked"}) {
            if (EnterFolder(name, message)) return false;
            if (message.find(name) == std::string::npos) return false;
        }
        return true;
    }));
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
    const std::string savedAll = saved ? saved : "";
    setenv("LC_ALL", "C.UTF-8", 1);
    UseEnvironmentCharacterRules();

    AssetRecord record;
    SetTagsText(record, wxString::FromUTF8("ÉTÉ, Über"));
    EXPECT_EQ(record.tagsText, wxString::FromUTF8("été, über"));
    filterTokens.clear();
    SplitTokens(wxString::FromUTF8("Été"), kTokenSeparators, filterTokens);
    EXPECT_TRUE(AssetMatchesFilter(record, "Someone"));
    SplitTokens(wxString::FromUTF8("über"), kTokenSeparators, filterTokens);
    EXPECT_TRUE(AssetMatchesFilter(AssetRecord(), wxString::FromUTF8("Über")));
    filterTokens.clear();

    std::setlocale(LC_CTYPE, "C");
    if (saved) {
        setenv("LC_ALL", savedAll.c_str(), 1);
    } else {
        unsetenv("LC_ALL");
    }
}

}  // namespace
