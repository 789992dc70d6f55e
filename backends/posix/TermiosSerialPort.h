#pragma once
#include <memory>
#include <string>

#include "platform/SerialDevice.h"

// Serial ports on termios. COM port n is $ZENTILE_COM_DIR/COM<n> when that
// variable is set, otherwise /dev/ttyUSB<n-1> (the n-th USB serial bridge).
class TermiosSerialPortProvider : public SerialPortProvider {
public:
    std::unique_ptr<SerialDevice> OpenPort(int comNumber, SerialOpenError* error) override;

    // The device path of COM port n under the current environment.
    static std::string DevicePath(int comNumber);
    // Opens a device path directly (tests and tools).
    static std::unique_ptr<SerialDevice> OpenPath(const std::string& path, SerialOpenError* error);
};
