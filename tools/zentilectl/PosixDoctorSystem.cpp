/*
 * Answers the doctor's questions about a serial device from /proc, file metadata, the group
 * database and the udev rule folders. ProcessIds lists the running processes afresh on each call
 * and feeds both Holders and ModemManagerRunning. ReadFirstLine reads each process's command name
 * from its comm file. No state is kept between calls.
 */
#include "tools/zentilectl/PosixDoctorSystem.h"

#include <dirent.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "backends/posix/TermiosSerialPort.h"

namespace {

std::string ReadFirstLine(const std::string& path)
{
    // The result is empty when the file cannot be opened or is empty.
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// Numeric entries of /proc: the running processes.
std::vector<std::string> ProcessIds()
{
    std::vector<std::string> ids;
    if (DIR* proc = opendir("/proc")) {
        while (dirent* e = readdir(proc)) {
            const std::string name = e->d_name;
            if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos)
                ids.push_back(name);
        }
        closedir(proc);
    }
    return ids;
}

}  // namespace

std::string PosixDoctorSystem::DevicePath(int comNumber)
{
    return TermiosSerialPortProvider::DevicePath(comNumber);
}

// A process holds path when any entry of its fd folder, followed by stat, matches path's device,
// inode and special-device numbers. Each holder is reported as "name (pid N)". This process is
// skipped, and so is any process whose fd folder cannot be opened. The result is empty when path
// itself cannot be stat'ed.
std::vector<std::string> PosixDoctorSystem::Holders(const std::string& path)
{
    struct stat target {};
    if (stat(path.c_str(), &target) != 0)
        return {};
    std::vector<std::string> holders;
    const std::string self = std::to_string(getpid());
    for (const std::string& pid : ProcessIds()) {
        if (pid == self)
            continue;
        const std::string fdDir = "/proc/" + pid + "/fd";
        DIR* fds = opendir(fdDir.c_str());
        if (!fds)
            continue;
        bool holds = false;
        while (dirent* e = readdir(fds)) {
            struct stat st {};
            // Skips "." and ".."; stat follows each fd link to the open file.
            if (e->d_name[0] != '.' && stat((fdDir + "/" + e->d_name).c_str(), &st) == 0 &&
                st.st_rdev == target.st_rdev && st.st_ino == target.st_ino && st.st_dev == target.st_dev) {
                holds = true;
                break;
            }
        }
        closedir(fds);
        if (holds)
            holders.push_back(ReadFirstLine("/proc/" + pid + "/comm") + " (pid " + pid + ")");
    }
    return holders;
}

std::string PosixDoctorSystem::GroupOf(const std::string& path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return {};
    const group* g = getgrgid(st.st_gid);
    // Falls back to the number when the gid has no name.
    return g ? g->gr_name : std::to_string(st.st_gid);
}

bool PosixDoctorSystem::UserInGroup(const std::string& name)
{
    const group* g = getgrnam(name.c_str());
    if (!g)
        return false;
    // The effective group is checked on its own, since getgroups need not list it.
    if (getegid() == g->gr_gid)
        return true;
    // getgroups(0, nullptr) returns only the count; the second call fills the list.
    const int count = getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    const int n = getgroups(count, groups.data());
    for (int i = 0; i < n; ++i)
        if (groups[size_t(i)] == g->gr_gid)
            return true;
    return false;
}

bool PosixDoctorSystem::ModemManagerRunning()
{
    // The comm text must match exactly.
    for (const std::string& pid : ProcessIds())
        if (ReadFirstLine("/proc/" + pid + "/comm") == "ModemManager")
            return true;
    return false;
}

std::string PosixDoctorSystem::ModemManagerIgnoreRule()
{
    // Folders are searched in this order. The first matching file of the first folder that has one
    // is returned; the result is empty when there is none. A file matches when its whole text
    // contains the ignore key and both id fragments.
    for (const char* folder :
         {"/etc/udev/rules.d", "/run/udev/rules.d", "/usr/lib/udev/rules.d", "/lib/udev/rules.d"}) {
        DIR* dir = opendir(folder);
        if (!dir)
            continue;
        std::string found;
        while (dirent* e = readdir(dir)) {
            const std::string file = std::string(folder) + "/" + e->d_name;
            std::ifstream in(file);
            std::stringstream text;
            text << in.rdbuf();
            const std::string rules = text.str();
            if (rules.find("ID_MM_DEVICE_IGNORE") != std::string::npos &&
                rules.find("10c4") != std::string::npos && rules.find("ea60") != std::string::npos) {
                found = file;
                break;
            }
        }
        closedir(dir);
        if (!found.empty())
            return found;
    }
    return {};
}
