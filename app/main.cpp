#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/my_application.h"

wxIMPLEMENT_APP_NO_MAIN(MyApplication);

int main(int argc, char** argv) {
    UseEnvironmentCharacterRules();
    const CommandLine line = ParseCommandLine(std::vector<std::string>(argv, argv + argc));
    switch (line.action) {
        case CommandLine::Action::kShowHelp:
            std::fputs(kUsageText, stdout);
            return 0;
        case CommandLine::Action::kShowVersion:
            std::fputs(kVersionText, stdout);
            return 0;
        case CommandLine::Action::kFail:
            std::fprintf(stderr, "brindlemark: %s\n", line.message.c_str());
            return 2;
        case CommandLine::Action::kRun:
            break;
    }
    // Before anything else: every file of the program is opened relative to it.
    std::string message;
    if (!line.folder.empty() && !EnterFolder(line.folder, message)) {
        std::fprintf(stderr, "brindlemark: %s\n", message.c_str());
        return 2;
    }
    MyApplication::AskForFolderAtStart(line.askForFolder && line.folder.empty());
    MyApplication::ShowDebugLog(line.profile);
    return wxEntry(argc, argv);
}
