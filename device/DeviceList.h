#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "device/BoxLink.h"
#include "device/BoxPacket.h"
#include "device/BoxTransaction.h"
#include "platform/Clock.h"
#include "platform/SerialDevice.h"

// One slot of the device list: the link to a box and what the box reported
// when it was found.
struct BoxEntry {
    BoxLink link;
    uint8_t firmwareVersion = 0;
    uint8_t comNumber = 0;
    uint8_t boxId = 0;
};

// The boxes found on the serial ports, in the order they were found, and the
// entry that single-box requests go to.
class DeviceList {
public:
    static constexpr int kSlots = 6;
    static constexpr int kFirstPort = 1;
    static constexpr int kLastPort = 14;

    explicit DeviceList(SerialPortProvider* ports = nullptr);
    DeviceList(const DeviceList&) = delete;
    DeviceList& operator=(const DeviceList&) = delete;

    std::array<BoxEntry, kSlots> entries;
    uint8_t count = 0;
    uint8_t selectedDevice = 0;

    BoxEntry& Current() { return entries[currentSlot_]; }
    BoxLink* CurrentLink() { return &entries[currentSlot_].link; }
    int CurrentSlot() const { return currentSlot_; }
    void SetCurrent(int slot) { currentSlot_ = slot; }

    // Closes every open link and forgets the boxes (selection back to 0).
    void CloseAllAndClear();

private:
    int currentSlot_ = 0;
};

// What discovery saw on one port, for tools that report it.
struct PortProbe {
    enum Outcome { NoPort, OpenFailed, Found, NoAnswer } outcome = NoPort;
    int com = 0;
    SerialOpenError openError;                   // when the port did not open
    AnswerFailure answer = AnswerFailure::None;  // when it opened but did not answer
    LinkFault cause;                             // when the port itself failed
};

// Finds the boxes on COM1 to COM14 in ascending order: each port that opens is
// sent the query byte; a box that answers fills the next slot. Discovery stops
// after six boxes, or at the first port that opens but does not answer (that
// link stays open, like the others, until the list is closed). Pauses 1 ms
// between ports. Returns the number of boxes found; answer holds the last
// answer received. probes, when given, gets one row per port tried.
int RunDiscovery(DeviceList& list, Clock& clock, BoxPacket& answer, std::vector<PortProbe>* probes = nullptr);
