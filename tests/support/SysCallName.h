// SPDX-License-Identifier: GPL-3.0-or-later
// The name of a call of the writer's fault seam, for the fault sweeps' messages.
#pragma once

#include "platform/base/SafeWrite.h"

namespace testkit {

// Each result is a string literal, so the pointer stays valid for the whole run and the caller
// frees nothing. The switch has no default, so a compiler that warns about unhandled enumerators
// points here when TSysCall gains one.
inline const char* SysCallName(platform::TSysCall call) {
    switch (call) {
    case platform::TSysCall::Stat:
        return "stat";
    case platform::TSysCall::Access:
        return "faccessat";
    case platform::TSysCall::Open:
        return "open";
    // Also an open, so the flag is part of its name: a sweep's message then tells it from the
    // plain open above.
    case platform::TSysCall::OpenUnnamed:
        return "open(O_TMPFILE)";
    case platform::TSysCall::Read:
        return "read";
    case platform::TSysCall::Write:
        return "write";
    case platform::TSysCall::Fsync:
        return "fsync";
    case platform::TSysCall::SyncRange:
        return "sync_file_range";
    case platform::TSysCall::Ftruncate:
        return "ftruncate";
    case platform::TSysCall::Fstat:
        return "fstat";
    case platform::TSysCall::Fchmod:
        return "fchmod";
    case platform::TSysCall::Fchown:
        return "fchown";
    case platform::TSysCall::ListXattr:
        return "listxattr";
    case platform::TSysCall::GetXattr:
        return "getxattr";
    case platform::TSysCall::SetXattr:
        return "fsetxattr";
    case platform::TSysCall::RemoveXattr:
        return "fremovexattr";
    case platform::TSysCall::Link:
        return "linkat";
    case platform::TSysCall::Rename:
        return "rename";
    case platform::TSysCall::Unlink:
        return "unlink";
    case platform::TSysCall::Flock:
        return "flock";
    case platform::TSysCall::MkDir:
        return "mkdir";
    case platform::TSysCall::Close:
        return "close";
    }
    // Reached only by a value that no case handles. Callers still get a string that can be
    // printed, never a null pointer.
    return "?";
}

} // namespace testkit
