/*
 * Registers the merge driver in two places: the repository's local configuration, which says how
 * to run it, and the top .gitattributes, which says for which file. Git itself is run as a child
 * process to find the tree's top and to read and write the configuration, while the attributes
 * file is edited directly. Each value is looked up before it is written, so a repeated run changes
 * nothing. The configuration comes first, and a failure there ends the run before the attributes
 * file is touched.
 */
#include "app/merge_driver_installer.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <wx/string.h>

#include "store/atomic_file.h"
#include "store/text_lines.h"

extern char** environ;

namespace {

// Compared with the stored value on every run, so a changed text is written again to repositories
// that hold the old one.
const char DRIVER_NAME[] = "Brindlemark project file, merged record by record";
// The name after "merge=" must match the middle part of the "merge.bmkcat.*" configuration keys,
// or git finds no driver for the rule.
const char ATTRIBUTES_LINE[] = "project.bmkcat merge=bmkcat";

struct GitResult {
    bool started = false;
    int status = -1;     // the exit status; -1 when it did not end normally
    std::string output;  // standard output, without the last line break
};

// Runs git with `arguments`; its errors go to ours.
GitResult RunGit(const std::vector<std::string>& arguments) {
    GitResult result;
    std::vector<char*> argv;
    std::string program = "git";
    argv.push_back(program.data());
    // posix_spawnp takes pointers to writable characters, so the arguments are copied. The vector
    // must not grow once its pointers are in argv.
    std::vector<std::string> copies(arguments);
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    int pipeEnds[2];
    // Close-on-exec drops both original pipe ends in the child; the duplicate made on its standard
    // output does not inherit the flag and stays open.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    pid_t child = 0;
    const int error = posix_spawnp(&child, "git", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Our copy of the write end has to go before reading, or the loop below would never see the
    // end of the output.
    close(pipeEnds[1]);
    if (error == 0) {
        result.started = true;
        char buffer[4096];
        ssize_t got;
        // Read to the end before waiting: a child that fills the pipe blocks until somebody reads,
        // and waiting first would then hang both.
        while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0 ||
               (got < 0 && errno == EINTR)) {
            if (got > 0) result.output.append(buffer, static_cast<size_t>(got));
        }
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        // A child ended by a signal leaves the status at -1, which callers treat like any other
        // failure.
        if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
    }
    close(pipeEnds[0]);
    while (!result.output.empty() && result.output.back() == '\n') result.output.pop_back();
    return result;
}

// Quoted for the shell that git runs the driver with.
std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'') {
            // A single quote cannot be escaped inside single quotes, so the quoting is closed, an
            // escaped quote added and the quoting reopened: it's becomes 'it'\''s'.
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

// Sets a configuration value unless it holds it already; true when it changed.
bool SetConfig(const std::string& top, const std::string& name, const std::string& value,
               bool& failed) {
    // For a name that is not set, git exits with a non-zero status, which leads to the write below
    // just as a different value does.
    const GitResult now = RunGit({"-C", top, "config", "--local", "--get", name});
    if (now.status == 0 && now.output == value) return false;
    failed = RunGit({"-C", top, "config", "--local", name, value}).status != 0;
    return !failed;
}

// Compares whole lines, ignoring blanks and a carriage return at their end, so a file with Windows
// line breaks matches too. Leading blanks or further attributes make a line different.
bool HasLine(const std::string& text, const std::string& line) {
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string candidate = text.substr(start, end - start);
        while (!candidate.empty() &&
               (candidate.back() == '\r' || candidate.back() == ' ' || candidate.back() == '\t')) {
            candidate.pop_back();
        }
        if (candidate == line) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

int InstallMergeDriver(const std::string& folder, const std::string& program) {
    const GitResult version = RunGit({"--version"});
    if (!version.started) {
        std::fprintf(stderr,
                     "brindlemark: git was not found, so no merge driver was installed. Install "
                     "git and run this again.\n");
        return 2;
    }
    const GitResult top = RunGit({"-C", folder, "rev-parse", "--show-toplevel"});
    if (top.status != 0 || top.output.empty()) {
        std::fprintf(stderr,
                     "brindlemark: '%s' is not inside a git working tree, so no merge driver was "
                     "installed.\n",
                     folder.c_str());
        return 2;
    }
    const std::string& tree = top.output;
    bool failed = false;
    const bool named = SetConfig(tree, "merge.bmkcat.name", DRIVER_NAME, failed);
    // The second call is skipped after a failure because it would overwrite `failed` with its own
    // outcome and hide the first one.
    const bool driven =
        !failed && SetConfig(tree, "merge.bmkcat.driver",
                             ShellQuoted(program) + " --merge-project %O %A %B", failed);
    if (failed) {
        std::fprintf(stderr,
                     "brindlemark: git did not take the merge driver into the configuration of "
                     "'%s' (see above).\n",
                     tree.c_str());
        return 2;
    }
    if (named || driven) {
        std::printf("Added the merge driver 'bmkcat' to the configuration of '%s'.\n",
                    tree.c_str());
    } else {
        std::printf("The configuration of '%s' has the merge driver 'bmkcat' already.\n",
                    tree.c_str());
    }

    const std::string attributesName = tree + "/.gitattributes";
    const wxString attributesFile(attributesName.c_str(), *wxConvFileName);
    std::string attributes;
    // An absent file counts as empty. One that exists but cannot be read must stop here, or the
    // write below would replace its rules with our single line.
    if (!FileIsAbsent(attributesFile) && !ReadFileBytes(attributesFile, attributes)) {
        std::fprintf(stderr, "brindlemark: '%s' could not be read (see above).\n",
                     attributesName.c_str());
        return 2;
    }
    if (HasLine(attributes, ATTRIBUTES_LINE)) {
        std::printf("'%s' has the line '%s' already.\n", attributesName.c_str(), ATTRIBUTES_LINE);
        return 0;
    }
    // Without this, a last line lacking its line break would run together with the new rule and
    // spoil both.
    if (!attributes.empty() && attributes.back() != '\n') attributes += '\n';
    attributes += std::string(ATTRIBUTES_LINE) + "\n";
    if (!WriteFileAtomically(attributesFile, attributes)) {
        std::fprintf(stderr, "brindlemark: '%s' could not be written (see above).\n",
                     attributesName.c_str());
        return 2;
    }
    std::printf(
        "Added the line '%s' to '%s'. Commit it, so that every clone merges project files "
        "record by record; each clone runs this command once for the configuration.\n",
        ATTRIBUTES_LINE, attributesName.c_str());
    return 0;
}
