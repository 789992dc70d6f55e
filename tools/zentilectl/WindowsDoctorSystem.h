#pragma once
#include "tools/zentilectl/DoctorSystem.h"

// The doctor's questions on Windows: COM port n is \\.\COMn. Windows names
// no holder of a busy port and has no port groups and no ModemManager, so
// those answers are empty; the tool's Linux hints are replaced.
class WindowsDoctorSystem : public DoctorSystem {
public:
    std::string DevicePath(int comNumber) override;
    std::vector<std::string> Holders(const std::string& path) override;
    std::string GroupOf(const std::string& path) override;
    bool UserInGroup(const std::string& group) override;
    bool ModemManagerRunning() override;
    std::string ModemManagerIgnoreRule() override;

    std::string PortNamingHelp() const override;
    std::string PermissionHint() const override;
    std::string DoctorHelp() const override;
    bool HasModemManager() const override;
};
