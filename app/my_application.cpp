#include "app/my_application.h"

#include <wx/image.h>

#include "frame/organizer_frame.h"

bool MyApplication::OnInit() {
    wxInitAllImageHandlers();
    OrganizerFrame* frame = new OrganizerFrame();
    frame->Show(true);
    return true;
}

int MyApplication::OnExit() {
    return 0;
}
