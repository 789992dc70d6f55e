#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <thread>

#include "backends/posix/PosixClock.h"
#include "backends/posix/TermiosSerialPort.h"
#include "device/BoxTransaction.h"
#include "device/DeviceList.h"
#include "device/FailureText.h"
#include "device/SettingsRecord.h"
#include "tests/support/SimulatorFixture.h"

namespace {
PosixClock& clock_()
{
    return PosixClock::Instance();
}

double Seconds(clockid_t id)
{
    timespec ts{};
    clock_gettime(id, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}
}  // namespace

TEST(TermiosLinkTest, QueriesAndConfiguresASimulatedBox)
{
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

TEST(TermiosLinkTest, PortsThatAreMissingBusyOrNotSerialDoNotOpen)
{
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

TEST(TermiosLinkTest, SplitAnswersAreAssembledOnARealLine)
{
    Simulator sim({"com=1,fw=30,id=1,fault=split"});
    ASSERT_TRUE(sim.Ready()) << sim.Log();
    TermiosSerialPortProvider ports;
    BoxLink link(&ports);
    ASSERT_TRUE(link.Open(1));
    BoxPacket answer;
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(QueryBox(&link, clock_(), answer)) << "query " << i;
    EXPECT_EQ(answer[2], 30);
}

TEST(TermiosLinkTest, DiscoveryFindsBoxesAmongMissingPorts)
{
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

TEST(TermiosLinkTest, AHangUpDuringTheAnswerWaitFailsAtOnceWithoutSpinning)
{
    auto sim = std::make_unique<Simulator>(std::vector<std::string>{"com=1,fault=noanswer"});
    ASSERT_TRUE(sim->Ready()) << sim->Log();
    TermiosSerialPortProvider ports;
    BoxLink link(&ports);
    ASSERT_TRUE(link.Open(1));

    // The simulator ends 300 ms into the wait: the line hangs up under the client.
    std::thread pull([&sim] {
        usleep(300000);
        sim->Stop();
    });
    const double wall0 = Seconds(CLOCK_MONOTONIC), cpu0 = Seconds(CLOCK_PROCESS_CPUTIME_ID);
    BoxPacket answer;
    AnswerFailure why = AnswerFailure::None;
    const bool answered = QueryBox(&link, clock_(), answer, &why);
    const double wall = Seconds(CLOCK_MONOTONIC) - wall0, cpu = Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0;
    pull.join();

    EXPECT_FALSE(answered);
    EXPECT_EQ(why, AnswerFailure::PortFailed);
    EXPECT_TRUE(link.PortFailed());
    EXPECT_EQ(DescribeLinkFault(link.LastFault()), "the port hung up (the box or its cable was removed)");
    EXPECT_LT(wall, 5.0) << "the hang-up ends the wait, not the 20 s deadline";
    EXPECT_LT(cpu, 0.5 * wall) << "the wait must block, not spin (" << cpu << " s of " << wall << " s)";
    EXPECT_FALSE(QueryBox(&link, clock_(), answer, &why));
    EXPECT_EQ(why, AnswerFailure::WriteFailed) << "nothing is written to a hung-up port";

    // The cable is back: the same COM number opens and answers again.
    sim = std::make_unique<Simulator>(std::vector<std::string>{"com=1,fw=33"});
    ASSERT_TRUE(sim->Ready()) << sim->Log();
    link.Close();
    ASSERT_TRUE(link.Open(1)) << link.LastOpenError().reason;
    ASSERT_TRUE(QueryBox(&link, clock_(), answer));
    EXPECT_EQ(answer[2], 33);
}

TEST(TermiosLinkTest, AWriteTheBoundCutsShortFails)
{
    // A pseudo-terminal whose other end never reads takes a few kilobytes and
    // then no more: most of this write is still pending when the bound passes.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    char tmpl[] = "/tmp/zentile-full-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    ASSERT_EQ(symlink(ptsname(master), (dir + "/COM1").c_str()), 0);
    setenv("ZENTILE_COM_DIR", dir.c_str(), 1);

    TermiosSerialPortProvider ports;
    BoxLink link(&ports);
    ASSERT_TRUE(link.Open(1)) << link.LastOpenError().reason;
    const std::vector<uint8_t> flood(1 << 20, 0x5A);
    const double wall0 = Seconds(CLOCK_MONOTONIC);
    EXPECT_FALSE(link.Write(flood.data(), flood.size()));
    const double wall = Seconds(CLOCK_MONOTONIC) - wall0;
    EXPECT_GE(wall, 0.9);
    EXPECT_LT(wall, 3.0);
    uint8_t some[64];
    EXPECT_GT(read(master, some, sizeof some), 0) << "part of it did go out";

    link.Close();
    close(master);
    std::filesystem::remove_all(dir);
}
