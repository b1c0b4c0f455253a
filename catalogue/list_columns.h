#pragma once

// The asset list's columns, left to right.
enum ListColumn {
    kAuthorColumn,
    kNameColumn,
    kFormatsColumn,
    kRatingColumn,
    kTagsColumn,
    kNotesColumn,
    kPathColumn,
    kColumnCount
};

// The columns' headers, in the same order.
extern const char* const kColumnHeaders[kColumnCount];
