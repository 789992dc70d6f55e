// ZentileMaster talking to two simulated boxes on a private X server: the
// Serial COM switch lists both boxes, Apply sends a changed display mode, ESC
// clears the pattern on every box. Checked by what the boxes received (the
// simulator's JSON log) and by screenshots in build/e2e-screens/<test>/.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <regex>

#include "E2eSupport.h"

using namespace e2e;

namespace {

constexpr int kMainWidth = 1127, kMainHeight = 679;
constexpr int kMainX = 236, kMainY = 185;

// One request a box received: its code, its value byte (-1 for the query)
// and the bytes as hex.
struct BoxRequest {
    int code;
    int value;
    std::string bytes;
};

// zentile-boxsim with its JSON log, its boxes' links in a folder of its own
// (ZENTILE_COM_DIR points there).
class JsonBoxSim {
public:
    explicit JsonBoxSim(const std::vector<std::string>& boxes)
    {
        char folder[] = "/tmp/zentile-e2e-XXXXXX";
        dir_ = mkdtemp(folder);
        log_ = dir_ + "/boxsim.jsonl";
        std::vector<std::string> argv{ZENTILE_BOXSIM_PATH, "--json", "--dir", dir_};
        for (const std::string& box : boxes) {
            argv.push_back("--box");
            argv.push_back(box);
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::vector<char*> args;
        for (std::string& a : argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ready_ =
            pid_ > 0 && WaitFor([&] { return Log().find("\"event\":\"ready\"") != std::string::npos; }, 5s);
        setenv("ZENTILE_COM_DIR", dir_.c_str(), 1);
    }
    ~JsonBoxSim()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    bool Ready() const { return ready_; }
    std::string Log() const { return Shell("cat " + log_ + " 2>/dev/null"); }

    std::vector<BoxRequest> Requests(int com) const
    {
        static const std::regex request(
            R"re("event":"request","com":(\d+),"code":(\d+),"name":"[^"]*","value":(null|\d+),"bytes":"([0-9a-f]*)")re");
        std::vector<BoxRequest> out;
        const std::string log = Log();
        for (auto it = std::sregex_iterator(log.begin(), log.end(), request); it != std::sregex_iterator();
             ++it) {
            if (std::stoi((*it)[1]) != com)
                continue;
            out.push_back({std::stoi((*it)[2]), (*it)[3] == "null" ? -1 : std::stoi((*it)[3]), (*it)[4]});
        }
        return out;
    }
    // The codes received, the query as 255.
    std::vector<int> Codes(int com) const
    {
        std::vector<int> codes;
        for (const BoxRequest& r : Requests(com))
            codes.push_back(r.code);
        return codes;
    }

private:
    std::string dir_, log_;
    pid_t pid_ = -1;
    bool ready_ = false;
};

class ZentileMasterDevicesE2e : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display_.Ready()) << "Xvfb did not start";
        setenv("XDG_RUNTIME_DIR", runtime_.Path().c_str(), 1);
        boxes_ =
            std::make_unique<JsonBoxSim>(std::vector<std::string>{"com=3,fw=30,id=1", "com=5,fw=31,id=2"});
        ASSERT_TRUE(boxes_->Ready()) << boxes_->Log();
    }
    void TearDown() override
    {
        if (master_ && master_->Running()) {
            Click(kMainX + 1093, kMainY + 15);
            EXPECT_EQ(master_->WaitExit(5s), 0);
        }
        master_.reset();
        boxes_.reset();
    }

    // Started, past the splash, main window shown.
    void StartToMainWindow()
    {
        master_ = std::make_unique<Process>(ZENTILE_MASTER_PATH, runtime_.Path(), "master");
        XWindow main;
        ASSERT_TRUE(WaitFor([&] { return FindShown(master_->Pid(), kMainWidth, kMainHeight, main); }, 15s))
            << master_->Err();
        std::this_thread::sleep_for(300ms);
    }
    // A click on the Serial COM switch; both boxes have been found and the
    // first queried.
    void ConnectBySwitch()
    {
        Click(kMainX + 86, kMainY + 71);
        ASSERT_TRUE(
            WaitFor([&] { return boxes_->Codes(3).size() == 2 && boxes_->Codes(5).size() == 1; }, 10s))
            << boxes_->Log();
        std::this_thread::sleep_for(300ms);
    }
    void StartAndConnect()
    {
        StartToMainWindow();
        ConnectBySwitch();
    }
    static fs::path Screen(const std::string& name)
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return fs::path(ZENTILE_E2E_SCREENS) / info->name() / (name + ".png");
    }

    Display display_;
    Scratch runtime_;
    std::unique_ptr<JsonBoxSim> boxes_;
    std::unique_ptr<Process> master_;
};

}  // namespace

TEST_F(ZentileMasterDevicesE2e, SerialComSwitchListsBothBoxes)
{
    StartToMainWindow();
    const Screenshot before = TakeScreenshot(Screen("disconnected"));
    ConnectBySwitch();
    const Screenshot after = TakeScreenshot(Screen("connected"));
    ASSERT_GT(before.width, 0);
    ASSERT_GT(after.width, 0);
    // The first two device-list slots (radio button and label) appear; the
    // third stays empty.
    auto slotChanged = [&](int slot) {
        int changed = 0;
        for (int y = 149 + 88 * slot; y < 217 + 88 * slot; y += 2)
            for (int x = 17; x < 146; x += 2)
                changed += before.At(kMainX + x, kMainY + y) != after.At(kMainX + x, kMainY + y);
        return changed;
    };
    EXPECT_GT(slotChanged(0), 100);
    EXPECT_GT(slotChanged(1), 100);
    EXPECT_EQ(slotChanged(2), 0);
    EXPECT_EQ(boxes_->Codes(3), (std::vector<int>{255, 255}));
    EXPECT_EQ(boxes_->Codes(5), (std::vector<int>{255}));
    EXPECT_TRUE(WindowsTitled("KorvanError").empty());
}

TEST_F(ZentileMasterDevicesE2e, ApplySendsTheChangedDisplayModeToTheSelectedBox)
{
    StartAndConnect();
    Click(kMainX + 180, kMainY + 198);  // "Stretch 2 x 2"
    Click(kMainX + 1040, kMainY + 71);  // Apply
    ASSERT_TRUE(WaitFor([&] { return boxes_->Codes(3).size() >= 5; }, 10s)) << boxes_->Log();
    TakeScreenshot(Screen("applied"));

    const std::vector<BoxRequest> requests = boxes_->Requests(3);
    ASSERT_EQ(boxes_->Codes(3), (std::vector<int>{255, 255, 0, 100, 255}));
    EXPECT_EQ(requests[2].value, 1);
    EXPECT_EQ(requests[3].value, 1);
    // Settings word byte 4: stretch layout 2 in bits 6 and 7.
    ASSERT_EQ(requests[2].bytes.size(), 32u);
    EXPECT_EQ(requests[2].bytes.substr(0, 6), "005444");
    EXPECT_EQ(requests[2].bytes.substr(8, 2), "80");
    EXPECT_EQ(boxes_->Codes(5), (std::vector<int>{255})) << "the other box is left alone";
    EXPECT_TRUE(WindowsTitled("KorvanError").empty());
}

TEST_F(ZentileMasterDevicesE2e, EscapeClearsThePatternOnBothBoxesThenQueriesTheSelectedOne)
{
    StartAndConnect();
    Shell("xdotool key Escape");
    ASSERT_TRUE(WaitFor([&] { return boxes_->Codes(3).size() >= 4 && boxes_->Codes(5).size() >= 2; }, 10s))
        << boxes_->Log();
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(boxes_->Codes(3), (std::vector<int>{255, 255, 4, 255}));
    EXPECT_EQ(boxes_->Codes(5), (std::vector<int>{255, 4}));
    EXPECT_EQ(boxes_->Requests(5)[1].value, 2);
}

// F12 typed into whatever has the focus starts a hardware reset of the
// selected box, like its button; once the reset is over, the next hot key
// ("2": test pattern on the second box) acts at once, although F12 was
// released while the reset ran.
TEST_F(ZentileMasterDevicesE2e, F12ResetsTheSelectedBoxAndTheNextHotKeyStillActs)
{
    StartAndConnect();
    Shell("xdotool keydown F12 sleep 0.3 keyup F12");  // released while the reset runs
    ASSERT_TRUE(WaitFor([&] { return boxes_->Codes(3).size() >= 4; }, 10s)) << boxes_->Log();
    EXPECT_EQ(boxes_->Codes(3), (std::vector<int>{255, 255, 1, 255}));
    EXPECT_EQ(boxes_->Requests(3)[2].value, 1);
    EXPECT_EQ(boxes_->Codes(5), (std::vector<int>{255})) << "the other box is left alone";
    std::this_thread::sleep_for(500ms);

    Shell("xdotool key 2");
    ASSERT_TRUE(WaitFor([&] { return boxes_->Codes(5).size() >= 2 && boxes_->Codes(3).size() >= 5; }, 10s))
        << boxes_->Log();
    EXPECT_EQ(boxes_->Codes(5), (std::vector<int>{255, 3}));
    EXPECT_EQ(boxes_->Codes(3), (std::vector<int>{255, 255, 1, 255, 255}));
    EXPECT_TRUE(WindowsTitled("KorvanError").empty());
}
