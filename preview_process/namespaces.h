#pragma once

#include <string>

enum class NamespaceEntry { ENTERED, NOT_ALLOWED, FAILED };

// Moves the process, which must have one thread, into a user, network and
// IPC namespace of its own, keeping its own user and group ids. NOT_ALLOWED
// where the system refuses unprivileged namespaces; FAILED, with the reason
// in `problem`, when they were made but the ids could not be kept.
NamespaceEntry EnterNamespaces(std::string& problem);
