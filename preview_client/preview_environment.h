#pragma once

#include <string>
#include <vector>

// The environment the preview process starts with, as "NAME=value"
// entries, from the program's own `environment`: only what its libraries
// read to find their files (the dynamic loader, fonts, the media
// framework's plug-ins) and the sanitizers' options, never what names a
// display, a bus, a session's runtime folder, an agent or a proxy. The media
// framework's registry is passed by its path alone, where the framework
// would look for it from the home folder.
std::vector<std::string> PreviewEnvironment(const char* const* environment);
