#pragma once
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/SerialDevice.h"

// The command-line tool: lists the boxes on the serial ports and shows a box's
// settings. Returns the process exit status: 0 success, 1 a box or port
// failed, 2 a usage error.
int RunZentileCtl(const std::vector<std::string>& args, SerialPortProvider& ports, Clock& clock, std::ostream& out,
                  std::ostream& err);
