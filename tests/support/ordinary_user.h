#pragma once

#include <functional>

// Runs `body` with an ordinary user's rights, for tests of files the program
// may not read: root reads every file, so under root `body` runs in a child
// process that has given up root's rights (working folder opened to all),
// otherwise here. True when it ran and returned true.
bool AsOrdinaryUser(const std::function<bool()>& body);
