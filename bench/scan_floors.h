#pragma once

#include <cstddef>
#include <string>

// The least any scan must do, for comparison: every file below `folder`
// listed with readdir (entry types, no stat) and the paths sorted.
size_t WalkAndSort(const std::string& folder);

// Milliseconds taken by `find <folder> -type f | sort` in the shell.
double FindAndSortMs(const std::string& folder);
