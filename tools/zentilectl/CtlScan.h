#pragma once
#include <set>
#include <vector>

#include "device/PortScan.h"
#include "tools/zentilectl/CtlCommon.h"

// The two ways the tool finds boxes. Discovery, as the window runs it, stops
// at the first port that opens without an answer; the commands that use it
// say so. A full scan looks at every port and names each silent one.

// When discovery stopped at a silent port: one line on stderr naming it and
// the ports not searched (with --json also a {"warning": ...} line on err, so out keeps one document).
void ReportDiscoveryStop(const CtlContext& ctx, const std::vector<PortProbe>& probes);

// A box a full scan found: its port and its answer to the query.
struct FoundBox {
    int com = 0;
    BoxPacket record;
    int Id() const;
};

// Every port from COM1 to COM14, each silent port and each port that did not
// open named on stderr (neither is a failure by itself: it may be another
// serial device). A port whose answer was broken or that failed while it was
// read is reported as show reports it and sets portFailed. ports: every port
// that exists, as the scan saw it.
std::vector<FoundBox> ScanBoxes(const CtlContext& ctx, std::vector<ScannedPort>* ports = nullptr,
                                bool* portFailed = nullptr);

// "COM5 (ID 2)".
std::string BoxName(int com, int id);

// Boxes that share an ID, which neither the window's hot keys nor a wall file
// can tell apart: each pair named on stderr with the `zentilectl set` that
// gives one of them a free ID (first the IDs in wanted that no box has).
// True when there is one.
bool ReportSharedIds(const CtlContext& ctx, const std::vector<FoundBox>& boxes, const std::set<int>& wanted);
