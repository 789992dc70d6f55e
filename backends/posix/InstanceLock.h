#pragma once
#include <string>

#include "platform/SingleInstance.h"

// Single-instance claims on POSIX: an exclusive flock on a per-user lock file.
// The descriptor stays open (close-on-exec) for the life of the process, so
// the kernel drops the lock when the process ends, whatever way it ends.

// The lock file of a name: $XDG_RUNTIME_DIR/<name>.lock (a folder private to
// the user's log-on) when that variable names a folder, otherwise
// <temp folder>/<name>-<user id>.lock, the temp folder being $TMPDIR or /tmp.
std::string InstanceLockPath(const std::string& name);

class PosixInstanceLock : public SingleInstance {
public:
    InstanceClaim Claim(const std::string& name) override;
};
