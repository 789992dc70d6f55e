// The installation medium under Wine on a private X server, as a Windows user
// meets it: setup.exe installs silently into Program Files, the installed
// control centre starts from there, setup and the uninstaller refuse while it
// runs, a second installation leaves one entry in the list of installed
// programs, and the uninstaller removes what setup put there and nothing
// else. The launcher on the medium starts setup.exe from its Control Center
// button. The medium comes from scripts/build-windows --medium.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "tests/e2e/app/E2eSupport.h"

using namespace e2e;

namespace {

const fs::path kMedium = ZENTILE_WINDOWS_MEDIUM;
const fs::path kDriveC = fs::path(ZENTILE_WINE_PREFIX) / "drive_c";
const fs::path kInstallDir = kDriveC / "Program Files/Korvan Control Center";
const std::string kInstallDirWindows = "C:\\Program Files\\Korvan Control Center";
const fs::path kStartMenuShortcut =
    kDriveC / "ProgramData/Microsoft/Windows/Start Menu/Programs/Korvan Control Center.lnk";
const fs::path kDesktopShortcut = kDriveC / "users/Public/Desktop/Korvan Control Center.lnk";
const std::string kUninstallKey = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

constexpr int kMainWidth = 1127, kMainHeight = 679;
constexpr int kMainX = 236, kMainY = 185;
constexpr int kLauncherX = 490, kLauncherY = 323;

// Every path under the folders setup writes to, relative to drive C.
std::set<std::string> InstalledTree()
{
    std::set<std::string> paths;
    for (const fs::path& top :
         {kDriveC / "Program Files", kDriveC / "ProgramData/Microsoft/Windows/Start Menu",
          kDriveC / "users/Public/Desktop"}) {
        std::error_code ignored;
        for (auto it = fs::recursive_directory_iterator(top, ignored);
             it != fs::recursive_directory_iterator(); it.increment(ignored))
            paths.insert(fs::relative(it->path(), kDriveC).string());
    }
    return paths;
}

bool MainWindowShown()
{
    for (const XWindow& w : SearchShownWindows("--name ''"))
        if (w.x == kMainX && w.y == kMainY && w.width == kMainWidth && w.height == kMainHeight)
            return true;
    return false;
}

// Processes of this test's Wine prefix whose command line names the program:
// Wine shows a Windows process's own command line in /proc, and the prefix
// in its environment tells it from another build's.
int WineProcessesNamed(const std::string& program)
{
    const std::string prefix = std::string("WINEPREFIX=") + ZENTILE_WINE_PREFIX;
    int found = 0;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator("/proc", ignored)) {
        const std::string pid = entry.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const std::string command = ReadAll((entry.path() / "cmdline").string());
        if (command.find(program) == std::string::npos)
            continue;
        std::string environment = ReadAll((entry.path() / "environ").string());
        std::replace(environment.begin(), environment.end(), '\0', '\n');
        if (("\n" + environment).find("\n" + prefix + "\n") != std::string::npos)
            ++found;
    }
    return found;
}

// Whether setup's window shows a page with the side picture (welcome or
// finish): the control centre's dark panel down its left side, the product's
// name in light letters on it. The shot is kept as file.
bool SidePictureShown(const fs::path& file)
{
    XWindow page;
    for (const XWindow& w : SearchShownWindows("--name 'Korvan Control Center Setup'"))
        page = w;
    if (page.id == 0)
        return false;
    const Screenshot shot = TakeScreenshot(file);
    if (shot.width < page.x + 160 || shot.height < page.y + 300)
        return false;
    const auto luma = [](uint32_t rgb) {
        return (299 * ((rgb >> 16) & 0xFF) + 587 * ((rgb >> 8) & 0xFF) + 114 * (rgb & 0xFF)) / 1000;
    };
    int dark = 0, light = 0;
    for (int y = 10; y < 300; y += 2) {
        for (int x = 2; x < 160; x += 2) {
            const uint32_t luminance = luma(shot.At(page.x + x, page.y + y));
            dark += luminance < 60;
            light += luminance > 200;
        }
    }
    return dark > 145 * 79 * 3 / 4 && light > 20;
}

class WineMedium : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fs::exists(kMedium / "KorvanControlCenter/setup.exe"))
            << "no installation medium in " << kMedium << ": run scripts/build-windows --medium";
        ASSERT_TRUE(display_.Ready()) << "Xvfb did not start";
        setenv("ZENTILE_WINEPREFIX", ZENTILE_WINE_PREFIX, 1);
        ASSERT_EQ(std::system(ZENTILE_WINE_RUN " --prepare"), 0);
        RemoveLeftovers();
    }
    void TearDown() override
    {
        RemoveLeftovers();
        std::system(ZENTILE_WINE_RUN " --stop");
    }
    // What an earlier, failed run may have left in the shared prefix.
    void RemoveLeftovers()
    {
        if (!fs::exists(kInstallDir) && !fs::exists(kStartMenuShortcut) && !fs::exists(kDesktopShortcut))
            return;
        Run({"reg", "delete", kUninstallKey + "\\KorvanControlCenter", "/f"}, "leftover-key", 30s);
        std::error_code ignored;
        fs::remove_all(kInstallDir, ignored);
        fs::remove(kStartMenuShortcut, ignored);
        fs::remove(kDesktopShortcut, ignored);
    }

    std::unique_ptr<Process> Start(const std::vector<std::string>& arguments, const std::string& tag)
    {
        std::vector<std::string> argv{ZENTILE_WINE_RUN};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return std::make_unique<Process>(argv, scratch_.Path(), tag + "-" + std::to_string(++runs_));
    }
    // Runs a Windows command to its end; its exit status, or -1 past the limit.
    int Run(const std::vector<std::string>& arguments, const std::string& tag,
            std::chrono::milliseconds limit, std::string* out = nullptr)
    {
        auto process = Start(arguments, tag);
        const int status = process->WaitExit(limit);
        if (out)
            *out = process->Out();
        return status;
    }
    std::string UninstallEntries()
    {
        std::string out;
        Run({"reg", "query", kUninstallKey, "/s"}, "query", 30s, &out);
        return out;
    }
    int Setup(const std::string& tag)
    {
        return Run({(kMedium / "KorvanControlCenter/setup.exe").string(), "/S"}, tag, 120s);
    }

    Display display_;
    Scratch scratch_;
    int runs_ = 0;
};

// A Linux path as Wine's drive Z: shows it, without the drive letter.
std::string WindowsPath(const fs::path& path)
{
    std::string text = path.string();
    std::replace(text.begin(), text.end(), '/', '\\');
    return text;
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

}  // namespace

TEST_F(WineMedium, SetupInstallsRunsRefusesWhileRunningAndUninstallsWhatItInstalled)
{
    const std::set<std::string> before = InstalledTree();

    ASSERT_EQ(Setup("setup"), 0);
    // The finish page's option to start the control centre is not taken under
    // /S: setup starts a program before it exits, so none may run now.
    EXPECT_EQ(WineProcessesNamed("ZentileMaster.exe"), 0);
    EXPECT_TRUE(fs::is_regular_file(kInstallDir / "ZentileMaster.exe"));
    EXPECT_TRUE(fs::is_regular_file(kInstallDir / "zentilectl.exe"));
    EXPECT_TRUE(fs::is_regular_file(kInstallDir / "uninstall.exe"));
    // The 1x skin set and its twice-size twins in the sibling @2x folders.
    size_t skins = 0, twins = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kInstallDir / "GUISkin")) {
        if (entry.path().extension() != ".qmg")
            continue;
        const bool twin = entry.path().parent_path().filename().string().ends_with("@2x");
        (twin ? twins : skins) += 1;
    }
    EXPECT_EQ(skins, 29u);
    EXPECT_EQ(twins, 29u);
    EXPECT_TRUE(fs::is_regular_file(kStartMenuShortcut));
    EXPECT_TRUE(fs::is_regular_file(kDesktopShortcut));

    std::string entry;
    ASSERT_EQ(Run({"reg", "query", kUninstallKey + "\\KorvanControlCenter"}, "entry", 30s, &entry), 0);
    for (const std::string& value : std::vector<std::string>{
             "DisplayName    REG_SZ    Korvan Control Center", "DisplayVersion    REG_SZ    1.05",
             "Publisher    REG_SZ    Korvan",
             "DisplayIcon    REG_SZ    " + kInstallDirWindows + "\\ZentileMaster.exe,0",
             "UninstallString    REG_SZ    \"" + kInstallDirWindows + "\\uninstall.exe\"",
             "QuietUninstallString    REG_SZ    \"" + kInstallDirWindows + "\\uninstall.exe\" /S",
             "NoModify    REG_DWORD    0x1", "NoRepair    REG_DWORD    0x1",
             "EstimatedSize    REG_DWORD    0x"})
        EXPECT_NE(entry.find(value), std::string::npos) << value << " in\n" << entry;

    // The installed control centre, started from its folder, finds its skin
    // there and shows its main window.
    auto master = Start({(kInstallDir / "ZentileMaster.exe").string()}, "master");
    ASSERT_TRUE(WaitFor(MainWindowShown, 60s)) << master->Err();
    EXPECT_EQ(WineProcessesNamed("ZentileMaster.exe"), 1) << "a running control centre is seen";

    // Neither setup nor the uninstaller touches the files while it runs.
    EXPECT_EQ(Setup("setup-while-running"), 2);
    // The uninstaller waits and reports only when run in its folder (_?=,
    // last and unquoted, which only a command line written whole can give).
    const fs::path batch = scratch_.Path() / "uninstall-in-place.bat";
    std::ofstream(batch) << "@\"" << kInstallDirWindows << "\\uninstall.exe\" /S _?=" << kInstallDirWindows
                         << "\r\n@exit /b %ERRORLEVEL%\r\n";
    EXPECT_EQ(Run({"cmd", "/c", "Z:" + WindowsPath(batch)}, "uninstall-while-running", 60s), 2);
    EXPECT_TRUE(fs::is_regular_file(kInstallDir / "ZentileMaster.exe"));
    EXPECT_TRUE(fs::is_regular_file(kInstallDir / "uninstall.exe"));
    EXPECT_TRUE(master->Running());

    Click(kMainX + 1093, kMainY + 15);  // Exit
    ASSERT_EQ(master->WaitExit(15s), 0) << master->Err();

    // A second installation replaces the first in place: one entry.
    ASSERT_EQ(Setup("setup-again"), 0);
    EXPECT_EQ(Count(UninstallEntries(), "DisplayName    REG_SZ    Korvan Control Center"), 1u)
        << UninstallEntries();
    EXPECT_TRUE(fs::is_regular_file(kInstallDir / "ZentileMaster.exe"));

    // The uninstaller as the system runs it (it works from a copy of itself and
    // returns at once) removes setup's files, folders, shortcuts and entry; a
    // file the user put into the folder stays, with the folder.
    std::ofstream(kInstallDir / "notes.txt") << "mine\n";
    ASSERT_EQ(Run({(kInstallDir / "uninstall.exe").string(), "/S"}, "uninstall", 60s), 0);
    EXPECT_TRUE(WaitFor([] { return !fs::exists(kInstallDir / "uninstall.exe"); }, 60s));
    EXPECT_TRUE(
        WaitFor([&] { return UninstallEntries().find("Korvan Control Center") == std::string::npos; }, 30s));
    std::set<std::string> after = InstalledTree();
    EXPECT_EQ(after.erase(fs::relative(kInstallDir / "notes.txt", kDriveC).string()), 1u);
    EXPECT_EQ(after.erase(fs::relative(kInstallDir, kDriveC).string()), 1u);
    EXPECT_EQ(after, before);
    fs::remove(kInstallDir / "notes.txt");
    fs::remove(kInstallDir);
}

TEST_F(WineMedium, LauncherStartsSetupFromItsControlCenterButton)
{
    auto launcher = Start({(kMedium / "KorvanInstaller.exe").string()}, "launcher");
    ASSERT_TRUE(WaitFor(
        [] {
            for (const XWindow& w : SearchShownWindows("--name ''"))
                if (w.x == kLauncherX && w.y == kLauncherY)
                    return true;
            return false;
        },
        60s))
        << launcher->Err();
    std::this_thread::sleep_for(500ms);
    Click(kLauncherX + 427, kLauncherY + 128);  // Control Center
    // setup.exe shows its first page, captioned with the product's name.
    std::vector<unsigned long> setup;
    EXPECT_TRUE(WaitFor(
        [&] {
            setup = WindowsTitled("Korvan Control Center Setup");
            return !setup.empty();
        },
        60s))
        << launcher->Err();
    EXPECT_TRUE(WindowsTitled("KorvanError").empty()) << "the launcher found setup.exe";
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    EXPECT_TRUE(WaitFor(
        [&] { return SidePictureShown(fs::path(ZENTILE_E2E_SCREENS) / info->name() / "welcome.png"); }, 10s))
        << "the welcome page shows the product's picture";
}

// Setup run by hand: Enter through its pages installs, and the finish page,
// beside the product's picture, starts the installed control centre, its
// option ticked unless the user clears it.
TEST_F(WineMedium, FinishPageStartsTheControlCentre)
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const fs::path shots = fs::path(ZENTILE_E2E_SCREENS) / info->name();
    auto setup = Start({(kMedium / "KorvanControlCenter/setup.exe").string()}, "setup");
    const auto enter = [] {
        Shell(
            "xdotool search --onlyvisible --name 'Korvan Control Center Setup' windowfocus --sync sleep 0.3 "
            "key Return");
    };
    ASSERT_TRUE(WaitFor([&] { return SidePictureShown(shots / "welcome.png"); }, 60s)) << setup->Err();
    enter();  // Welcome: Next
    ASSERT_TRUE(WaitFor([&] { return !SidePictureShown(shots / "folder.png"); }, 10s));
    enter();  // Folder: Next
    std::this_thread::sleep_for(1s);
    enter();  // Components: Install
    ASSERT_TRUE(WaitFor([] { return fs::exists(kInstallDir / "uninstall.exe"); }, 60s)) << setup->Err();
    ASSERT_TRUE(WaitFor([&] { return SidePictureShown(shots / "finish.png"); }, 30s)) << "the finish page";
    EXPECT_EQ(WineProcessesNamed("ZentileMaster.exe"), 0);
    enter();  // Finish, with the start option ticked
    EXPECT_EQ(setup->WaitExit(30s), 0) << setup->Err();
    ASSERT_TRUE(WaitFor(MainWindowShown, 60s)) << "the control centre started from the finish page";
    Click(kMainX + 1093, kMainY + 15);  // Exit
    EXPECT_TRUE(WaitFor([] { return WineProcessesNamed("ZentileMaster.exe") == 0; }, 15s));
    ASSERT_EQ(Run({(kInstallDir / "uninstall.exe").string(), "/S"}, "uninstall", 60s), 0);
    EXPECT_TRUE(WaitFor([] { return !fs::exists(kInstallDir / "uninstall.exe"); }, 60s));
}
