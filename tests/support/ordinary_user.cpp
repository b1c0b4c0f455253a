/*
 * Forks under root and carries the body's verdict back as the child's exit status, since nothing
 * the body writes to memory there reaches the caller.
 */
#include "support/ordinary_user.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>

bool AsOrdinaryUser(const std::function<bool()>& body) {
    if (geteuid() != 0) return body();
    if (chmod(".", 0777) != 0) return false;
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        constexpr gid_t NOBODY = 65534;
        // The group goes first: after setuid the process may no longer change it.
        if (setgid(NOBODY) != 0 || setuid(NOBODY) != 0) {
            std::fprintf(stderr, "could not give up root's rights\n");
            _exit(2);
        }
        _exit(body() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
