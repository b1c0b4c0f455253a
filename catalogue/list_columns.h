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
