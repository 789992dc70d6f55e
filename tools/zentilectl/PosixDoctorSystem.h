#pragma once
#include "tools/zentilectl/DoctorSystem.h"

// The doctor's questions answered from /proc, the file system and the user's
// groups.
class PosixDoctorSystem : public DoctorSystem {
public:
    std::string DevicePath(int comNumber) override;
    std::vector<std::string> Holders(const std::string& path) override;
    std::string GroupOf(const std::string& path) override;
    bool UserInGroup(const std::string& group) override;
    bool ModemManagerRunning() override;
    std::string ModemManagerIgnoreRule() override;
};
