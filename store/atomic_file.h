#pragma once

#include <functional>
#include <string>

struct stat;

#include <wx/string.h>

#include "descriptors/write_all.h"
#include "store/file_stamp.h"

// Replaces the content of `fileName` with `bytes` so that the file on disk is
// always either the old or the new content, even after a crash or power cut:
// the bytes go to a temporary file in the same folder, are flushed to disk and
// then renamed over the old file in one step. A symbolic link is followed, so
// its target gets the new content and the link stays a link. A successful
// write also removes the temporary files that killed writers left beside it.
// On failure the old file is left as it was, the reason is logged as an error
// and false is returned. `written`, when given, receives the stamp of the file
// written, taken from its own descriptor after the rename: by then another
// writer may have replaced it, and the name would give that writer's stamp.
bool WriteFileAtomically(const wxString& fileName, const std::string& bytes,
                         FileStamp* written = nullptr);

// Creates a new file named `prefix` plus six random letters and digits, its
// name into `name`, open for writing with `extraFlags` added. Its mode is
// 0666 as for any new file, so the kernel applies the umask or the folder's
// default ACL; the process-wide umask is never touched, as other threads
// create files too. -1, with errno set, when it cannot be made.
int CreateUniqueFile(const std::string& prefix, std::string& name, int extraFlags = 0);

// Whether the open file `fd` is the file that `name` names now: a file
// locked after it was opened may have been removed or replaced meanwhile.
bool IsFileNamed(int fd, const std::string& name);

// Calls `visit` for each regular file named `prefix` plus six characters, as
// CreateUniqueFile names them, that no process holds a lock on: one that its
// maker left behind when it was killed or ended. `visit` gets the file open
// for reading, with the lock held, its path and its status.
using AbandonedFileVisitor =
    std::function<void(int fd, const std::string& path, const struct stat& info)>;
void ForEachAbandonedFile(const std::string& prefix, const AbandonedFileVisitor& visit);

// Takes the next piece of a file's bytes; false when it could not be written.
using ByteSink = std::function<bool(const std::string& piece)>;
// The same for content made piece by piece, so a large file needs no buffer
// of its size: `produce` hands the pieces to the sink in order and returns
// false as soon as the sink does.
bool WriteFileAtomically(const wxString& fileName,
                         const std::function<bool(const ByteSink&)>& produce,
                         FileStamp* written = nullptr);
