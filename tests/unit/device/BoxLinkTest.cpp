/*
 * Tests BoxLink over fake ports in virtual time. They cover opening rules, how much a read takes,
 * the behaviour of a closed link, when a write counts as whole, and how a hung-up port stays
 * failed until it is reopened. Each test adds the port numbers it needs to FakePorts and then
 * drives the link through Open, Read, Write and Close.
 */
#include <gtest/gtest.h>

#include "device/BoxLink.h"
#include "tests/support/FakeSerial.h"

class BoxLinkTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so the clock exists before the ports that hold it,
    // and the ports exist before the link that points at them.
    VirtualClock clock;
    FakePorts ports{clock};
    BoxLink link{&ports};
};

TEST_F(BoxLinkTest, OpenOnAnOpenLinkSucceedsWithoutTouchingThePort)
{
    ports.Add(3);
    ASSERT_TRUE(link.Open(3));
    EXPECT_TRUE(link.Open(7));  // ignored: the link stays on COM3
    // Only one open attempt reaches the provider, so the second Open never touched a port.
    EXPECT_EQ(ports.openAttempts, std::vector<int>{3});
    EXPECT_EQ(link.PortNumber(), 3);
}

TEST_F(BoxLinkTest, FailedOpenLeavesTheLinkClosed)
{
    EXPECT_FALSE(link.Open(4));
    EXPECT_FALSE(link.IsOpen());
    EXPECT_EQ(link.LastOpenError().kind, SerialOpenError::Missing);

    auto line = ports.Add(5);
    line->failLine = true;  // the port refuses the line settings
    EXPECT_FALSE(link.Open(5));
    EXPECT_FALSE(link.IsOpen());
    EXPECT_FALSE(line->open) << "the half-opened device must be released";
}

TEST_F(BoxLinkTest, ReadTakesAtMostMaxAndLeavesTheRestQueued)
{
    auto line = ports.Add(1);
    ASSERT_TRUE(link.Open(1));
    uint8_t buf[64];
    EXPECT_EQ(link.Read(buf, 32), 0u) << "nothing waiting reads nothing";
    // Forty bytes are queued, so the first 32-byte read takes 32 and the second takes the
    // remaining 8.
    line->rx.assign(40, 0x11);
    EXPECT_EQ(link.Read(buf, 32), 32u);
    EXPECT_EQ(link.Read(buf, 32), 8u);
}

TEST_F(BoxLinkTest, ClosedLinkReadsNothingWritesNothingAndClosesTwice)
{
    auto line = ports.Add(1);
    uint8_t b = 0xFF;
    EXPECT_FALSE(link.Write(&b, 1));
    EXPECT_EQ(link.Read(&b, 1), 0u);
    ASSERT_TRUE(link.Open(1));
    // The second Close must be harmless.
    link.Close();
    link.Close();
    EXPECT_FALSE(link.IsOpen());
    EXPECT_FALSE(line->open);
    EXPECT_FALSE(link.Write(&b, 1));
    EXPECT_TRUE(line->writes.empty());
}

TEST_F(BoxLinkTest, WriteFailureIsReported)
{
    auto line = ports.Add(1);
    ASSERT_TRUE(link.Open(1));
    line->failWrites = true;
    uint8_t b = 0xFF;
    EXPECT_FALSE(link.Write(&b, 1));
}

TEST_F(BoxLinkTest, OnlyAWholeWriteSucceeds)
{
    auto line = ports.Add(1);
    ASSERT_TRUE(link.Open(1));
    const uint8_t packet[16] = {3, 0x54, 0x44, 1};
    // The line accepts only this many bytes per write. Lengths 0, 1 and 15 are short and fail, and
    // only 16 succeeds.
    for (long accepted : {0L, 1L, 15L, 16L}) {
        SCOPED_TRACE(accepted);
        line->acceptBytes = accepted;
        EXPECT_EQ(link.Write(packet, sizeof packet), accepted == 16);
    }
    EXPECT_FALSE(link.PortFailed()) << "a short write is no port failure";
}

TEST_F(BoxLinkTest, AHungUpPortStaysFailedUntilOpenedAgain)
{
    auto line = ports.Add(1);
    ASSERT_TRUE(link.Open(1));
    line->rx.assign(3, 0x11);
    // The hang-up takes effect at once, but the failed state appears only on the read that finds
    // nothing left.
    line->HangUpIn(0);
    uint8_t buf[16];
    EXPECT_EQ(link.Read(buf, 16), 3u) << "what arrived before the hang-up is still read";
    EXPECT_FALSE(link.PortFailed());
    EXPECT_EQ(link.Read(buf, 16), 0u);
    EXPECT_TRUE(link.PortFailed());
    EXPECT_FALSE(link.Write(buf, 1));

    link.Close();
    ports.Add(1);  // the cable is back
    // Closing and reopening clears PortFailed, and writes succeed again.
    ASSERT_TRUE(link.Open(1));
    EXPECT_FALSE(link.PortFailed());
    EXPECT_TRUE(link.Write(buf, 1));
}
