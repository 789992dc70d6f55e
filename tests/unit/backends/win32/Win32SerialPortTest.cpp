// Windows serial ports. A port that does not exist is always tested; the
// rest runs against a simulated box whose pseudo-terminal Wine sees as
// COM<ZENTILE_WINE_COM> (scripts/wine-boxsim sets that up) and is skipped
// without it.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <memory>

#include "backends/win32/Win32Clock.h"
#include "backends/win32/Win32SerialPort.h"
#include "device/BoxLink.h"
#include "device/BoxTransaction.h"

namespace {

// The escaped literals read \\.\COM3 and \\.\COM14, so the device-namespace prefix is checked for
// both a one-digit and a two-digit number.
TEST(Win32SerialPort, DevicePathUsesTheDeviceNamespaceForEveryNumber)
{
    EXPECT_EQ(Win32SerialPortProvider::DevicePath(3), L"\\\\.\\COM3");
    EXPECT_EQ(Win32SerialPortProvider::DevicePath(14), L"\\\\.\\COM14");
}

TEST(Win32SerialPort, MissingPortIsReportedMissing)
{
    Win32SerialPortProvider ports;
    // COM0 and COM97 must both give a null device with kind Missing; the reason is streamed only
    // when the check fails.
    for (int com : {0, 97}) {
        SerialOpenError error;
        EXPECT_EQ(ports.OpenPort(com, &error), nullptr);
        EXPECT_EQ(error.kind, SerialOpenError::Missing) << com << ": " << error.reason;
    }
    SerialOpenError error;
    // A second open of COM97 checks the rest of the error: the path comes back narrow, although
    // DevicePath returns a wide string.
    ports.OpenPort(97, &error);
    EXPECT_EQ(error.path, "\\\\.\\COM97");
    EXPECT_FALSE(error.reason.empty());
}

// Converts a tick difference to milliseconds. For example, 2500 ticks at 10000 ticks per second
// gives 250.0 ms.
double Ms(Clock& clock, uint64_t since)
{
    return double(clock.Ticks() - since) * 1000.0 / double(clock.TicksPerSecond());
}

// Every test here runs on the port named by ZENTILE_WINE_COM, opened afresh with the same line and
// queue settings and drained before the test body.
class SimulatedBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* com = std::getenv("ZENTILE_WINE_COM");
        if (!com || !*com)
            GTEST_SKIP() << "no simulated box (run under scripts/wine-boxsim)";
        // atoi gives 0 for text that is not a number, and the missing-port test expects COM0 to
        // fail to open.
        comNumber = std::atoi(com);
        SerialOpenError error;
        device = ports.OpenPort(comNumber, &error);
        ASSERT_NE(device, nullptr) << error.reason;
        ASSERT_TRUE(device->SetLine(460800, 8));
        ASSERT_TRUE(device->SetQueues(10000, 10000));
        // Drop whatever an earlier test left behind.
        uint8_t scrap[64];
        // Reads in 64-byte chunks until BytesWaiting reports zero, so no earlier answer is counted
        // by the next test.
        while (Waiting() > 0)
            ReadInto(scrap, sizeof scrap);
    }

    // A fatal assertion here returns only from this helper, and the calling test goes on.
    void SendQuery()
    {
        const uint8_t query = 0xFF;
        size_t written = 0;
        ASSERT_TRUE(device->Write(&query, 1, 1000, written).IsOk());
        ASSERT_EQ(written, 1u);
    }

    // A failing BytesWaiting is recorded as a test failure, but the helper still returns 0.
    size_t Waiting()
    {
        size_t waiting = 0;
        EXPECT_TRUE(device->BytesWaiting(waiting).IsOk());
        return waiting;
    }

    size_t ReadInto(uint8_t* buffer, size_t max)
    {
        size_t got = 0;
        EXPECT_TRUE(device->Read(buffer, max, got).IsOk());
        return got;
    }

    Win32SerialPortProvider ports;
    std::unique_ptr<SerialDevice> device;
    int comNumber = 0;
    Clock& clock = Win32Clock::Instance();
};

TEST_F(SimulatedBox, WaitEndsWhenTheAnswerArrivesAndReadsSplitAsAsked)
{
    SendQuery();
    const uint64_t start = clock.Ticks();
    // The wait must end Ok well inside its 2000 ms bound, within 1000 ms of the query.
    EXPECT_EQ(device->WaitForBytes(2000).kind, SerialOutcome::Ok);
    EXPECT_LT(Ms(clock, start), 1000.0);
    // The whole answer is in within a moment; the byte the wait took is
    // counted and read first.
    for (int i = 0; i < 200 && Waiting() < 16; ++i)
        device->WaitForBytes(5);
    ASSERT_EQ(Waiting(), 16u);
    uint8_t head[4] = {}, rest[32] = {};
    // Four of the 16 bytes are taken, so 12 stay queued, and the 32-byte read then returns only
    // those 12.
    ASSERT_EQ(ReadInto(head, sizeof head), 4u);
    EXPECT_EQ(head[0], 0xFF);
    EXPECT_EQ(Waiting(), 12u);
    ASSERT_EQ(ReadInto(rest, sizeof rest), 12u);
    EXPECT_EQ(rest[11], 0xAA);
    EXPECT_EQ(Waiting(), 0u);
}

TEST_F(SimulatedBox, NothingArrivingReadsNothingAtOnceAndWaitsOutTheBound)
{
    uint8_t buffer[16];
    uint64_t start = clock.Ticks();
    // An empty port must return 0 at once, within 50 ms, rather than block.
    EXPECT_EQ(ReadInto(buffer, sizeof buffer), 0u);
    EXPECT_LT(Ms(clock, start), 50.0);
    for (uint32_t bound : {1u, 150u}) {
        start = clock.Ticks();
        EXPECT_EQ(device->WaitForBytes(bound).kind, SerialOutcome::TimedOut) << bound;
        const double spent = Ms(clock, start);
        // For bounds 1 and 150, the time spent must be at least 0.9 and 135 ms and less than 501
        // and 650 ms.
        EXPECT_GE(spent, bound * 0.9) << bound;
        EXPECT_LT(spent, bound + 500.0) << bound;
        EXPECT_EQ(Waiting(), 0u);
    }
}

TEST_F(SimulatedBox, QueryRoundTripsThroughBoxLink)
{
    device.reset();  // the link opens the port itself
    BoxLink link(&ports);
    ASSERT_TRUE(link.Open(comNumber)) << link.LastOpenError().reason;
    // Twenty round trips in a row through QueryBox, each with a 2000 ms bound, and each answer
    // checked at both ends.
    for (int i = 0; i < 20; ++i) {
        BoxPacket answer;
        AnswerFailure why = AnswerFailure::None;
        ASSERT_TRUE(QueryBox(&link, clock, answer, &why, 2000)) << i;
        EXPECT_EQ(answer[0], 0xFF);
        EXPECT_EQ(answer[15], 0xAA);
    }
}

}  // namespace
