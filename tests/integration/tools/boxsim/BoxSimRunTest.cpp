// Runs zentile-boxsim on real pseudo-terminals and talks to it the way a
// serial client does: open DIR/COM<n>, raw mode, write a request, read 16 bytes.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "SimProcess.h"

namespace {
using Bytes = std::vector<uint8_t>;

// The one-byte request these tests send to ask a box for its 16-byte record; every answer to it
// that is checked starts with 0xFF and ends with 0xAA.
const Bytes kQuery = {0xFF};

// The client end of one COM link: it opens the path, puts the terminal in raw mode so no byte is
// translated or held back for a line, and flushes anything already queued, so each read sees only
// the answer to this client's own request. The destructor closes the port, so a temporary
// Port(...).Transact(...) opens and closes the link within one expression.
class Port {
public:
    explicit Port(const std::string& path)
    {
        fd_ = open(path.c_str(), O_RDWR | O_NOCTTY);
        // On failure fd_ stays -1; ok() reports it, and a later Transact fails its write and
        // returns an empty vector.
        if (fd_ < 0)
            return;
        termios tio{};
        tcgetattr(fd_, &tio);
        cfmakeraw(&tio);
        tcsetattr(fd_, TCSANOW, &tio);
        tcflush(fd_, TCIOFLUSH);
    }
    ~Port()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    bool ok() const { return fd_ >= 0; }
    int fd() const { return fd_; }

    bool Write(const Bytes& bytes)
    {
        // A short write counts as a failure, and Transact then skips the read.
        return write(fd_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }
    // Reads until `want` bytes are in or the time is up; records each read's size.
    Bytes Read(size_t want, int timeoutMs, std::vector<size_t>* chunks = nullptr)
    {
        Bytes got;
        long long deadline = NowMs() + timeoutMs;
        while (got.size() < want) {
            // The time left is worked out again on each pass, so wake-ups never stretch the
            // overall limit: with 3000 ms and a wake-up after 1200 ms, the next poll waits at most
            // 1800 ms.
            long long left = deadline - NowMs();
            if (left <= 0)
                break;
            pollfd p{fd_, POLLIN, 0};
            // A poll time-out or interruption just loops, and the deadline check above ends the
            // loop.
            if (poll(&p, 1, static_cast<int>(left)) <= 0)
                continue;
            uint8_t buf[64];
            // Never asks for more than is still wanted: with want 16 and 10 bytes in, at most 6
            // are taken, and any later bytes stay queued for the next read.
            ssize_t n = read(fd_, buf, std::min(sizeof buf, want - got.size()));
            // End of file or an error, such as a hang-up, ends the read with whatever has arrived.
            if (n <= 0)
                break;
            got.insert(got.end(), buf, buf + n);
            if (chunks)
                chunks->push_back(static_cast<size_t>(n));
        }
        return got;
    }
    Bytes Transact(const Bytes& request, int timeoutMs = 3000)
    {
        // Every answer here is 16 bytes, so one transaction is one write followed by one 16-byte
        // read.
        return Write(request) ? Read(16, timeoutMs) : Bytes{};
    }

private:
    int fd_ = -1;
};

// Converts two hex digits at a time: "ff00" gives {0xFF, 0x00}, and a trailing odd digit is
// ignored because the loop needs i + 1 < size.
Bytes Hex(const std::string& text)
{
    Bytes out;
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        out.push_back(std::stoi(text.substr(i, 2), nullptr, 16));
    return out;
}

// Each test gets its own mkdtemp folder for the COM links, which TearDown removes, so no test sees
// another test's links.
class BoxSimRun : public testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/boxsim-run-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // With the folder /tmp/boxsim-run-abc123, Link(3) gives /tmp/boxsim-run-abc123/COM3.
    std::string Link(int com) const { return dir_ + "/COM" + std::to_string(com); }
    // Starts the simulator in JSON mode and waits for its ready line.
    void StartSim(SimProcess& sim, std::vector<std::string> boxes, int runAs = -1)
    {
        // Each box description becomes its own --box option: {"com=3", "com=5"} gives --dir D
        // --json --box com=3 --box com=5.
        std::vector<std::string> args = {"--dir", dir_, "--json"};
        for (auto& b : boxes) {
            args.push_back("--box");
            args.push_back(b);
        }
        ASSERT_TRUE(sim.Start(args, runAs));
        // Stderr is printed only on failure, so a simulator that refuses to start says why.
        ASSERT_TRUE(sim.WaitForLine("{\"event\":\"ready\"", 5000)) << sim.Stderr();
    }

    std::string dir_;
};
}  // namespace

TEST_F(BoxSimRun, AnswersQueriesAndKeepsSettingsAcrossReopens)
{
    SimProcess sim;
    // The COM5 box is given no id, so the ID it reports comes from its place in the list.
    StartSim(sim, {"com=3,fw=30,id=1", "com=5,fw=31"});

    // The whole COM3 answer is compared byte for byte with the record expected for fw=30,id=1.
    EXPECT_EQ(Port(Link(3)).Transact(kQuery), Hex("ff001e0100000000000000320f0000aa"));

    const Bytes settings = Hex("0054440282800000040511962d090aaa");
    {
        Port port(Link(5));
        ASSERT_TRUE(port.ok());
        Bytes q = port.Transact(kQuery);
        ASSERT_EQ(q.size(), 16u);
        // Byte 2 is compared with the fw value given for the box, and byte 3 with its ID.
        EXPECT_EQ(q[2], 31);
        EXPECT_EQ(q[3], 2);  // default ID: second box
        Bytes echo = port.Transact(settings);
        ASSERT_EQ(echo.size(), 16u);
        EXPECT_EQ(echo[0], 0x00);
        EXPECT_EQ(echo[15], 0xAA);
    }
    Bytes q = Port(Link(5)).Transact(kQuery);  // a fresh open sees the stored settings
    ASSERT_EQ(q.size(), 16u);
    // Only bytes 4 to 14 are compared. The leading bytes differ between a settings request and a
    // query answer, since the request begins 0x00 and the answer 0xFF.
    EXPECT_EQ(Bytes(q.begin() + 4, q.begin() + 15), Bytes(settings.begin() + 4, settings.begin() + 15));
    EXPECT_EQ(q[0], 0xFF);
    EXPECT_EQ(q[15], 0xAA);

    // Query lines carry code 255, as the noanswer case shows, so the first line with code 0 is the
    // settings request's; earlier lines are skipped.
    auto line = sim.WaitForLine("\"code\":0,", 2000);
    ASSERT_TRUE(line);
    EXPECT_NE(line->find("\"com\":5"), std::string::npos) << *line;
    EXPECT_NE(line->find("\"name\":\"settings\""), std::string::npos) << *line;
    EXPECT_NE(line->find("\"value\":2"), std::string::npos) << *line;
    EXPECT_NE(line->find("\"bytes\":\"0054440282800000040511962d090aaa\""), std::string::npos) << *line;
    EXPECT_NE(line->find("\"answered\":true"), std::string::npos) << *line;
}

TEST_F(BoxSimRun, FaultsDelayAndGarbageOnTheWire)
{
    SimProcess sim;
    // One box per behaviour: split answers, no answer, a delayed answer, and a plain box used for
    // the garbage case.
    StartSim(sim, {"com=1,fault=split,gap=200", "com=2,fault=noanswer", "com=4,delay=150", "com=7"});

    {  // split: 10 bytes, then the other 6 after the gap
        Port port(Link(1));
        ASSERT_TRUE(port.Write(kQuery));
        std::vector<size_t> chunks;
        // The chunk sizes show the split. The first read must return exactly the first 10 bytes,
        // and the rest come in later reads after the 200 ms gap.
        Bytes answer = port.Read(16, 3000, &chunks);
        ASSERT_EQ(answer.size(), 16u);
        EXPECT_EQ(answer[0], 0xFF);
        EXPECT_EQ(answer[15], 0xAA);
        ASSERT_GE(chunks.size(), 2u);
        EXPECT_EQ(chunks[0], 10u);
    }
    {  // noanswer: silence on the wire, but the request is logged
        Port port(Link(2));
        // A 300 ms limit keeps the silent box from holding the test for the default 3 s.
        EXPECT_TRUE(port.Transact(kQuery, 300).empty());
        auto line = sim.WaitForLine("\"com\":2,\"code\":255", 2000);
        ASSERT_TRUE(line);
        EXPECT_NE(line->find("\"answered\":false"), std::string::npos) << *line;
    }
    {  // delay: nothing before the delay, the whole answer after it
        Port port(Link(4));
        long long start = NowMs();
        Bytes answer = port.Transact(kQuery);
        // The time is measured around the whole transaction, so this checks only that the answer
        // was not earlier than the delay.
        EXPECT_GE(NowMs() - start, 150);
        EXPECT_EQ(answer.size(), 16u);
    }
    {  // garbage is dropped by the stall timer alone, then a query is a query
        Port port(Link(7));
        // An incomplete request followed by nothing more; the simulator must throw it away on a
        // timer, with no further byte to trigger the drop.
        ASSERT_TRUE(port.Write({0x00, 0x54, 0x44, 0x01, 0x02}));
        auto line = sim.WaitForLine("\"event\":\"dropped\"", 2000);
        ASSERT_TRUE(line);
        EXPECT_NE(line->find("\"bytes\":\"0054440102\""), std::string::npos) << *line;
        // After the drop the next byte starts a fresh request, so the query gets a normal answer.
        Bytes answer = port.Transact(kQuery);
        ASSERT_EQ(answer.size(), 16u);
        EXPECT_EQ(answer[0], 0xFF);
    }
}

// A client that opens the port exclusively (as the control centre does) must
// be able to open it again after closing it, also without root's privilege to
// ignore the exclusive flag. When the tests run as root, both the simulator
// and the client run as an unprivileged user.
TEST_F(BoxSimRun, ExclusiveClientCanOpenThePortAgain)
{
    // As root, the simulator and the client both run as user and group ID 65534, and the folder is
    // opened to everyone so that user can create links in it; otherwise -1 leaves the IDs
    // unchanged.
    int user = geteuid() == 0 ? 65534 : -1;
    if (user >= 0)
        chmod(dir_.c_str(), 0777);
    SimProcess sim;
    StartSim(sim, {"com=9,id=4"}, user);

    // The client runs in a forked child so it can drop privileges without affecting the test
    // process; it reports only through its exit code, which the table below names.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // setgid must come before setuid, because once setuid has dropped root the group can no
        // longer be changed.
        if (user >= 0 && (setgid(user) != 0 || setuid(user) != 0))
            _exit(9);
        std::string link = Link(9);
        {
            Port first(link);
            if (!first.ok())
                _exit(10);
            // TIOCEXCL makes later opens by non-root processes fail with EBUSY; the second open
            // checks that the flag took effect.
            if (ioctl(first.fd(), TIOCEXCL) != 0)
                _exit(10);
            int second = open(link.c_str(), O_RDWR | O_NOCTTY);
            if (second >= 0 || errno != EBUSY)
                _exit(11);
            if (first.Transact(kQuery).size() != 16)
                _exit(13);
        }
        // The simulator notices the close asynchronously; allow it a moment.
        for (long long deadline = NowMs() + 2000; NowMs() < deadline;) {
            // Each attempt is a new open. The first one that succeeds decides the exit code; if
            // none succeeds within 2 s the child exits with 12.
            Port again(link);
            if (again.ok()) {
                Bytes answer = again.Transact(kQuery);
                // Byte 3 must be 4, the id given to this box.
                _exit(answer.size() == 16 && answer[3] == 4 ? 0 : 13);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        _exit(12);
    }
    int status = -1;
    // Polls with WNOHANG for up to 10 s so a hung child cannot block the test; a child killed on
    // time-out does not count as exited, so the assert below fails.
    for (long long deadline = NowMs() + 10000; waitpid(child, &status, WNOHANG) == 0;) {
        if (NowMs() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(WIFEXITED(status));
    // Indexed by exit code. The child never uses codes 1 to 8, so those entries are blank.
    const char* meaning[] = {"ok",
                             "",
                             "",
                             "",
                             "",
                             "",
                             "",
                             "",
                             "",
                             "cannot drop privileges",
                             "first open failed",
                             "second open was not refused",
                             "port could not be opened again",
                             "wrong answer"};
    int code = WEXITSTATUS(status);
    // Codes of 14 and above print "?", so the lookup never reads past the table.
    EXPECT_EQ(code, 0) << (code < 14 ? meaning[code] : "?");
}

// A pulled box: its link goes, a client holding the port sees it hang up,
// the other box carries on; plugged in again it answers with the settings it
// had. Lines the pipe cannot carry out are said and change nothing.
TEST_F(BoxSimRun, TheControlPipePullsABoxAndPlugsItInAgain)
{
    const std::string control = dir_ + "/control";
    SimProcess sim;
    ASSERT_TRUE(
        sim.Start({"--dir", dir_, "--json", "--control", control, "--box", "com=3,id=4", "--box", "com=5"}));
    ASSERT_TRUE(sim.WaitForLine("{\"event\":\"ready\"", 5000)) << sim.Stderr();
    // Each call opens the control path, writes one line and closes it, because the temporary
    // ofstream is destroyed at the end of the full expression.
    auto say = [&](const std::string& line) { std::ofstream(control) << line << "\n"; };

    const Bytes settings = Hex("0054440282800000040511962d090aaa");
    Port held(Link(3));
    ASSERT_TRUE(held.ok());
    // Settings are written through the held port so they can be checked again after the box is
    // plugged back in.
    ASSERT_EQ(held.Transact(settings).size(), 16u);

    say("pull COM3");
    ASSERT_TRUE(sim.WaitForLine("{\"event\":\"pulled\",\"com\":3}", 3000)) << sim.Stderr();
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(Link(3))));
    pollfd p{held.fd(), POLLIN, 0};
    // The held descriptor must become ready within 2 s, and the test then requires a hang-up or an
    // error rather than data.
    ASSERT_EQ(poll(&p, 1, 2000), 1);
    EXPECT_TRUE(p.revents & (POLLHUP | POLLERR)) << p.revents;
    EXPECT_EQ(Port(Link(5)).Transact(kQuery).size(), 16u) << "the other box is still there";

    say("plug 3");
    ASSERT_TRUE(sim.WaitForLine("\"event\":\"plugged\",\"com\":3", 3000)) << sim.Stderr();
    const Bytes q = Port(Link(3)).Transact(kQuery);
    ASSERT_EQ(q.size(), 16u);
    EXPECT_EQ(q[3], 4);
    EXPECT_EQ(Bytes(q.begin() + 4, q.begin() + 15), Bytes(settings.begin() + 4, settings.begin() + 15));

    // Neither "pull 7" nor "unplug 3" may be carried out. The valid "pull 5" comes last, and its
    // event is awaited before stderr is checked for the rejections.
    say("pull 7");
    say("unplug 3");
    say("pull 5");
    ASSERT_TRUE(sim.WaitForLine("{\"event\":\"pulled\",\"com\":5}", 3000));
    const std::string err = sim.Stderr();
    EXPECT_NE(err.find("control: 'pull 7' is not"), std::string::npos) << err;
    EXPECT_NE(err.find("control: 'unplug 3' is not"), std::string::npos) << err;
    // The COM3 link still being there shows "unplug 3" changed nothing.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(Link(3))));
    EXPECT_EQ(sim.Stop(SIGTERM, 3000), 0);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(control)))
        << "the pipe it made goes";
}

TEST_F(BoxSimRun, SignalsRemoveLinksAndStaleLinksAreReplaced)
{
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(sig));
        // A dangling link is placed at COM3 before each start, and the simulator must replace it
        // with a link under /dev/pts/.
        ASSERT_EQ(symlink("/nonexistent/stale", Link(3).c_str()), 0);
        SimProcess sim;
        StartSim(sim, {"com=3", "com=12"});
        auto target = std::filesystem::read_symlink(Link(3)).string();
        // rfind(prefix, 0) == 0 checks that the target starts with the prefix.
        EXPECT_EQ(target.rfind("/dev/pts/", 0), 0u) << target;
        // Both signals use the same folder, so the second symlink call succeeds only if the first
        // stop removed COM3.
        EXPECT_EQ(sim.Stop(sig, 3000), 0);
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(Link(3))));
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(Link(12))));
    }
}

TEST_F(BoxSimRun, RefusesToReplaceAFileAndRejectsBadArguments)
{
    // A regular file at COM4 must survive the simulator's start.
    std::ofstream(Link(4)) << "keep";
    SimProcess sim;
    ASSERT_TRUE(sim.Start({"--dir", dir_, "--box", "com=2", "--box", "com=4"}));
    // A zero signal sends nothing and only waits. Exit status 1 is expected, and COM2's link must
    // not be left behind either.
    EXPECT_EQ(sim.Stop(0, 5000), 1);
    EXPECT_NE(sim.Stderr().find("COM4"), std::string::npos);
    std::string kept;
    std::ifstream(Link(4)) >> kept;
    EXPECT_EQ(kept, "keep");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(Link(2))));

    SimProcess bad;
    // com=15 must be rejected with exit status 2 and a usage text.
    ASSERT_TRUE(bad.Start({"--dir", dir_, "--box", "com=15"}));
    EXPECT_EQ(bad.Stop(0, 5000), 2);
    EXPECT_NE(bad.Stderr().find("usage:"), std::string::npos);
}
