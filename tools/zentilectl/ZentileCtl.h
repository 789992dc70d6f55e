#pragma once
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/SerialDevice.h"

class CtlSystemText;
class DoctorSystem;

// The command-line tool: lists the boxes on the serial ports, shows, sets,
// resets, saves and loads a box's settings, switches test patterns and
// diagnoses the ports. Returns the process exit status: 0 success, 1 a box or
// port failed, 2 a usage error or an invalid value. `doctor` needs the system
// questions answered (null: doctor reports that it cannot run).
int RunZentileCtl(const std::vector<std::string>& args, SerialPortProvider& ports, Clock& clock,
                  std::ostream& out, std::ostream& err, DoctorSystem* system = nullptr);

// The usage of the tool ("") or of one command, with the system's lines
// (the Linux ones without text).
std::string ZentileCtlUsage(const std::string& command);
std::string ZentileCtlUsage(const std::string& command, const CtlSystemText& text);
