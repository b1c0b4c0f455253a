#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include "store/asset_record.h"

// The filter text's tokens as of the filter timer's last expiry; empty means no filter.
extern wxArrayString filterTokens;

// True when a token names one of the asset's extensions, its author (ignoring
// case) or one of its tags.
bool AssetMatchesFilter(const AssetRecord& record, const wxString& author);
