#pragma once
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/SerialDevice.h"

class ConfirmSystem;
class CtlSystemText;
class DoctorSystem;
class FileSystem;
class PanelMonitorWriter;

// The command-line tool: lists the boxes on the serial ports, shows, sets,
// resets, saves and loads a box's settings, switches test patterns and
// diagnoses the ports, lets the boxes identify themselves, checks them against
// a preset and splits the desktop into one monitor per panel. Returns the
// process exit status: 0 success, 1 a box or port failed, 2 a usage error or an
// invalid value, 3 when check finds a difference, 4 when a change made with
// --confirm was not kept and was put back. `doctor` needs the system
// questions answered (null: doctor reports that it cannot run); `monitors`
// needs openMonitors (empty: monitors says the system has none); --confirm
// needs confirm (null: it is refused); files reads presets (null: without the
// system's reason when one cannot be read).
int RunZentileCtl(const std::vector<std::string>& args, SerialPortProvider& ports, Clock& clock,
                  std::ostream& out, std::ostream& err, DoctorSystem* system = nullptr,
                  std::function<std::unique_ptr<PanelMonitorWriter>(std::string& why)> openMonitors = {},
                  ConfirmSystem* confirm = nullptr, FileSystem* files = nullptr);

// The usage of the tool ("") or of one command, with the system's lines
// (the Linux ones without text).
std::string ZentileCtlUsage(const std::string& command);
std::string ZentileCtlUsage(const std::string& command, const CtlSystemText& text);
