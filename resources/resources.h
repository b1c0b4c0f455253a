#pragma once

#include <wx/bitmap.h>
#include <wx/iconbndl.h>

// Named pictures that travel with the program ("IDB_SOUNDFILE",
// "IDI_APPICON"), standing in for the bitmap and icon resources that Linux
// programs do not have. An unknown name gives an invalid bitmap or an empty
// bundle.
wxBitmap LoadBitmapResource(const wxString& name);
wxIconBundle LoadIconResource(const wxString& name);

// The toolkit's PNG handler, for the program's own pictures only (these
// resources, the screenshot): files under "assets" are read by the preview
// process alone. Call once, at start-up.
void AddOwnPictureHandler();
