/*
 * Probes every port in range, opening a fresh link for each one, so no DeviceList slot is touched
 * and nothing stays open after the scan. Each port that exists yields a row with its outcome and,
 * for a box, its query answer.
 */
#include "device/PortScan.h"

#include "device/BoxLink.h"
#include "device/BoxTransaction.h"
#include "device/SettingsRecord.h"

std::vector<ScannedPort> ScanEveryPort(SerialPortProvider& ports, Clock& clock)
{
    std::vector<ScannedPort> scanned;
    for (int com = DeviceList::kFirstPort; com <= DeviceList::kLastPort; ++com) {
        // The pause falls between ports, so the first port is opened without waiting.
        if (com > DeviceList::kFirstPort)
            clock.SleepMs(1);
        BoxLink link(&ports);
        ScannedPort port;
        port.probe.com = com;
        if (!link.Open(com)) {
            port.probe.openError = link.LastOpenError();
            // Missing ports produce no row; any other open error is kept as OpenFailed.
            if (port.probe.openError.kind == SerialOpenError::Missing)
                continue;
            port.probe.outcome = PortProbe::OpenFailed;
            scanned.push_back(port);
            continue;
        }
        AnswerFailure why = AnswerFailure::None;
        if (QueryBox(&link, clock, port.record, &why)) {
            port.probe.outcome = PortProbe::Found;
        } else {
            port.probe.outcome = PortProbe::NoAnswer;
            port.probe.answer = why;
            port.probe.cause = link.LastFault();
        }
        // Closed after a found box and after a silent port alike, before the next port is tried.
        link.Close();
        scanned.push_back(port);
    }
    return scanned;
}
