#pragma once

#include <wx/string.h>

// The media back-end class to create for `name` (as ResolveMediaBackend gives
// it): the name itself when it names a back-end class this build can create,
// empty when it is empty (the toolkit then chooses), otherwise the default
// back end, with one warning that says so.
wxString UsableMediaBackend(const wxString& name);

// Keeps the video sinks that draw on a console, a frame buffer or a hardware
// output out of GStreamer's automatic choice. With no X sink at hand the
// pipeline would otherwise take one of them for any video stream, and some of
// them crash the whole program from their own thread. Runs once per process.
void KeepConsoleVideoSinksOutOfAutomaticChoice();
