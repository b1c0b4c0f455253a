#pragma once

// The asset list's columns, left to right.
enum ListColumn {
    AUTHOR_COLUMN,
    NAME_COLUMN,
    FORMATS_COLUMN,
    RATING_COLUMN,
    TAGS_COLUMN,
    NOTES_COLUMN,
    PATH_COLUMN,
    COLUMN_COUNT
};

// The columns' headers, in the same order.
extern const char* const COLUMN_HEADERS[COLUMN_COUNT];
