#pragma once
#include <string>

#include "platform/SingleInstance.h"

// Single-instance claims on Windows: a named mutex in the log-on session's
// namespace (Local\<name>). Each claim creates a handle of its own and keeps
// it for the life of the process, so the system frees the name when the
// process ends, however it ends.
class Win32InstanceMutex : public SingleInstance {
public:
    InstanceClaim Claim(const std::string& name) override;
};
