#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "ZentileVersion.h"
#include "skin/SkinControlSet.h"
#include "skin/SkinControls.h"
#include "skin/SkinDialog.h"

class LauncherSystem;

// The launcher's window: a skinned borderless picture from the program's own
// PNG resources (background 129) with a title label and three buttons, Close,
// Control Center and Driver. The two large buttons start the control centre's
// setup program and the driver installer that fits the operating system; both
// lie in folders beside the launcher. The window is centred on a fixed
// 1600 x 1050 area and can be dragged by its top strip. A right click opens a
// small menu with the About item.
class InstallerWindow : public SkinDialog {
public:
    // Messages the window posts and handles.
    static constexpr unsigned kPlaceMessage = WM_USER + 11;
    static constexpr unsigned kCloseMessage = WM_USER + 201;
    static constexpr unsigned kControlCenterMessage = WM_USER + 202;
    static constexpr unsigned kDriverMessage = WM_USER + 203;
    // The About command of the window menu (compared with its low four bits
    // masked off).
    static constexpr unsigned kAboutCommand = 0x10;

    // The window's control set: the title, then the buttons.
    enum Group : size_t { kTitleGroup = 0, kButtonGroup = 1 };
    // Button indices: the wParam of each button's message.
    enum Button : size_t { kClose = 0, kControlCenter = 1, kDriver = 2, kButtonCount = 3 };

    static constexpr uint16_t kIconResource = 128;
    static constexpr uint32_t kCloseResource = 130;
    static constexpr uint32_t kDriverResource = 131;
    static constexpr uint32_t kControlCenterResource = 132;

    static constexpr SkinRect kTitleRect{9, 7, 344, 27};
    static constexpr SkinRect kCloseRect{562, 5, 610, 29};
    static constexpr SkinRect kControlCenterRect{274, 100, 580, 157};
    static constexpr SkinRect kDriverRect{334, 213, 582, 273};
    // A press at x <= 560 and y <= 34 drags the window; the strip stops short
    // of the Close button.
    static constexpr int32_t kDragStripRight = 560;
    static constexpr int32_t kDragStripBottom = 34;
    static constexpr int32_t kAreaWidth = 1600;
    static constexpr int32_t kAreaHeight = 1050;

    static constexpr const wchar_t* kVersionText = kZentileDisplayVersionW;
    static constexpr const wchar_t* kAboutMenuItem = L"&About KorvanInstaller...";
    static constexpr const wchar_t* kAboutCaption = L"About KorvanInstaller";
    static constexpr const wchar_t* kAboutText =
        L"KorvanInstaller, Version 1.0\nCopyright (C) 2024 Zentile. All rights reserved.";
    static constexpr const wchar_t* kErrorCaption = L"KorvanError...";
    static constexpr const wchar_t* kInitFailText = L"Initialize Fail.";
    static constexpr const wchar_t* kMissingFileText = L"Can't find the correct install file.";
    // Beside the launcher, with '/' between folder and file.
    static constexpr const wchar_t* kSetupProgram = L"KorvanControlCenter/setup.exe";
    static constexpr const wchar_t* kDriverX64 = L"CP210xVCPInstaller/CP210xVCPInstaller_x64.exe";
    static constexpr const wchar_t* kDriverX86 = L"CP210xVCPInstaller/CP210xVCPInstaller_x86.exe";

    InstallerWindow(UiHost& host, LauncherSystem& system);
    ~InstallerWindow() override;

    // Read access for the window's owner and its tests.
    const SkinLabel& TitleLabel() { return controls_.Labels(kTitleGroup)[0]; }
    const SkinButton& ButtonAt(size_t index) { return controls_.Buttons(kButtonGroup)[index]; }
    // The driver installer for this operating system, beside the launcher.
    std::wstring DriverInstallerPath();

protected:
    bool OnInitDialog() override;
    void OnOK() override {}
    void OnDestroy() override;
    void OnLButtonDown(WParam flags, int32_t x, int32_t y) override;
    void OnScaleChanged() override { Redraw(); }
    void OnLButtonUp(WParam flags, int32_t x, int32_t y) override;
    void OnMouseMove(WParam flags, int32_t x, int32_t y) override;
    LResult OnUserMessage(unsigned message, WParam wParam, LParam lParam) override;
    LResult WindowProc(unsigned message, WParam wParam, LParam lParam) override;

private:
    // Fills and loads the records, makes the surface from the background and
    // places the window; false at the first part that fails.
    bool InitLauncher();
    // Background, title, the three buttons, then the layered update.
    void Redraw();
    void PlaceWindow();
    // Starts the file at path beside the launcher, or tells the user it is
    // missing; the launcher stays open either way.
    void OpenInstallFile(const std::wstring& path);
    void ClearPending(WParam index);
    void ShowAbout();

    LauncherSystem& system_;
    // The title label, then the buttons in Button order (Group).
    SkinControlSet controls_;
    // The program icon's PNG bytes, compiled into the program.
    const uint8_t* iconData_ = nullptr;
    size_t iconSize_ = 0;
};
