/*
 * Checks RunDiscovery, which tries COM ports in ascending order, queries each one that opens, and
 * fills DeviceList slots with the COM number, firmware version and box ID of each answering box. A
 * port that refuses to open is skipped, but an open port that stays silent ends the search. The
 * fixture's AddBox creates a fake port that answers like a box. When a vector is passed,
 * RunDiscovery appends one PortProbe per port tried.
 */
#include <gtest/gtest.h>

#include "device/DeviceList.h"
#include "tests/support/FakeSerial.h"

class DiscoveryTest : public ::testing::Test {
protected:
    void AddBox(int com, uint8_t firmware, uint8_t id) { BehaveLikeBox(*ports.Add(com), firmware, id); }
    VirtualClock clock;
    FakePorts ports{clock};
    DeviceList list{&ports};
    BoxPacket answer;
};

TEST_F(DiscoveryTest, FillsSlotsInPortOrderAndPausesBetweenPorts)
{
    AddBox(5, 32, 2);
    AddBox(3, 31, 1);
    std::vector<PortProbe> probes;
    // The boxes are added at COM5 and then COM3, yet slot 0 gets COM3: slots follow the port
    // number, not the order the ports were created.
    EXPECT_EQ(RunDiscovery(list, clock, answer, &probes), 2);
    EXPECT_EQ(list.count, 2);
    EXPECT_EQ(list.entries[0].comNumber, 3);
    EXPECT_EQ(list.entries[0].firmwareVersion, 31);
    EXPECT_EQ(list.entries[0].boxId, 1);
    EXPECT_EQ(list.entries[1].comNumber, 5);
    EXPECT_EQ(list.entries[1].boxId, 2);
    EXPECT_EQ(list.CurrentSlot(), 2) << "the next free slot is current";
    // All 14 ports are tried even though only two exist. The clock trace is 14 pauses of 1 ms plus
    // two 2 ms answers, giving 18 ms.
    EXPECT_EQ(ports.openAttempts.size(), 14u);
    EXPECT_EQ(probes.size(), 14u);
    // 14 pauses of 1 ms plus two answers of 2 ms each.
    EXPECT_EQ(clock.NowMs(), 18u);
}

TEST_F(DiscoveryTest, StopsAfterSixBoxes)
{
    for (int com = 1; com <= 7; ++com)
        AddBox(com, 30, uint8_t(com));
    EXPECT_EQ(RunDiscovery(list, clock, answer), 6);
    // Once six slots are full the loop stops before opening the next port.
    EXPECT_EQ(ports.openAttempts, (std::vector<int>{1, 2, 3, 4, 5, 6})) << "COM7 is never opened";
    EXPECT_EQ(list.entries[5].comNumber, 6);
}

TEST_F(DiscoveryTest, APortThatOpensButDoesNotAnswerEndsTheSearch)
{
    AddBox(1, 30, 1);
    // COM2 opens but is silent, so its 20 s time-out ends the search and COM4's box is never
    // reached.
    ports.Add(2);  // opens, never answers
    AddBox(4, 30, 2);
    std::vector<PortProbe> probes;
    EXPECT_EQ(RunDiscovery(list, clock, answer, &probes), 1);
    EXPECT_EQ(ports.openAttempts, (std::vector<int>{1, 2}));
    ASSERT_EQ(probes.size(), 2u);
    EXPECT_EQ(probes[1].outcome, PortProbe::NoAnswer);
    EXPECT_EQ(probes[1].answer, AnswerFailure::TimedOut);
    EXPECT_GE(clock.NowMs(), 20000u);
}

TEST_F(DiscoveryTest, PortsThatRefuseToOpenAreSkipped)
{
    ports.Add(1);
    // COM1 refuses as Busy and COM2 refuses with Permission; both are recorded as OpenFailed and
    // the search goes on to COM3.
    ports.refusals[1] = SerialOpenError::Busy;
    ports.refusals[2] = SerialOpenError::Permission;
    AddBox(3, 30, 1);
    std::vector<PortProbe> probes;
    EXPECT_EQ(RunDiscovery(list, clock, answer, &probes), 1);
    EXPECT_EQ(list.entries[0].comNumber, 3);
    EXPECT_EQ(probes[0].outcome, PortProbe::OpenFailed);
    EXPECT_EQ(probes[1].openError.kind, SerialOpenError::Permission);
}

TEST_F(DiscoveryTest, ClosingTheListLetsTheNextSearchStartEmpty)
{
    AddBox(2, 30, 1);
    ASSERT_EQ(RunDiscovery(list, clock, answer), 1);
    // CloseAllAndClear closes each link and resets count, so the second run fills slot 0 again
    // instead of appending.
    list.CloseAllAndClear();
    EXPECT_FALSE(list.entries[0].link.IsOpen());
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(RunDiscovery(list, clock, answer), 1);
    EXPECT_EQ(list.count, 1);
    EXPECT_EQ(list.entries[0].comNumber, 2);
}
