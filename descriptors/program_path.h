#pragma once

#include <string>

// The running program's own file, as the kernel knows it; empty when it
// cannot be told.
std::string RunningProgramPath();

// The folder of the running program's file, "." when it cannot be told: the
// preview process and its plug-in are found beside it.
std::string FolderOfRunningProgram();
