#include <gtest/gtest.h>
#include <sys/stat.h>

#include "SimulatorFixture.h"
#include "device/BoxTransaction.h"
#include "device/DeviceList.h"
#include "device/SettingsRecord.h"
#include "backends/posix/PosixClock.h"
#include "backends/posix/TermiosSerialPort.h"

namespace {
PosixClock& clock_() { return PosixClock::Instance(); }
}

TEST(TermiosLinkTest, QueriesAndConfiguresASimulatedBox) {
    Simulator sim({"com=3,fw=42,id=4"});
    ASSERT_TRUE(sim.Ready()) << sim.Log();
    TermiosSerialPortProvider ports;
    BoxLink link(&ports);
    ASSERT_TRUE(link.Open(3)) << link.LastOpenError().reason;

    BoxPacket answer;
    ASSERT_TRUE(QueryBox(&link, clock_(), answer));
    EXPECT_EQ(answer[0], 0xFF);
    EXPECT_EQ(answer[2], 42);
    EXPECT_EQ(answer[3], 4);
    EXPECT_EQ(answer[15], 0xAA);

    // Change the settings, then read them back.
    BoxPacket working = answer;
    Record::SetModeIndex(working, 3);
    Record::SetFrameRateBit(working, 1);
    working[Record::kHLimit] = 150;
    ASSERT_TRUE(SendCommand(&link, clock_(), working, BoxProtocol::kSettings, 4, 0));
    ASSERT_TRUE(QueryBox(&link, clock_(), answer));
    EXPECT_TRUE(SettingsEqual(answer, working));
    EXPECT_EQ(Record::ModeIndex(answer), 3);
    EXPECT_EQ(answer[Record::kHLimit], 150);
}

TEST(TermiosLinkTest, PortsThatAreMissingBusyOrNotSerialDoNotOpen) {
    Simulator sim({"com=2"});
    ASSERT_TRUE(sim.Ready()) << sim.Log();
    TermiosSerialPortProvider ports;

    BoxLink first(&ports), second(&ports), missing(&ports), plain(&ports);
    ASSERT_TRUE(first.Open(2));
    EXPECT_FALSE(second.Open(2));
    EXPECT_EQ(second.LastOpenError().kind, SerialOpenError::Busy);
    first.Close();
    EXPECT_TRUE(second.Open(2)) << "closing releases the port";

    EXPECT_FALSE(missing.Open(11));
    EXPECT_EQ(missing.LastOpenError().kind, SerialOpenError::Missing);

    std::ofstream(sim.Dir() + "/COM7") << "not a tty";
    EXPECT_FALSE(plain.Open(7));
    EXPECT_EQ(plain.LastOpenError().kind, SerialOpenError::NotATty);
}

TEST(TermiosLinkTest, SplitAnswersAreAssembledOnARealLine) {
    Simulator sim({"com=1,fw=30,id=1,fault=split"});
    ASSERT_TRUE(sim.Ready()) << sim.Log();
    TermiosSerialPortProvider ports;
    BoxLink link(&ports);
    ASSERT_TRUE(link.Open(1));
    BoxPacket answer;
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(QueryBox(&link, clock_(), answer)) << "query " << i;
    EXPECT_EQ(answer[2], 30);
}

TEST(TermiosLinkTest, DiscoveryFindsBoxesAmongMissingPorts) {
    Simulator sim({"com=3,fw=30,id=1", "com=5,fw=31,id=2"});
    ASSERT_TRUE(sim.Ready()) << sim.Log();
    TermiosSerialPortProvider ports;
    DeviceList list(&ports);
    BoxPacket answer;
    ASSERT_EQ(RunDiscovery(list, clock_(), answer), 2);
    EXPECT_EQ(list.entries[0].comNumber, 3);
    EXPECT_EQ(list.entries[1].comNumber, 5);
    EXPECT_EQ(list.entries[1].firmwareVersion, 31);
}
