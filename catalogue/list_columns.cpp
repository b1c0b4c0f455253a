#include "catalogue/list_columns.h"

const char* const kColumnHeaders[kColumnCount] = {"Author",  "Name",     "Formats", "My rating",
                                                  "My tags", "My notes", "Path"};
