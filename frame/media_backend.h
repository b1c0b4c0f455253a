#pragma once

#include <wx/string.h>

// The media back-end class to create for `name` (as ResolveMediaBackend gives
// it). The only one is the sandboxed back end (SandboxedMediaBackend): every
// back end the toolkit offers decodes in the window's process. An empty name
// (the toolkit's own choice) gives it too; any other name gives it with one
// warning that says so.
wxString UsableMediaBackend(const wxString& name);
