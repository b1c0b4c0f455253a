#pragma once

#include <string>
#include <vector>

// What the command line asks for. Window-free, so it is checked without a display.
struct CommandLine {
    enum class Action { RUN, SHOW_HELP, SHOW_VERSION, MERGE_PROJECT, INSTALL_MERGE_DRIVER, FAIL };
    Action action = Action::RUN;
    std::string folder;         // the collection's working folder; empty: the current one
    bool askForFolder = false;  // started from the menu: ask when no folder was given
    bool profile = false;       // the stopwatch's reports go to the terminal
    std::string message;        // why the command line was refused
    // --merge-project: BASE, OURS, THEIRS as git hands them to a merge driver.
    std::vector<std::string> mergeFiles;
};

extern const char USAGE_TEXT[];
extern const char VERSION_TEXT[];

CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// Makes `folder` the working folder; false, with the reason in `message`,
// when it does not exist or cannot be entered.
bool EnterFolder(const std::string& folder, std::string& message);

// Takes the character classification of the user's environment (LC_CTYPE
// only), so that lower-casing works for every language it supports while
// numbers and everything else keep the C rules.
void UseEnvironmentCharacterRules();
