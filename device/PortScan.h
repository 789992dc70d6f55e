#pragma once
#include <vector>

#include "device/BoxPacket.h"
#include "device/DeviceList.h"
#include "platform/Clock.h"
#include "platform/SerialDevice.h"

// One port of a full scan: what was there and, for a box, its answer.
struct ScannedPort {
    PortProbe probe;
    BoxPacket record;  // the box's answer to the query, when probe.outcome is Found
};

// Looks at every port from COM1 to COM14, unlike discovery, which stops at the
// first port that opens without an answer: each port is opened, sent the
// query and closed again, with a 1 ms pause between ports. A port that opens
// but stays silent is listed as NoAnswer and the scan goes on (it may be
// another serial device). Returns one row per port that exists (missing
// ports are left out), in ascending order.
std::vector<ScannedPort> ScanEveryPort(SerialPortProvider& ports, Clock& clock);
