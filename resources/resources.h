#pragma once

#include <wx/bitmap.h>
#include <wx/iconbndl.h>

// Named pictures that travel with the program ("IDB_SOUNDFILE",
// "IDI_APPICON"), standing in for the bitmap and icon resources that Linux
// programs do not have. An unknown name gives an invalid bitmap or an empty
// bundle.
wxBitmap LoadBitmapResource(const wxString& name);
wxIconBundle LoadIconResource(const wxString& name);
