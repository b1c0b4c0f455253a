#pragma once

#include <wx/string.h>

#include "store/annotation_store.h"
#include "store/edit_journal.h"
#include "store/file_stamp.h"

// Brings back, as edits of this run, what runs that ended without saving left
// in their journals, and removes those journals once this run's journal holds
// it. `projectStamp` is the project file as this run has just read it. The
// records of a journal based on that very file are edits of it. A journal
// based on another version (one saved later by another window, or one this
// run cannot know) may hold edits that were saved already and changed since:
// where its record differs from the file's, the journal's version is restored
// as at a save, and the file's goes to a conflict copy, with a warning.
// Returns the number of assets whose annotations changed.
size_t RestoreLeftBehindEdits(AnnotationStore& store, EditJournal& journal,
                              const wxString& projectFileName, const FileStamp& projectStamp);
