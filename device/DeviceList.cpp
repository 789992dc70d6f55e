/*
 * Holds the slots of found boxes and fills them by probing ports in order. The constructor gives
 * every slot's link the same port provider, and CloseAllAndClear closes them and resets the
 * selection and count. RunDiscovery opens each port through the current slot and moves to the next
 * slot only after a box answers.
 */
#include "device/DeviceList.h"

DeviceList::DeviceList(SerialPortProvider* ports)
{
    for (BoxEntry& e : entries)
        e.link.SetPortProvider(ports);
}

void DeviceList::CloseAllAndClear()
{
    for (BoxEntry& e : entries)
        e.link.Close();
    selectedDevice = 0;
    count = 0;
}

int RunDiscovery(DeviceList& list, Clock& clock, BoxPacket& answer, std::vector<PortProbe>* probes)
{
    // count is only increased below, so a list that was not cleared first goes on counting from
    // its old value.
    list.SetCurrent(0);
    int found = 0;
    for (int port = DeviceList::kFirstPort; port <= DeviceList::kLastPort && found < DeviceList::kSlots;
         ++port) {
        BoxEntry& entry = list.Current();
        PortProbe probe;
        probe.com = port;
        // A port that does not open leaves the current slot free, so the next port is tried on the
        // same slot's link.
        if (!entry.link.Open(port)) {
            probe.openError = entry.link.LastOpenError();
            probe.outcome =
                probe.openError.kind == SerialOpenError::Missing ? PortProbe::NoPort : PortProbe::OpenFailed;
            if (probes)
                probes->push_back(probe);
        } else {
            AnswerFailure why = AnswerFailure::None;
            if (!QueryBox(&entry.link, clock, answer, &why)) {
                probe.outcome = PortProbe::NoAnswer;
                probe.answer = why;
                probe.cause = entry.link.LastFault();
                if (probes)
                    probes->push_back(probe);
                break;
            }
            // The query answer carries the firmware in byte 2 and the box id in byte 3.
            entry.firmwareVersion = answer[2];
            entry.comNumber = uint8_t(port);
            entry.boxId = answer[3];
            ++found;
            ++list.count;
            probe.outcome = PortProbe::Found;
            if (probes)
                probes->push_back(probe);
            // After the sixth box the current slot stays at 5, and the loop's found < kSlots test
            // ends the search.
            if (found < DeviceList::kSlots)
                list.SetCurrent(found);
        }
        clock.SleepMs(1);
    }
    return found;
}
