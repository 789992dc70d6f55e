// The tool's system-dependent lines: the Windows doctor system replaces every
// Linux hint (device paths, the dialout group, ZENTILE_COM_DIR, udev and
// ModemManager) in the usage, in open failures and in doctor's report.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/FakeSerial.h"
#include "tools/zentilectl/WindowsDoctorSystem.h"
#include "tools/zentilectl/ZentileCtl.h"

namespace {

class ZentileCtlOnWindows : public ::testing::Test {
protected:
    // Runs with the Windows system in place of the default and returns stdout and stderr joined,
    // so one search covers both.
    std::string Run(std::vector<std::string> args)
    {
        std::ostringstream out, err;
        RunZentileCtl(args, ports, clock, out, err, &system);
        return out.str() + err.str();
    }
    VirtualClock clock;
    FakePorts ports{clock};
    WindowsDoctorSystem system;
};

TEST_F(ZentileCtlOnWindows, NoLinuxHintIsEverPrinted)
{
    // One answering box on COM3, COM5 refused for permission, and COM6 marked busy but never
    // added, so open failures reach the text.
    BehaveLikeBox(*ports.Add(3), 30, 1);
    ports.Add(5);
    ports.refusals[5] = SerialOpenError::Permission;
    ports.refusals[6] = SerialOpenError::Busy;
    const std::vector<std::vector<std::string>> runs = {
        {"--help"}, {"doctor", "--help"}, {"doctor"}, {"doctor", "--json"}, {"show", "--com", "5"}, {"list"},
        {"show"},
    };
    for (const auto& args : runs) {
        const std::string text = Run(args);
        for (const char* linuxOnly :
             {"dialout", "/dev/", "ZENTILE_COM_DIR", "udev", "ModemManager", "ttyUSB"})
            EXPECT_EQ(text.find(linuxOnly), std::string::npos) << args[0] << " says " << linuxOnly << ":\n"
                                                               << text;
    }
    // The usage shows the device-namespace form of the port path.
    EXPECT_NE(Run({"--help"}).find("\\\\.\\COM<N>"), std::string::npos);
    const std::string doctor = Run({"doctor"});
    EXPECT_NE(doctor.find("COM3  box           "), std::string::npos) << doctor;
    EXPECT_NE(doctor.find("1 box answered\n"), std::string::npos) << doctor;
    // The JSON report keeps the modem_manager key, set to null.
    EXPECT_NE(Run({"doctor", "--json"}).find("\"modem_manager\": null}"), std::string::npos);
}

TEST(WindowsDoctorSystem, DevicePathIsTheDeviceNamespaceName)
{
    // The number is appended to the namespace prefix as is, two digits included.
    EXPECT_EQ(WindowsDoctorSystem().DevicePath(12), "\\\\.\\COM12");
}

}  // namespace
