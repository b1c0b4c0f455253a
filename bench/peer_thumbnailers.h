#pragma once

#include <string>
#include <vector>

// A desktop thumbnailer run as the desktop runs one, a whole process per
// file: `command` with its arguments, ending in the file and the picture it
// writes. Milliseconds from its start to its end; negative when it is not
// installed, failed, or wrote nothing.
double PeerThumbnailerMs(const std::vector<std::string>& command, const std::string& output);
