#pragma once
// The launcher window on the headless host against a scripted system: which
// files exist beside the launcher, what it started, and the bitness of the
// operating system.
#include <gtest/gtest.h>
#include "tests/support/TestPlatform.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "installer/InstallerWindow.h"
#include "platform/LauncherSystem.h"
#include "tests/support/HeadlessHost.h"

namespace insttest {

constexpr const wchar_t* kFolder = L"/media/korvan";

class ScriptedSystem : public LauncherSystem {
public:
    std::set<std::wstring> files;
    std::vector<std::wstring> started;
    bool os64 = true;

    std::wstring ProgramFolder() override { return kFolder; }
    bool FileExists(const std::wstring& path) override { return files.count(path) != 0; }
    bool StartProgram(const std::wstring& path) override
    {
        started.push_back(path);
        return true;
    }
    bool IsOperatingSystem64Bit() override { return os64; }

    // Puts every file the launcher can start beside it.
    void AddAllFiles()
    {
        for (const wchar_t* name :
             {InstallerWindow::kSetupProgram, InstallerWindow::kDriverX64, InstallerWindow::kDriverX86})
            files.insert(Beside(name));
    }
    static std::wstring Beside(const wchar_t* name) { return std::wstring(kFolder) + L"/" + name; }
};

// The launcher window, made and initialised the way DoModal does it, without
// a modal loop: the test dispatches the queue itself.
class LauncherFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        system_.AddAllFiles();
        dialog_ = std::make_unique<InstallerWindow>(host_, system_);
        ASSERT_TRUE(dialog_->Create());
        window_ = host_.FindWindow(dialog_->WindowId());
        ASSERT_NE(window_, nullptr);
    }
    void TearDown() override
    {
        if (dialog_)
            dialog_->DestroyWindow();
    }

    // A click in window pixels, then whatever it posted is handled.
    void Click(int32_t x, int32_t y)
    {
        window_->Press(x, y);
        window_->Release(x, y);
        host_.DispatchPending();
    }
    std::vector<QueuedWindowMessage> Queued() const { return host_.QueuedMessages(); }
    // Sum of the presented pixels in the rectangle, to tell frames apart.
    uint64_t RegionSum(const SkinRect& r) const
    {
        uint64_t sum = 0;
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x)
                sum = sum * 31 + window_->FramePixel(x, y);
        return sum;
    }

    TestHost host_;
    ScriptedSystem system_;
    std::unique_ptr<InstallerWindow> dialog_;
    HeadlessWindow* window_ = nullptr;
};

}  // namespace insttest
