#include <iostream>
#include <string>
#include <vector>

#include "backends/posix/PosixClock.h"
#include "backends/posix/TermiosSerialPort.h"
#include "tools/zentilectl/PosixDoctorSystem.h"
#include "tools/zentilectl/ZentileCtl.h"

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    TermiosSerialPortProvider ports;
    PosixDoctorSystem system;
    return RunZentileCtl(args, ports, PosixClock::Instance(), std::cout, std::cerr, &system);
}
