#include "store/tokens.h"

#include <wx/tokenzr.h>

const wxString kTokenSeparators = " \t,;";

void SplitTokens(const wxString& text, const wxString& separators, wxArrayString& target) {
    target.clear();
    wxStringTokenizer tokenizer(text, separators, wxTOKEN_DEFAULT);
    while (tokenizer.HasMoreTokens()) {
        target.push_back(tokenizer.GetNextToken().MakeLower());
    }
}

void JoinTokens(const wxArrayString& list, wxString& target, const wxString& separator) {
    target.clear();
    for (size_t i = 0; i < list.size(); ++i) {
        if (i > 0) target += separator;
        target += list[i];
    }
}
