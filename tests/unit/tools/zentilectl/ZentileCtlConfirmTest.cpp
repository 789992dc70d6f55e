// --confirm against fake boxes in virtual time: what the user is shown, each
// way of not keeping a change putting the boxes back byte for byte with the
// requests of an apply, the watchdog being handed the earlier records and
// stood down, and the watchdog's own command putting the boxes back at the
// deadline when the command is gone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <functional>
#include <memory>
#include <sstream>

#include "tests/support/FakeBox.h"
#include "tools/zentilectl/ConfirmSystem.h"
#include "tools/zentilectl/ZentileCtl.h"

namespace {

using Codes = std::vector<std::pair<int, int>>;

// The user's answer and the watchdog, in virtual time; the watchdog's own
// side reads scripted orders.
class FakeConfirm : public ConfirmSystem {
public:
    // All waiting is done by advancing this virtual clock, so a 15 s prompt takes no real time.
    explicit FakeConfirm(VirtualClock& clock) : clock_(clock) {}

    // The scripted answer: its kind, how many virtual ms after the prompt it comes, and the line
    // typed. The default, TimedOut, is no answer at all.
    struct Answer {
        LineWait kind = LineWait::TimedOut;
        uint32_t afterMs = 0;
        std::string line;
    };
    bool terminal = true;
    Answer answer;
    std::function<void()> whileWaiting;  // happens while the user thinks
    // When false, StartWatchdog fails with the reason "no such program".
    bool watchdogStarts = true;
    // Every line the command sends to the watchdog, in order; the tests compare it with the
    // expected handshake.
    std::vector<std::string> toWatchdog;
    bool watchdogFinished = false;
    std::deque<std::pair<LineWait, std::string>> orders;  // the watchdog's input, in order
    // Lines the watchdog side sends back to the command.
    std::vector<std::string> replies;
    bool becameWatchdog = false;

    bool InputIsTerminal() override { return terminal; }
    void DiscardInput() override {}
    // First runs whileWaiting, then compares the answer with the allowed time. No answer, or one
    // later than ms, advances the clock by the full ms and times out. Otherwise the clock moves by
    // afterMs: a "y" after 3000 against 15000 ms moves it 3 s and returns Line.
    LineWait ReadAnswer(uint32_t ms, std::string& line) override
    {
        if (whileWaiting)
            whileWaiting();
        if (answer.kind == LineWait::TimedOut || answer.afterMs > ms) {
            clock_.AdvanceMs(ms);
            return LineWait::TimedOut;
        }
        clock_.AdvanceMs(answer.afterMs);
        line = answer.line;
        return answer.kind;
    }
    std::unique_ptr<WatchdogHandle> StartWatchdog(std::string& why) override
    {
        if (!watchdogStarts) {
            why = "no such program";
            return nullptr;
        }
        return std::make_unique<Handle>(*this);
    }
    void BecomeWatchdog() override { becameWatchdog = true; }
    LineWait ReadOrder(uint32_t ms, std::string& line) override
    {
        // No orders left reads as the end of the watchdog's input, which is how a command that has
        // gone looks.
        if (orders.empty())
            return LineWait::End;
        const auto [kind, text] = orders.front();
        orders.pop_front();
        // A TimedOut order lets the whole wait pass in virtual time, so the watchdog's deadline
        // can be reached.
        if (kind == LineWait::TimedOut)
            clock_.AdvanceMs(ms);
        line = text;
        return kind;
    }
    void Reply(const std::string& line) override { replies.push_back(line); }

private:
    // The command's side of the watchdog link. Send records each line and always succeeds. Receive
    // answers "watching" as a Line only when the last line sent began with "watch ", and otherwise
    // reports End.
    class Handle : public WatchdogHandle {
    public:
        explicit Handle(FakeConfirm& owner) : owner_(owner) {}
        bool Send(const std::string& line) override
        {
            owner_.toWatchdog.push_back(line);
            return true;
        }
        LineWait Receive(uint32_t, std::string& line) override
        {
            line = "watching";
            return owner_.toWatchdog.back().rfind("watch ", 0) == 0 ? LineWait::Line : LineWait::End;
        }
        // Records that the watchdog was finished and returns true, the value of the assignment.
        bool Finish(uint32_t) override { return owner_.watchdogFinished = true; }

    private:
        FakeConfirm& owner_;
    };
    VirtualClock& clock_;
};

class ZentileCtlConfirm : public ::testing::Test {
protected:
    int Run(std::vector<std::string> args, bool withConfirm = true)
    {
        out.str("");
        err.str("");
        // Without withConfirm no confirm system is passed, which is how the tests show --confirm
        // and confirm-watchdog being refused.
        return RunZentileCtl(args, ports, clock, out, err, nullptr, {}, withConfirm ? &confirm : nullptr);
    }
    FakeBox& AddBox(int com, uint8_t id)
    {
        // The boxes are held by unique_ptr, so the references AddBox returns stay valid as more
        // boxes are added.
        boxes.push_back(std::make_unique<FakeBox>(*ports.Add(com), 30, id));
        return *boxes.back();
    }
    // The record as hex with no separator, the form the "box" order carries to the watchdog.
    static std::string Hex(const BoxPacket& record) { return BoxProtocol::HexBytes(record.bytes, ""); }

    VirtualClock clock;
    FakePorts ports{clock};
    FakeConfirm confirm{clock};
    std::vector<std::unique_ptr<FakeBox>> boxes;
    std::ostringstream out, err;
};

TEST_F(ZentileCtlConfirm, OnlyAYesKeepsTheChangeAndEveryOtherEndPutsTheBoxBackAsItWas)
{
    // The prompt lists each changed field, old -> new, and the seconds given to --confirm.
    const std::string shown =
        "zentilectl: changed COM3 (ID 1):\n  H limit:     50 -> 100\n"
        "Keep these settings? Type y and Enter within 15 s; anything else, or nothing, "
        "puts them back.\n";
    // Plain fields only: an array of cases holding strings trips a false
    // "may be used uninitialized" in the Windows compiler.
    struct Case {
        const char* name;
        LineWait kind;
        uint32_t afterMs;
        const char* line;
        int status;
        const char* then;  // stderr after the prompt
    } cases[] = {
        {"y", LineWait::Line, 3000, "y", 0, "zentilectl: kept\n"},
        {"nothing within the time", LineWait::TimedOut, 0, "", 4,
         "zentilectl: not kept (no answer within 15 s): putting the earlier settings back\n"
         "zentilectl: put back COM3 (ID 1)\n"},
        {"n", LineWait::Line, 2000, "n", 4,
         "zentilectl: not kept (the answer was 'n'): putting the earlier settings back\n"
         "zentilectl: put back COM3 (ID 1)\n"},
        {"end of input", LineWait::End, 1000, "", 4,
         "zentilectl: not kept (end of input): putting the earlier settings back\n"
         "zentilectl: put back COM3 (ID 1)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ports.lines.clear();
        boxes.clear();
        FakeBox& box = AddBox(3, 1);
        // The box's answer before the change, which every way of not keeping it must restore byte
        // for byte.
        const BoxPacket before = box.QueryAnswerNow();
        // The watchdog's record and finish flag are shared by all cases, so they are reset here.
        confirm.toWatchdog.clear();
        confirm.watchdogFinished = false;
        confirm.answer = FakeConfirm::Answer{c.kind, c.afterMs, c.line};
        const uint64_t startMs = clock.NowMs();

        // Status 0 when the change is kept, 4 when it is put back.
        EXPECT_EQ(Run({"set", "--com", "3", "--h-limit", "100", "--confirm", "15"}), c.status);
        EXPECT_EQ(err.str(), shown + c.then);
        // The handshake is the same whether or not the change is kept: the earlier record of COM3,
        // the deadline in ms (15 s is 15000), start, then stand-down.
        EXPECT_EQ(confirm.toWatchdog,
                  (std::vector<std::string>{"box 3 " + Hex(before), "watch 15000", "start", "stand-down"}));
        EXPECT_TRUE(confirm.watchdogFinished);
        if (c.status == 0) {
            EXPECT_NE(box.QueryAnswerNow(), before);
            EXPECT_NE(out.str().find("  H limit:     100\n"), std::string::npos) << out.str();
            continue;
        }
        EXPECT_EQ(box.QueryAnswerNow(), before) << "byte for byte";
        EXPECT_EQ(out.str(), "");
        // The change and its undoing are both an apply: settings, apply-end.
        EXPECT_EQ(box.Codes(), (Codes{{0, 1}, {100, 1}, {0, 1}, {100, 1}}));
        if (c.kind == LineWait::TimedOut) {
            // No answer means the whole 15 s have passed in virtual time before the put-back.
            EXPECT_GE(clock.NowMs() - startMs, 15000u);
        }
    }
}

TEST_F(ZentileCtlConfirm, APulledBoxIsNamedAndTheOthersArePutBack)
{
    FakeBox& first = AddBox(3, 1);
    AddBox(5, 2);
    const BoxPacket before = first.QueryAnswerNow();
    // COM5 vanishes while the user is being asked, so only COM3 can be put back.
    confirm.whileWaiting = [this] { ports.lines.erase(5); };
    // Status 1 rather than 4 because one box could not be put back.
    EXPECT_EQ(Run({"set", "--all", "--mode", "Clone", "--confirm", "20"}), 1);
    EXPECT_EQ(first.QueryAnswerNow(), before);
    const std::string e = err.str();
    EXPECT_NE(e.find("zentilectl: put back COM3 (ID 1)\n"), std::string::npos) << e;
    EXPECT_NE(e.find("zentilectl: COM5 does not exist"), std::string::npos) << e;
    EXPECT_NE(e.find("zentilectl: could not put back COM5 (ID 2)\n"), std::string::npos) << e;
    EXPECT_EQ(confirm.toWatchdog.size(), 5u) << "both boxes held, then start and stand-down";
}

TEST_F(ZentileCtlConfirm, LoadAndResetPutBackTooAndAFailedChangeIsPutBackAtOnce)
{
    FakeBox& box = AddBox(3, 1);
    // A change made without --confirm, so that the later record differs from the box's start.
    ASSERT_EQ(Run({"set", "--com", "3", "--mode", "2x2"}), 0) << err.str();
    const BoxPacket before = box.QueryAnswerNow();
    // The fixture's default answer is a timeout, so the reset is not kept: status 4 and the
    // earlier record back.
    EXPECT_EQ(Run({"reset", "--com", "3", "--hard", "--confirm", "5"}), 4) << err.str();
    EXPECT_EQ(box.QueryAnswerNow(), before);

    // The box takes the settings but its answer to apply-end is lost: the
    // change failed, and the box goes back without a question.
    box.Spoil({BoxFault::None, BoxFault::None, BoxFault::NoAnswer});
    EXPECT_EQ(Run({"set", "--com", "3", "--mode", "Clone", "--confirm", "5"}), 1);
    EXPECT_EQ(box.QueryAnswerNow(), before);
    EXPECT_NE(err.str().find("the change failed: putting the earlier settings back\n"
                             "zentilectl: put back COM3 (ID 1)\n"),
              std::string::npos)
        << err.str();
    // A failed change is undone at once, without asking the user.
    EXPECT_EQ(err.str().find("Keep these settings?"), std::string::npos);
}

TEST_F(ZentileCtlConfirm, ConfirmIsRefusedWhereNobodyCouldAnswerOrNothingCouldPutTheBoxBack)
{
    FakeBox& box = AddBox(3, 1);
    // A file that already exists, so --confirm-file must refuse that path.
    const std::string there = ::testing::TempDir() + "confirm-there";
    FILE* f = std::fopen(there.c_str(), "w");
    ASSERT_TRUE(f);
    std::fclose(f);
    struct Case {
        std::vector<std::string> extra;
        // terminal sets whether input is a terminal, system whether a confirm system is passed to
        // the run.
        bool terminal, system;
        std::string says;
    } cases[] = {
        {{"--confirm", "15"}, false, true, "standard input is not a terminal, so nobody can answer"},
        {{"--confirm", "15"}, true, false, "--confirm is not available here"},
        {{"--confirm", "0"}, true, true, "'0' is not a number of seconds from 1 to 3600"},
        {{"--confirm-file", "x"}, true, true, "--confirm-file goes with --confirm SECONDS"},
        {{"--confirm", "5", "--dry-run"}, true, true, "--confirm and --dry-run exclude each other"},
        {{"--confirm", "5", "--confirm-file", there}, false, true, "is there already"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        confirm.terminal = c.terminal;
        std::vector<std::string> args = {"set", "--com", "3", "--mode", "Clone"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        // Cleared per case so each refusal is shown to come before any port is opened.
        ports.openAttempts.clear();
        EXPECT_EQ(Run(args, c.system), 2);
        EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
        EXPECT_TRUE(ports.openAttempts.empty());
    }
    std::remove(there.c_str());

    // A watchdog that does not start: nothing is changed.
    confirm.terminal = true;
    // The watchdog cannot start; the run must stop before touching the box.
    confirm.watchdogStarts = false;
    EXPECT_EQ(Run({"set", "--com", "3", "--mode", "Clone", "--confirm", "5"}), 1);
    EXPECT_EQ(err.str(),
              "zentilectl: --confirm: cannot start the watchdog: no such program; nothing was changed\n");
    // Nothing is sent to the box beyond its query.
    EXPECT_TRUE(box.requests.empty());
}

TEST_F(ZentileCtlConfirm, TheWatchdogPutsTheBoxesBackAtTheDeadlineOnlyWhenTheCommandIsGone)
{
    FakeBox& box = AddBox(3, 1);
    const BoxPacket before = box.QueryAnswerNow();
    // The box now holds Clone and ID 4, while before still holds the earlier record with ID 1.
    ASSERT_EQ(Run({"set", "--com", "3", "--mode", "Clone", "--id", "4"}), 0) << err.str();
    // Only the requests the watchdog sends from here on are counted.
    box.requests.clear();
    const std::string held = "box 3 " + Hex(before);

    // Told to stand down: it ends and sends nothing.
    confirm.orders = {{LineWait::Line, held},
                      {LineWait::Line, "watch 2000"},
                      {LineWait::Line, "start"},
                      {LineWait::TimedOut, ""},
                      {LineWait::Line, "stand-down"}};
    EXPECT_EQ(Run({"confirm-watchdog"}), 0);
    EXPECT_TRUE(confirm.becameWatchdog);
    // The only reply is the one given right after the watch order.
    EXPECT_EQ(confirm.replies, std::vector<std::string>{"watching"});
    EXPECT_TRUE(box.requests.empty());

    // The command gone after the change (its input ends): at the deadline the
    // box gets its settings and its ID back.
    confirm.orders = {{LineWait::Line, held}, {LineWait::Line, "watch 2000"}, {LineWait::Line, "start"}};
    const uint64_t startMs = clock.NowMs();
    uint64_t firstRequestMs = 0;
    FakeLine& line = *ports.lines[3];
    auto take = line.onWrite;
    // Notes the virtual time of the first 16-byte write, a request rather than a 1-byte query,
    // then passes the write on to the box.
    line.onWrite = [&](FakeLine& l, const Bytes& w) {
        if (w.size() == 16 && !firstRequestMs)
            firstRequestMs = clock.NowMs();
        take(l, w);
    };
    // Status 4, as when the command itself puts the box back.
    EXPECT_EQ(Run({"confirm-watchdog"}), 4);
    EXPECT_GE(firstRequestMs - startMs, 2000u) << "not before the deadline";
    EXPECT_EQ(box.QueryAnswerNow(), before);
    // The settings request carries the current ID 4, a set-id puts back 1, and apply-end carries
    // 1.
    EXPECT_EQ(box.Codes(), (Codes{{0, 4}, {8, 1}, {100, 1}}));
    EXPECT_EQ(err.str(),
              "zentilectl: the command ended before the change was kept: putting the earlier settings back\n"
              "zentilectl: put back COM3 (ID 1)\n");

    // Orders that are not the command's are refused, and nothing is held.
    confirm.orders = {{LineWait::Line, "box 3 zz"}};
    EXPECT_EQ(Run({"confirm-watchdog"}), 2);
    EXPECT_EQ(Run({"confirm-watchdog"}, false), 2) << "no such command without a watchdog system";
}

}  // namespace
