#pragma once
#include <memory>

#include "platform/WindowHost.h"

// Window host on GTK 3 for X11. Windows are undecorated toplevels with the
// screen's RGBA visual, painted from the presented surface; without a
// compositor they are shaped from the surface's alpha so that transparent
// pixels do not show. Posted messages, quit requests and closures handed over
// by other threads go through one queue that the GLib main context of the
// user-interface thread (the thread that made the host) dispatches in order.
// Message boxes are GtkMessageDialogs, pop-up menus GtkMenus.
class GtkHost : public WindowHost {
public:
    // Opens the display and starts GTK; null when there is no display.
    static std::unique_ptr<GtkHost> Create();
    ~GtkHost() override;

    bool PostWindowMessage(HostWindowId window, unsigned message, WParam wParam,
                           LParam lParam) override;
    LResult SendWindowMessage(HostWindowId window, unsigned message, WParam wParam,
                              LParam lParam) override;
    void PostQuit(int exitCode) override;
    int RunModalLoop() override;
    void EndModalLoop(int result) override;
    void PumpMessages(uint32_t maxWaitMs) override;
    void RunOnUiThread(const std::function<void()>& fn) override;
    bool IsUiThread() const override;
    Clock& GetClock() override;

    std::unique_ptr<NativeWindow> CreateNativeWindow(WindowMessageTarget& target,
                                                     HostWindowId owner) override;
    int ShowMessageBox(HostWindowId owner, const std::wstring& text, const std::wstring& caption,
                       unsigned type) override;
    int ShowPopupMenu(HostWindowId owner, const std::vector<std::wstring>& items, int32_t x,
                      int32_t y) override;

    struct Impl;

private:
    GtkHost();
    std::unique_ptr<Impl> impl_;
};
