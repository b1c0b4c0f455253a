#pragma once

#include <cstdio>
#include <string>

// git's merge driver for project files: merges OURS and THEIRS against BASE
// record by record and writes the result over OURS. Returns the exit status:
// 0 merged cleanly (nothing printed), 1 merged with conflicts (each one on
// standard error; OURS holds ours' value for it), 2 when an input could not
// be read or the result not written (OURS then untouched). The reasons for
// 1 and 2 go to `messages`, besides what the reading logs.
int RunProjectMerge(const std::string& base, const std::string& ours, const std::string& theirs,
                    std::FILE* messages);
