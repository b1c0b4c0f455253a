#pragma once

#include <string>

// Makes git merge project files with `brindlemark --merge-project` in the
// working tree that holds `folder`: the driver goes into the repository's
// configuration and the rule that names it into the tree's top .gitattributes,
// each only when it is not there yet. Says on standard output what it did and
// returns 0; without git, or outside a working tree, says why on standard
// error and returns 2. `program` is the command the driver runs.
int InstallMergeDriver(const std::string& folder, const std::string& program);
