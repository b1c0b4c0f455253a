#include "app/my_application.h"

wxIMPLEMENT_APP(MyApplication);
