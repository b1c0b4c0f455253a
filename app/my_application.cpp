#include "app/my_application.h"

#include <wx/image.h>

#include "app/guarded_log.h"
#include "frame/organizer_frame.h"

bool MyApplication::OnInit() {
    wxInitAllImageHandlers();
    delete wxLog::SetActiveTarget(new GuardedLogGui());
    OrganizerFrame* frame = new OrganizerFrame();
    frame->Show(true);
    return true;
}

int MyApplication::OnExit() {
    return 0;
}
