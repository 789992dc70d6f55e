#pragma once
#include <string>
#include <vector>

#include "tools/zentilectl/CtlSystemText.h"

// What `zentilectl doctor` asks of the system besides opening ports: where a
// COM port lives, who holds a busy port, whether a permission problem is the
// dialout group's, and whether ModemManager is about to probe the bridges;
// and the tool's lines that differ between systems.
class DoctorSystem : public CtlSystemText {
public:
    virtual ~DoctorSystem() = default;
    // The device path of COM port n.
    virtual std::string DevicePath(int comNumber) = 0;
    // Processes that hold the path open ("minicom (pid 812)"); empty when
    // none can be seen.
    virtual std::vector<std::string> Holders(const std::string& path) = 0;
    // Name of the group that owns the path; empty when unknown.
    virtual std::string GroupOf(const std::string& path) = 0;
    // True when the user running the tool is a member of the group.
    virtual bool UserInGroup(const std::string& group) = 0;
    virtual bool ModemManagerRunning() = 0;
    // The udev rule file that tells ModemManager to leave the boxes' bridge
    // (USB 10c4:ea60) alone; empty when there is none.
    virtual std::string ModemManagerIgnoreRule() = 0;
};
