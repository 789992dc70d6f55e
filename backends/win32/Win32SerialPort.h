#pragma once
#include <memory>
#include <string>

#include "platform/SerialDevice.h"

// Serial ports on Windows: COM port n is the device \\.\COMn (the device
// namespace form, so that every number opens, not only 1 to 9), opened
// exclusively for overlapped I/O.
class Win32SerialPortProvider : public SerialPortProvider {
public:
    std::unique_ptr<SerialDevice> OpenPort(int comNumber, SerialOpenError* error) override;

    // The device path of COM port n: \\.\COMn.
    static std::wstring DevicePath(int comNumber);
};
