#include "tools/zentilectl/WindowsDoctorSystem.h"

std::string WindowsDoctorSystem::DevicePath(int comNumber)
{
    return "\\\\.\\COM" + std::to_string(comNumber);
}

std::vector<std::string> WindowsDoctorSystem::Holders(const std::string&)
{
    return {};
}

std::string WindowsDoctorSystem::GroupOf(const std::string&)
{
    return std::string();
}

bool WindowsDoctorSystem::UserInGroup(const std::string&)
{
    return false;
}

bool WindowsDoctorSystem::ModemManagerRunning()
{
    return false;
}

std::string WindowsDoctorSystem::ModemManagerIgnoreRule()
{
    return std::string();
}

std::string WindowsDoctorSystem::PortNamingHelp() const
{
    return "COM port N is the device \\\\.\\COM<N> (the bridge's port in the Device Manager).\n";
}

// Windows refuses a port that another program holds with "access denied";
// the tool reports that as busy, so there is no permission hint to give.
std::string WindowsDoctorSystem::PermissionHint() const
{
    return std::string();
}

std::string WindowsDoctorSystem::DoctorHelp() const
{
    return "Probes COM1 to COM14 (at most 2 s per answer) and says for each: box, missing,\n"
           "busy, not-a-tty, silent or error, with the reason. Exit 0 when a box answered.\n";
}

bool WindowsDoctorSystem::HasModemManager() const
{
    return false;
}
