// SPDX-License-Identifier: GPL-3.0-or-later
// The one writer of catalog, group and settings files.
//
// A file is replaced whole: the new content goes to a temporary file in the same folder (an
// unnamed one where the file system has them), is flushed, takes the old file's mode, owner
// and group (where the user may), access list and extended attributes, and is renamed over
// the old file. Only a file the user could have written in place is replaced, and only a
// regular file. Where a rename would lose something (a file with several hard links, one in
// a folder the user cannot write, one whose owner the user could not give back), the file
// is written in place after a full backup copy, which stays until the new content is on
// disk (in $XDG_CACHE_HOME/scrivello, or beside the file when there is no such folder to be
// had); a save cut short there is rolled back from the backup when the file is next read or
// saved. A save that fails leaves the old file as it was and no temporary file behind; the
// temporaries of a save that was killed are removed by the next reading or save of the file.
//
// A symbolic link at the end of the path is followed only when it is the user's own or the
// owner's of the folder it stands in, as the kernel's rule for shared folders has it; a new
// file is never put where something appeared since the save looked, so no one else's link
// or file makes the user write where they did not mean to.
#pragma once

#include "platform/base/FileStamp.h"

#include <functional>
#include <string>
#include <string_view>

namespace platform {

using TByteSink = std::function<void(std::string_view)>;

enum class TReplace {
    Any,     // the file is made or replaced
    NewOnly, // the name must be free: EFExistsError when anything stands there
};

// Throws EFCreateError when the file may not or cannot be replaced, EWriteError when writing
// or flushing fails; an exception from write passes through. Either way nothing changed,
// save for one case: a write in place that failed, and whose putting back failed too, throws
// ERollBackError naming the backup, which keeps the old content for the next reading.
// whileFlushing, when given, may be run on the calling thread once the content is written
// whole, while it goes to the disk, and at most once: work that need not wait for the save.
// Returns what was written, for a later look to tell whether someone else wrote it since.
TFileStamp ReplaceFileAtomically(const std::string& path,
                                 const std::function<void(const TByteSink&)>& write,
                                 const std::function<void()>& whileFlushing = {},
                                 TReplace mode = TReplace::Any);

// Puts back the old content of a file whose in-place save was cut short; nothing when there
// was none. Throws EFOpenError when a rollback is due and cannot be done. Every reading of a
// file does this first.
void RecoverInterruptedSave(const std::string& path);

// The system calls of the writer, for the fault seam.
enum class TSysCall {
    Stat,
    Access,
    Open,
    OpenUnnamed,
    Read,
    Write,
    Fsync,
    SyncRange,
    Ftruncate,
    Fstat,
    Fchmod,
    Fchown,
    ListXattr,
    GetXattr,
    SetXattr,
    RemoveXattr,
    Link,
    Rename,
    Unlink,
    Flock,
    MkDir,
    Close,
};

// Runs before every system call of the writer; a result other than 0 fails that call with
// the result as its errno. Tests install one to fail the N-th call; an empty hook removes it.
using TFaultHook = std::function<int(TSysCall)>;
void SetFaultHook(TFaultHook hook);

// Whether a save would follow the links at path: none, or only the user's own and those the
// kernel's protected-link rule lets the user follow. A name no one should follow is no file
// of the user's.
bool SafeToFollow(const std::string& path);

} // namespace platform
