#pragma once
// The main window on the headless host with scripted boxes on fake serial
// ports in virtual time: helpers that click the window's controls, run the
// message queue and a worker to their end, and read back what each box got.
#include <gtest/gtest.h>
#include "tests/support/TestPlatform.h"

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "MainWindowTestSupport.h"
#include "device/SettingsRecord.h"
#include "mainwindow/TextTables.h"
#include "tests/support/FakeBox.h"

namespace devtest {

using namespace mwtest;

// Control centres in window pixels.
constexpr int32_t kSerialSwitchX = 86, kSerialSwitchY = 71;
constexpr int32_t kPatternSwitchX = 245, kPatternSwitchY = 71;
constexpr int32_t kRgbwSwitchX = 404, kRgbwSwitchY = 71;
constexpr int32_t kHwResetX = 563, kSwResetX = 722, kApplyX = 1040, kButtonY = 71;
inline int32_t DeviceRadioY(int k)
{
    return 183 + 88 * k;
}
constexpr int32_t kDeviceRadioX = 56;
inline int32_t RadioRowY(int k)
{
    return 150 + 24 * k;
}
constexpr int32_t kDisplayModeX = 180, kDeviceIdX = 686;

class DeviceWindowTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (window_) {
            RunToIdle();
            window_->DestroyWindow();
            window_.reset();
        }
    }

    void Start()
    {
        window_ = std::make_unique<MainWindow>(host_, ports_, clock_);
        window_->OverrideProgramFolder(folder_.Path().wstring());
        window_->Create(nullptr);
        Settle();
    }

    std::shared_ptr<FakeLine> AddBox(int com, uint8_t firmware, uint8_t id)
    {
        auto line = ports_.Add(com);
        BehaveLikeBox(*line, firmware, id);
        return line;
    }
    // A box with a settings record of its own on the port.
    std::shared_ptr<FakeLine> AddFakeBox(int com, FakeBox& box)
    {
        auto line = ports_.Add(com);
        box.Attach(*line);
        return line;
    }

    HeadlessWindow& Native() { return *host_.FindWindow(window_->WindowId()); }
    MainWindowTestAccess Main() { return {*window_}; }

    // Dispatches until nothing more is queued (handlers post follow-ups).
    void Settle()
    {
        for (int round = 0; round < 100 && host_.DispatchPending() > 0; ++round) {
        }
    }
    // Serves a running worker's hand-overs until it has ended, then settles.
    void RunToIdle()
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (Main().WorkerRunning() && std::chrono::steady_clock::now() < limit) {
            host_.WaitForQueued(std::chrono::milliseconds(20));
            host_.DispatchPending();
        }
        ASSERT_FALSE(Main().WorkerRunning()) << "the worker did not end";
        Main().WaitForWorker(false);
        Settle();
    }

    void Click(int32_t x, int32_t y)
    {
        Native().Press(x, y);
        Native().Release(x, y);
        Settle();
    }
    // A push button: the release posts; a worker it starts runs to its end.
    void ClickAndRun(int32_t x, int32_t y)
    {
        Click(x, y);
        RunToIdle();
    }
    void ConnectBySwitch() { Click(kSerialSwitchX, kSerialSwitchY); }
    // Forgets what every line received so far.
    void ClearWrites()
    {
        for (auto& [com, line] : ports_.lines)
            line->writes.clear();
    }
    void Post(unsigned message, WParam wParam)
    {
        host_.PostWindowMessage(window_->WindowId(), message, wParam, 0);
        Settle();
    }
    // A control's report, posted as the control posts it.
    void PostReport(size_t group, uint32_t index)
    {
        Main().PostReport(group, index);
        Settle();
    }
    std::vector<std::wstring> BoxTexts() const
    {
        std::vector<std::wstring> texts;
        for (const RecordedMessageBox& box : host_.MessageBoxes())
            texts.push_back(box.text);
        return texts;
    }
    std::wstring Error(size_t index) const { return std::wstring(TextTables::ErrorMessage(index)); }

    ProgramFolder folder_;
    VirtualClock clock_;
    TestHost host_{clock_};
    FakePorts ports_{clock_};
    std::unique_ptr<MainWindow> window_;
};

}  // namespace devtest
