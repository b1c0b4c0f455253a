#pragma once

#include <string>

// The folder of the running program's file, "." when it cannot be told: the
// preview process and its plug-in are found beside it.
std::string FolderOfRunningProgram();
