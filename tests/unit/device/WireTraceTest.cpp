// The wire trace: one line per packet and per port event, in order, with
// answers gathered into 16 bytes whatever pieces they arrived in.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "device/BoxTransaction.h"
#include "device/WireTrace.h"
#include "tests/support/FakeSerial.h"

namespace {

// Keeps the trace lines in memory. The vector is shared so the fixture can still read it after the
// tracing provider has taken ownership of the file.
struct Lines : AppendFile {
    std::shared_ptr<std::vector<std::string>> lines = std::make_shared<std::vector<std::string>>();
    void WriteLine(std::string_view line) override { lines->emplace_back(line); }
};

class WireTraceTest : public ::testing::Test {
protected:
    WireTraceTest()
    {
        // The lines pointer and the raw fake pointer are taken before ownership moves into
        // TracingPortProvider, because both unique_ptrs are empty after the move.
        auto file = std::make_unique<Lines>();
        lines = file->lines;
        auto fakes = std::make_unique<FakePorts>(clock);
        fake = fakes.get();
        ports = std::make_unique<TracingPortProvider>(std::move(fakes), std::move(file), clock);
    }
    // The lines without their time stamps.
    std::vector<std::string> Events() const
    {
        std::vector<std::string> out;
        for (const std::string& l : *lines)
            out.push_back(l.substr(l.find(' ') + 1));
        return out;
    }

    VirtualClock clock;
    FakePorts* fake = nullptr;
    std::unique_ptr<SerialPortProvider> ports;
    std::shared_ptr<std::vector<std::string>> lines;
};

TEST_F(WireTraceTest, EveryPacketAndEventInOrder)
{
    auto line = fake->Add(3);
    // A one-byte write, the query, gets an answer that starts with 0xFF, sent in pieces of 10 and
    // 6 bytes plus two stray bytes. Any longer write gets only a 0xFE answer. Answer(..., 30, 1)
    // shows up on the wire as 00 1e 01.
    line->onWrite = [](FakeLine& l, const Bytes& w) {
        const Bytes a = Answer(w.size() == 1 ? 0xFF : w[0], 30, 1);
        if (w.size() == 1) {  // the query's answer in two pieces, then two stray bytes
            l.ArriveIn(1, Bytes(a.begin(), a.begin() + 10));
            l.ArriveIn(2, Bytes(a.begin() + 10, a.end()));
            l.ArriveIn(3, Bytes{0x05, 0xAA});
        } else {
            l.ArriveIn(1, Answer(0xFE));  // resync
        }
    };
    // Advancing to 1234 ms before the first event gives the first line its time stamp "1234.000 ".
    clock.AdvanceMs(1234);
    {
        BoxLink link(ports.get());
        ASSERT_TRUE(link.Open(3));
        BoxPacket answer;
        ASSERT_TRUE(QueryBox(&link, clock, answer));
        clock.AdvanceMs(5);
        BoxPacket record;
        // SendCommand returns false here; the only reply it gets is the 0xFE resync answer.
        EXPECT_FALSE(SendCommand(&link, clock, record, 3, 1, 0));
        // The hang-up makes the next query's read fail. Closing the link at the end of the block
        // adds the "close" line.
        line->HangUpIn(0);
        EXPECT_FALSE(QueryBox(&link, clock, answer));
    }
    // The two pieces of the query's answer are joined into one 16-byte rx line. The two stray
    // bytes get a line of their own, marked as not a whole answer.
    EXPECT_EQ(Events(), (std::vector<std::string>{
                            "COM3 open",
                            "COM3 tx ff  query",
                            "COM3 rx ff 00 1e 01 00 00 00 00 00 00 00 32 0f 00 00 aa  answer to query",
                            "COM3 rx 05 aa  (2 bytes, not a whole answer)",
                            "COM3 tx 03 54 44 01 00 00 00 00 00 00 00 00 00 00 00 00  pattern-on, value 1",
                            "COM3 rx fe 00 1e 01 00 00 00 00 00 00 00 32 0f 00 00 aa  resync",
                            "COM3 tx ff  query",
                            "COM3 fail read: the port hung up (the box or its cable was removed)",
                            "COM3 close",
                        }));
    EXPECT_EQ(lines->front().substr(0, 9), "1234.000 ");
}

TEST_F(WireTraceTest, RefusedPortsAndWritesAreEvents)
{
    // COM2 exists but refuses with Busy. COM9 has no fake line at all, and opening it leaves no
    // line in the trace.
    fake->refusals[2] = SerialOpenError::Busy;
    // A failed write is traced with the system error text and its code.
    fake->Add(4)->failWrites = true;
    BoxLink busy(ports.get()), missing(ports.get()), failing(ports.get());
    EXPECT_FALSE(busy.Open(2));
    EXPECT_FALSE(missing.Open(9));
    ASSERT_TRUE(failing.Open(4));
    BoxPacket answer;
    EXPECT_FALSE(QueryBox(&failing, clock, answer));
    EXPECT_EQ(Events(), (std::vector<std::string>{
                            "COM2 open failed: refused (/fake/COM2)",
                            "COM4 open",
                            "COM4 fail write: Input/output error (code 5)",
                        }));
}

// TraceWirePorts returns the ports it was given when no path is set. It does the same when the
// file factory fails, and then it sets only a warning.
TEST(WireTraceSetup, NoFileNoTraceAndAnUnopenableFileOnlyWarns)
{
    VirtualClock clock;
    auto refuse = [](const std::string&, std::string& error) -> std::unique_ptr<AppendFile> {
        error = "Permission denied";
        return nullptr;
    };
    // The stale text proves that the call with an empty path clears the warning rather than
    // leaving it as it was.
    std::string warning = "stale";
    auto plain = std::make_unique<FakePorts>(clock);
    SerialPortProvider* raw = plain.get();
    auto same = TraceWirePorts(std::move(plain), "", clock, refuse, warning);
    EXPECT_EQ(same.get(), raw) << "no trace asked for: the ports as they are";
    EXPECT_EQ(warning, "");
    auto still = TraceWirePorts(std::move(same), "/root/trace.txt", clock, refuse, warning);
    EXPECT_EQ(still.get(), raw);
    EXPECT_EQ(warning,
              "cannot write the wire trace to /root/trace.txt: Permission denied; going on without it");
}

}  // namespace
