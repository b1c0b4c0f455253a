#pragma once

#include <wx/log.h>

// The toolkit's log window target, whose message boxes count as a nested
// event loop: no scan starts while one is open.
class GuardedLogGui : public wxLogGui {
  public:
    void Flush() override;
};
