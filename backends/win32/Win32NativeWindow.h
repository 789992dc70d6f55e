#pragma once
// One layered top-level window of the Win32 host: its face, its place and
// scale, and the window procedure that turns the system's messages into the
// ones the core speaks.
#include <windows.h>

#include "backends/win32/Win32Dpi.h"
#include "backends/win32/Win32LayeredFace.h"
#include "backends/win32/Win32WindowHostImpl.h"
#include "platform/WindowHost.h"

namespace win32host {

class Win32NativeWindow : public NativeWindow {
public:
    // Owned by owner when it is given: the owner's splash, which has no
    // task-bar entry and never takes the focus.
    Win32NativeWindow(Win32WindowHost::Impl& host, WindowMessageTarget& target, HostWindowId id, HWND owner);
    ~Win32NativeWindow() override;
    Win32NativeWindow(const Win32NativeWindow&) = delete;
    Win32NativeWindow& operator=(const Win32NativeWindow&) = delete;

    bool Made() const { return hwnd_ != nullptr; }
    HWND Handle() const { return hwnd_; }
    WindowMessageTarget& Target() { return target_; }

    HostWindowId Id() const override { return id_; }
    // Positions, sizes and pointer input are in units; the window itself lives
    // in the monitor's pixels, Scale() per unit, rounded to the nearest.
    double Scale() const override { return double(dpi_) / kBaseDpi; }

    void Present(const HostPixels& pixels, int32_t xUnits, int32_t yUnits, int32_t widthUnits,
                 int32_t heightUnits) override;
    void PresentDevicePixels(const HostPixels& pixels, int32_t x, int32_t y, int32_t width,
                             int32_t height) override;
    void Show() override;
    void Hide() override;
    bool IsVisible() const override;
    void Move(int32_t x, int32_t y) override;
    SkinRect GetWindowRect() const override;
    void SetCursor(HostCursor shape) override;
    void BeginMoveDrag() override;
    void SetCapture() override;
    void ReleaseCapture() override;
    bool SetIcon(const uint8_t* png, size_t size) override;
    void SetTitle(const std::wstring& title) override;
    void SetKeepAbove(bool above) override;

    // The window class's procedure.
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

private:
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    int32_t ToPixels(int32_t units) const;
    int32_t ToUnits(int32_t pixels) const;
    // A client point in pixels to the unit that pixel lies in, so that every
    // pixel of a control's scaled rectangle hits the control.
    LParam PointToUnits(LPARAM lParam) const;

    Win32WindowHost::Impl& host_;
    WindowMessageTarget& target_;
    HostWindowId id_;
    bool owned_;
    HWND hwnd_ = nullptr;
    LayeredFace face_;
    HostCursor cursor_ = HostCursor::Arrow;
    HICON bigIcon_ = nullptr;
    HICON smallIcon_ = nullptr;
    UINT dpi_ = kBaseDpi;
};

}  // namespace win32host
