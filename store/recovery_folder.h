#pragma once

#include <wx/string.h>

#include "store/asset_record.h"

// The user's own folder for files this program rescues: "brindlemark" in the
// XDG data folder ($XDG_DATA_HOME, or ~/.local/share without it).
wxString RecoveryFolder();

// Writes `records` to a new project file in RecoveryFolder(), for a session
// that ends while the project file cannot be written, and says where in a
// warning. False, with the reason logged, when that fails too.
bool SaveToRecoveryFolder(const AssetRecordMap& records);
