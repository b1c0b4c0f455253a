/*
 * Header texts indexed by ListColumn, so both orders must change together.
 */
#include "catalogue/list_columns.h"

const char* const COLUMN_HEADERS[COLUMN_COUNT] = {"Author",  "Name",     "Formats", "My rating",
                                                  "My tags", "My notes", "Path"};
