#pragma once
#include <memory>

#include "platform/WindowHost.h"

// Window host on Win32: WS_POPUP layered windows whose pixels are shown with
// UpdateLayeredWindow, input passed through as the window messages the core
// already speaks, MessageBoxW and TrackPopupMenu, and the wait for events on
// the thread's message queue. The portable queue keeps flowing inside the
// system's modal loops through a message-only window that Wake posts to.
class Win32WindowHost : public WindowHost {
public:
    // Null when the window classes or the wake window cannot be made.
    static std::unique_ptr<Win32WindowHost> Create(DrawingBackend& drawing, FileSystem& files);
    ~Win32WindowHost() override;
    Win32WindowHost(const Win32WindowHost&) = delete;
    Win32WindowHost& operator=(const Win32WindowHost&) = delete;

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
    Win32WindowHost(DrawingBackend& drawing, FileSystem& files, std::unique_ptr<Impl> impl);

    DrawingBackend& drawing_;
    FileSystem& files_;
    std::unique_ptr<Impl> impl_;
};
