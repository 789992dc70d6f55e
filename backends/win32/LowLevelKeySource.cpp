#include "backends/win32/LowLevelKeySource.h"

#include <windows.h>

namespace {

constexpr wchar_t kWindowClass[] = L"ZentileLowLevelKeySink";

// What the hook procedure of the current thread posts to; each hook thread
// has its own.
struct HookTarget {
    HWND window = nullptr;
    intptr_t generation = 0;
};
thread_local HookTarget t_target;

LRESULT CALLBACK KeyboardProc(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION && lParam != 0 && t_target.window) {
        const auto* event = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
        KeyTransition transition;
        bool known = true;
        switch (wParam) {
            case WM_KEYDOWN:
                transition = KeyTransition::Down;
                break;
            case WM_KEYUP:
                transition = KeyTransition::Up;
                break;
            case WM_SYSKEYDOWN:
                transition = KeyTransition::SysDown;
                break;
            case WM_SYSKEYUP:
                transition = KeyTransition::SysUp;
                break;
            default:
                transition = KeyTransition::Down;
                known = false;
                break;
        }
        if (known) {
            uint32_t key = event->vkCode & 0xFF;
            // Keys without a virtual-key code get one above 0xFF from their
            // scan code, so press and release still pair up.
            if (key == 0 || key == 0xFF)
                key = 0x100 + (event->scanCode & 0xFF) + ((event->flags & LLKHF_EXTENDED) ? 0x100 : 0);
            PostMessageW(t_target.window, LowLevelKeySource::kKeyMessage, WPARAM(key),
                         LPARAM((t_target.generation << 2) | intptr_t(transition)));
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK SinkWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == LowLevelKeySource::kKeyMessage) {
        auto* source = reinterpret_cast<LowLevelKeySource*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (source)
            source->Deliver(uintptr_t(wParam), intptr_t(lParam));
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool RegisterSinkClass()
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = SinkWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kWindowClass;
    return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

LowLevelKeySource::~LowLevelKeySource()
{
    Unsubscribe();
}

bool LowLevelKeySource::Subscribe(KeySink& sink)
{
    if (window_) {
        sink_ = &sink;  // the hook runs on; only the sink changes
        return true;
    }
    if (!RegisterSinkClass())
        return false;
    HWND window = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    if (!window)
        return false;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));

    ++generation_;
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!ready) {
        DestroyWindow(window);
        return false;
    }
    bool installed = false;
    thread_ = std::thread(&LowLevelKeySource::HookThread, this, generation_, static_cast<void*>(window),
                          static_cast<void*>(ready), &installed);
    WaitForSingleObject(ready, INFINITE);
    CloseHandle(ready);
    if (!installed) {
        thread_.join();
        DestroyWindow(window);
        return false;
    }
    window_ = window;
    sink_ = &sink;
    return true;
}

void LowLevelKeySource::Unsubscribe()
{
    if (!window_)
        return;
    PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
    thread_.join();
    threadId_ = 0;
    // Events already posted are dropped twice over: the window goes, and they
    // carry an old generation.
    ++generation_;
    sink_ = nullptr;
    DestroyWindow(static_cast<HWND>(window_));
    window_ = nullptr;
}

void LowLevelKeySource::Deliver(uintptr_t wParam, intptr_t lParam)
{
    if (!sink_ || (lParam >> 2) != generation_)
        return;
    KeyEvent event;
    event.virtualKey = uint32_t(wParam);
    event.transition = KeyTransition(lParam & 3);
    sink_->OnGlobalKey(event);
}

void LowLevelKeySource::HookThread(intptr_t generation, void* window, void* ready, bool* installed)
{
    t_target.window = static_cast<HWND>(window);
    t_target.generation = generation;
    // The thread's message queue must exist before Unsubscribe can post WM_QUIT to it.
    MSG msg;
    PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    threadId_ = GetCurrentThreadId();
    HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, KeyboardProc, GetModuleHandleW(nullptr), 0);
    *installed = hook != nullptr;
    SetEvent(static_cast<HANDLE>(ready));
    if (!hook)
        return;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    UnhookWindowsHookEx(hook);
    t_target.window = nullptr;
}
