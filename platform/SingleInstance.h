#pragma once
#include <string>

// Single-instance seam: one copy of a program per log-on. The claim lasts
// until the process ends, however it ends (a crash frees it too), so the next
// start after the running copy has gone succeeds.
enum class InstanceClaim {
    Acquired,       // this process is now the running copy
    HeldElsewhere,  // another process of the same log-on holds the claim
    Unavailable,    // the claim could not be made at all (treated as no other copy)
};

class SingleInstance {
public:
    virtual ~SingleInstance() = default;
    // Claims the name for this process. A second claim of the same name
    // within the process opens a claim of its own and so finds the first one
    // held.
    virtual InstanceClaim Claim(const std::string& name) = 0;
};
