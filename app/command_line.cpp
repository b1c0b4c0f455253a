/*
 * Turns the argument list into one CommandLine value and supplies the few process-wide settings
 * main needs around it. The parser walks the arguments once from left to right and touches nothing
 * outside its result, so a refusal is reported as the action FAIL with a message and printing is
 * left to the caller. Entering the folder is a separate step, because it changes the working
 * folder of the whole process.
 */
#include "app/command_line.h"

#include <unistd.h>
#include <cerrno>
#include <clocale>
#include <cstring>

const char USAGE_TEXT[] =
    "Usage: brindlemark [FOLDER]\n"
    "Catalogue the media assets in FOLDER/assets (one sub-folder per author).\n"
    "FOLDER becomes the working folder, where project.bmkcat and config.cfg live;\n"
    "without it, the current folder is used.\n"
    "\n"
    "  --profile    print the stopwatch's report of every scan to the terminal\n"
    "  --help       show this text and exit\n"
    "  --version    show the version and exit\n"
    "\n"
    "For teams that keep project.bmkcat in git:\n"
    "  --install-merge-driver [FOLDER]\n"
    "               make git merge project.bmkcat record by record in the working\n"
    "               tree that holds FOLDER (default: the current folder)\n"
    "  --merge-project BASE OURS THEIRS\n"
    "               the merge itself, as git runs it: writes the result to OURS;\n"
    "               exit 0 merged, 1 conflicts (listed on standard error, OURS keeps\n"
    "               our value), 2 an input could not be read (OURS untouched)\n";
const char VERSION_TEXT[] = "Brindlemark " BRINDLEMARK_VERSION "\n";

namespace {
// The desktop entry's way of saying "started from the menu": without a
// folder, the program asks for one.
const char ASK_OPTION[] = "--ask-for-folder";
}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    bool optionsEnded = false;
    // Index 0 is the program's own name. An empty list skips the loop and yields the default
    // action, RUN.
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (!optionsEnded && argument == "--") {
            // Whatever follows is a folder name even with a leading dash: "-- -art" gives the
            // folder "-art".
            optionsEnded = true;
        } else if (!optionsEnded && (argument == "--help" || argument == "-h")) {
            // Returning here means later arguments are not checked, and an action set earlier in
            // the line is replaced.
            line.action = CommandLine::Action::SHOW_HELP;
            return line;
        } else if (!optionsEnded && argument == "--version") {
            line.action = CommandLine::Action::SHOW_VERSION;
            return line;
        } else if (!optionsEnded && argument == "--merge-project") {
            // git's %O %A %B: exactly three names, which may start with a dash.
            if (arguments.size() - i - 1 != 3) {
                line.action = CommandLine::Action::FAIL;
                line.message = "--merge-project takes three files: BASE OURS THEIRS (see --help)";
                return line;
            }
            line.action = CommandLine::Action::MERGE_PROJECT;
            // The count was checked first, so callers may index mergeFiles 0 to 2 whenever the
            // action is MERGE_PROJECT. With five arguments and the option at i = 1, 5 - 1 - 1 = 3
            // names are left.
            line.mergeFiles.assign(arguments.begin() + static_cast<long>(i) + 1, arguments.end());
            return line;
        } else if (!optionsEnded && argument == "--install-merge-driver") {
            // No return here: the folder may still follow, and a later mistake must be able to
            // turn the action into FAIL.
            line.action = CommandLine::Action::INSTALL_MERGE_DRIVER;
        } else if (!optionsEnded && argument == "--profile") {
            line.profile = true;
        } else if (!optionsEnded && argument == ASK_OPTION) {
            line.askForFolder = true;
        } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            line.action = CommandLine::Action::FAIL;
            line.message = "unknown option '" + argument + "' (see --help)";
            return line;
        } else if (line.folder.empty()) {
            line.folder = argument;
        } else {
            line.action = CommandLine::Action::FAIL;
            line.message = "one folder only (see --help)";
            return line;
        }
    }
    return line;
}

bool EnterFolder(const std::string& folder, std::string& message) {
    if (chdir(folder.c_str()) == 0) return true;
    message = "cannot open the folder '" + folder + "': " + std::strerror(errno);
    return false;
}

void UseEnvironmentCharacterRules() {
    // If the environment names a locale that is not installed, setlocale changes nothing and the C
    // classification stays.
    std::setlocale(LC_CTYPE, "");
}
