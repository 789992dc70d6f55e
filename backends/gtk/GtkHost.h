#pragma once
#include <functional>
#include <memory>

#include "platform/WindowHost.h"

// Window host on GTK 3 for X11. Windows are undecorated toplevels with the
// screen's RGBA visual, painted from the presented surface; without a
// compositor they are shaped from the surface's alpha so that transparent
// pixels do not show. The GLib main context of the user-interface thread (the
// thread that made the host) delivers input to the windows and also serves the
// attached message queue, above input, so that posted work keeps flowing
// inside message boxes and menus too. Message boxes are GtkMessageDialogs,
// pop-up menus GtkMenus.
class GtkHost : public WindowHost {
public:
    // Opens the display and starts GTK; null when there is no display. The
    // windows draw with drawing and read their skins through files, both of
    // which outlive the host.
    static std::unique_ptr<GtkHost> Create(DrawingBackend& drawing, FileSystem& files);
    // What a user is told when Create finds no display.
    static constexpr const char* kNoDisplayHint =
        "cannot open an X11 display; start it on a running X server";
    // Called once on the thread that found the display gone, after the line
    // that says so and before the program ends with status 1: a program puts
    // back what it promised there. It must not draw or touch the display.
    // Null clears it.
    static void SetDisplayLostHandler(std::function<void()> handler);
    ~GtkHost() override;

    void AttachQueue(PostedWork& queue) override;
    void WaitForEvents(uint32_t maxWaitMs) override;
    void Wake() override;
    Clock& GetClock() override;
    DrawingBackend& Drawing() override { return drawing_; }
    FileSystem& Files() override { return files_; }
    WindowMessageTarget* TargetOf(HostWindowId window) override;

    std::unique_ptr<NativeWindow> CreateNativeWindow(WindowMessageTarget& target,
                                                     HostWindowId owner) override;
    int ShowMessageBox(HostWindowId owner, const std::wstring& text, const std::wstring& caption,
                       unsigned type) override;
    int ShowPopupMenu(HostWindowId owner, const std::vector<std::wstring>& items, int32_t x,
                      int32_t y) override;

    struct Impl;

private:
    GtkHost(DrawingBackend& drawing, FileSystem& files);
    DrawingBackend& drawing_;
    FileSystem& files_;
    std::unique_ptr<Impl> impl_;
};
