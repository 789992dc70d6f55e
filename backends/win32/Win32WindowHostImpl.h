#pragma once
// What the host and its windows share: the window classes, the wake window
// that keeps the portable queue flowing, and the windows by id.
#include <windows.h>

#include <atomic>
#include <map>
#include <mutex>

#include "backends/win32/Win32WindowHost.h"

namespace win32host {

class Win32NativeWindow;

inline constexpr wchar_t kWindowClass[] = L"ZentileLayeredWindow";
inline constexpr wchar_t kWakeClass[] = L"ZentileHostWake";

}  // namespace win32host

struct Win32WindowHost::Impl {
    HINSTANCE instance = nullptr;
    HWND wake = nullptr;
    HWND menuOwner = nullptr;  // stands in as a menu's owner when it has none
    PostedWork* queue = nullptr;
    std::atomic<bool> wakePosted{false};

    std::mutex mutex;
    std::map<HostWindowId, win32host::Win32NativeWindow*> windows;
    HostWindowId nextId = 1;

    win32host::Win32NativeWindow* Find(HostWindowId id)
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto it = windows.find(id);
        return it == windows.end() ? nullptr : it->second;
    }
    void CancelCapture()
    {
        if (GetCapture())
            ::ReleaseCapture();
    }
    // Dispatches a bounded number of posted entries; more waiting ask for
    // another wake message, so that pending input goes first.
    void DispatchPosted();
    // Asks the wake window to dispatch posted entries, once until it has.
    void Post();

    static LRESULT CALLBACK WakeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
};
