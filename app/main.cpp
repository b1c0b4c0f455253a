#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>
#include <climits>

#include <wx/log.h>
#include <wx/strconv.h>

#include "app/command_line.h"
#include "app/merge_driver_installer.h"
#include "app/my_application.h"
#include "app/project_merge_command.h"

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
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof path) return fallback;
    return std::string(path, static_cast<size_t>(length));
}

}  // namespace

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
        case CommandLine::Action::kMergeProject:
            WorkWithoutWindow();
            return RunProjectMerge(line.mergeFiles[0], line.mergeFiles[1], line.mergeFiles[2],
                                   stderr);
        case CommandLine::Action::kInstallMergeDriver:
            WorkWithoutWindow();
            return InstallMergeDriver(line.folder.empty() ? "." : line.folder,
                                      ThisProgram(argv[0]));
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
