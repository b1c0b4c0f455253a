#include <cstdio>
#include <string>
#include <vector>

#include <wx/log.h>
#include <wx/strconv.h>

#include "app/command_line.h"
#include "app/merge_driver_installer.h"
#include "app/my_application.h"
#include "app/project_merge_command.h"
#include "descriptors/program_path.h"

wxIMPLEMENT_APP_NO_MAIN(MyApplication);

namespace {

// The commands that work without a window (git runs them, often without a
// display): messages go to standard error, file names are UTF-8 as the
// toolkit's start-up would make them.
void WorkWithoutWindow() {
    wxLog::DisableTimestamp();
    delete wxLog::SetActiveTarget(new wxLogStderr);
    static wxConvBrokenFileNames fileNames(wxString("UTF-8"));
    wxConvFileName = &fileNames;
}

// The path of this program, for git to run it by.
std::string ThisProgram(const char* fallback) {
    const std::string path = RunningProgramPath();
    return path.empty() ? fallback : path;
}

}  // namespace

int main(int argc, char** argv) {
    UseEnvironmentCharacterRules();
    const CommandLine line = ParseCommandLine(std::vector<std::string>(argv, argv + argc));
    switch (line.action) {
        case CommandLine::Action::SHOW_HELP:
            std::fputs(USAGE_TEXT, stdout);
            return 0;
        case CommandLine::Action::SHOW_VERSION:
            std::fputs(VERSION_TEXT, stdout);
            return 0;
        case CommandLine::Action::MERGE_PROJECT:
            WorkWithoutWindow();
            return RunProjectMerge(line.mergeFiles[0], line.mergeFiles[1], line.mergeFiles[2],
                                   stderr);
        case CommandLine::Action::INSTALL_MERGE_DRIVER:
            WorkWithoutWindow();
            return InstallMergeDriver(line.folder.empty() ? "." : line.folder,
                                      ThisProgram(argv[0]));
        case CommandLine::Action::FAIL:
            std::fprintf(stderr, "brindlemark: %s\n", line.message.c_str());
            return 2;
        case CommandLine::Action::RUN:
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
