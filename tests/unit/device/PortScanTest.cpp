/*
 * Checks ScanEveryPort, which, unlike discovery, does not stop at a silent port. It tries COM1
 * through COM14, returns one ScannedPort in port order for each port that exists, and closes every
 * port again after its query. The expected clock is one 20 s time-out for COM2, 13 pauses of 1 ms
 * between the 14 ports, and two 2 ms answers, giving 20017 ms.
 */
#include <gtest/gtest.h>

#include "device/PortScan.h"
#include "tests/support/FakeSerial.h"

TEST(PortScanTest, LooksAtEveryPortPastASilentOneAndClosesEachAgain)
{
    VirtualClock clock;
    FakePorts ports{clock};
    auto silent = ports.Add(2);  // opens, never answers
    BehaveLikeBox(*ports.Add(4), 31, 2);
    ports.Add(6);
    ports.refusals[6] = SerialOpenError::Busy;
    BehaveLikeBox(*ports.Add(14), 32, 5);

    // COM6 has a line but refuses to open, so it still appears, as OpenFailed with kind Busy; port
    // numbers with no fake line at all are absent from the result.
    const std::vector<ScannedPort> scanned = ScanEveryPort(ports, clock);
    EXPECT_EQ(ports.openAttempts.size(), 14u);
    ASSERT_EQ(scanned.size(), 4u) << "missing ports are left out";
    EXPECT_EQ(scanned[0].probe.com, 2);
    EXPECT_EQ(scanned[0].probe.outcome, PortProbe::NoAnswer);
    EXPECT_EQ(scanned[0].probe.answer, AnswerFailure::TimedOut);
    EXPECT_EQ(scanned[1].probe.outcome, PortProbe::Found);
    EXPECT_EQ(scanned[1].record[Record::kBoxId], 2);
    EXPECT_EQ(scanned[1].record[Record::kFirmware], 31);
    EXPECT_EQ(scanned[2].probe.outcome, PortProbe::OpenFailed);
    EXPECT_EQ(scanned[2].probe.openError.kind, SerialOpenError::Busy);
    EXPECT_EQ(scanned[3].probe.com, 14);
    EXPECT_EQ(scanned[3].record[Record::kBoxId], 5);
    EXPECT_FALSE(silent->open) << "every port is closed after its query";
    EXPECT_FALSE(ports.lines[14]->open);
    // One 20 s wait, 13 pauses of 1 ms between ports and two answers of 2 ms.
    EXPECT_EQ(clock.NowMs(), 20000u + 13u + 4u);
}
