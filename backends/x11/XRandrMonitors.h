#pragma once
#include <memory>
#include <string>

#include "platform/PanelMonitorWriter.h"

// The outputs and RandR monitors of the X display named by DISPLAY, through
// libXrandr's monitor calls (RandR 1.5). Null, with the reason in words, when
// the display cannot be opened or its server has no RandR 1.5.
std::unique_ptr<PanelMonitorWriter> OpenXRandrMonitors(std::string& why);
