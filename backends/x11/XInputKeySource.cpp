#include "backends/x11/XInputKeySource.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <glib.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

// Keys without a layout-independent virtual-key code are reported as this
// plus their keycode: above every virtual-key code, unique per physical key.
constexpr uint32_t kUnnamedKeyBase = 0x100;

struct NamedKey {
    const char* name;
    uint32_t virtualKey;
};

// Keys whose virtual-key code does not depend on the layout. The digit row,
// F-keys and keypad are generated below.
constexpr NamedKey kNamedKeys[] = {
    {"ESC", 0x1B},  {"TAB", 0x09},  {"RTRN", 0x0D}, {"SPCE", 0x20}, {"BKSP", 0x08}, {"CAPS", 0x14},
    {"NMLK", 0x90}, {"LFSH", 0xA0}, {"RTSH", 0xA1}, {"LCTL", 0xA2}, {"RCTL", 0xA3}, {"LALT", 0xA4},
    {"RALT", 0xA5}, {"LWIN", 0x5B}, {"RWIN", 0x5C}, {"LEFT", 0x25}, {"UP", 0x26},   {"RGHT", 0x27},
    {"DOWN", 0x28}, {"INS", 0x2D},  {"DELE", 0x2E}, {"HOME", 0x24}, {"END", 0x23},  {"PGUP", 0x21},
    {"PGDN", 0x22}, {"KPEN", 0x0D}, {"KPMU", 0x6A}, {"KPAD", 0x6B}, {"KPSU", 0x6D}, {"KPDL", 0x6E},
    {"KPDV", 0x6F},
};

// Parses the decimal number after a prefix ("AE" in "AE07"); -1 when the name
// is not the prefix followed by digits only.
int NumberAfter(const std::string& name, const char* prefix)
{
    const size_t n = std::strlen(prefix);
    if (name.size() <= n || name.compare(0, n, prefix) != 0)
        return -1;
    int value = 0;
    for (size_t i = n; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9')
            return -1;
        value = value * 10 + (name[i] - '0');
    }
    return value;
}

// Events on their way to the user-interface thread. Shared with the idle
// callbacks, so that one still queued when the source is gone finds the sink
// cleared instead of freed memory.
struct Delivery {
    std::mutex mutex;
    std::deque<KeyEvent> events;  // under mutex
    bool drainScheduled = false;  // under mutex
    std::atomic<bool> subscribed{false};
    KeySink* sink = nullptr;  // user-interface thread only
};

gboolean DrainOnUiThread(gpointer data)
{
    Delivery& delivery = **static_cast<std::shared_ptr<Delivery>*>(data);
    std::deque<KeyEvent> events;
    {
        std::lock_guard<std::mutex> lock(delivery.mutex);
        events.swap(delivery.events);
        delivery.drainScheduled = false;
    }
    for (const KeyEvent& event : events) {
        if (!delivery.sink)
            break;
        delivery.sink->OnGlobalKey(event);
    }
    return G_SOURCE_REMOVE;
}

void FreeDeliveryRef(gpointer data)
{
    delete static_cast<std::shared_ptr<Delivery>*>(data);
}

}  // namespace

struct XInputKeySource::Impl {
    Display* display = nullptr;
    // Used by the user-interface thread in Create and after the reader has
    // ended, by the reader in between: never by two threads at once.
    int xiOpcode = 0;
    int xkbEventBase = 0;
    int wakeRead = -1;
    int wakeWrite = -1;
    std::thread reader;
    std::shared_ptr<Delivery> delivery = std::make_shared<Delivery>();

    mutable std::mutex keymapMutex;
    std::array<uint32_t, 256> keymap{};  // under keymapMutex; written by the reader

    ~Impl()
    {
        if (reader.joinable()) {
            const char stop = 0;
            while (write(wakeWrite, &stop, 1) < 0 && errno == EINTR) {
            }
            reader.join();
        }
        if (wakeRead >= 0)
            close(wakeRead);
        if (wakeWrite >= 0)
            close(wakeWrite);
        if (display)
            XCloseDisplay(display);
    }

    // Reads the key names of the core keyboard and rebuilds the keycode table.
    void RebuildKeymap()
    {
        std::array<uint32_t, 256> table{};
        for (unsigned keycode = 0; keycode < table.size(); ++keycode)
            table[keycode] = kUnnamedKeyBase + keycode;
        XkbDescPtr xkb = XkbGetMap(display, 0, XkbUseCoreKbd);
        if (xkb && XkbGetNames(display, XkbKeyNamesMask, xkb) == Success && xkb->names && xkb->names->keys) {
            for (unsigned keycode = xkb->min_key_code; keycode <= xkb->max_key_code; ++keycode) {
                const char* raw = xkb->names->keys[keycode].name;
                const std::string name(raw, strnlen(raw, XkbKeyNameLength));
                if (const uint32_t vk = VirtualKeyForKeyName(name))
                    table[keycode] = vk;
            }
        }
        if (xkb)
            XkbFreeKeyboard(xkb, 0, True);
        std::lock_guard<std::mutex> lock(keymapMutex);
        keymap = table;
    }

    uint32_t Lookup(unsigned keycode) const
    {
        std::lock_guard<std::mutex> lock(keymapMutex);
        return keycode < keymap.size() ? keymap[keycode] : kUnnamedKeyBase + keycode;
    }

    void Queue(const KeyEvent& event)
    {
        if (!delivery->subscribed.load())
            return;
        std::lock_guard<std::mutex> lock(delivery->mutex);
        delivery->events.push_back(event);
        if (!delivery->drainScheduled) {
            delivery->drainScheduled = true;
            // An idle source of the global default context: always queued for
            // the thread running that context's loop, never run here.
            g_idle_add_full(G_PRIORITY_DEFAULT, DrainOnUiThread, new std::shared_ptr<Delivery>(delivery),
                            FreeDeliveryRef);
        }
    }

    void Run()
    {
        // Alt and Ctrl already held when watching starts count as held.
        SystemKeyTracker tracker;
        char held[32] = {};
        XQueryKeymap(display, held);
        for (unsigned keycode = 0; keycode < 256; ++keycode) {
            if (held[keycode / 8] & (1 << (keycode % 8)))
                tracker.Press(Lookup(keycode));
        }

        pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {wakeRead, POLLIN, 0}};
        for (;;) {
            while (XPending(display) > 0) {
                XEvent event;
                XNextEvent(display, &event);
                Handle(event, tracker);
            }
            if (poll(fds, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            if (fds[1].revents)
                return;
            if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL))
                return;
        }
    }

    void Handle(XEvent& event, SystemKeyTracker& tracker)
    {
        if (event.type == xkbEventBase) {
            const int kind = reinterpret_cast<XkbEvent&>(event).any.xkb_type;
            if (kind == XkbNewKeyboardNotify || kind == XkbNamesNotify)
                RebuildKeymap();
            return;
        }
        XGenericEventCookie& cookie = event.xcookie;
        if (cookie.type != GenericEvent || cookie.extension != xiOpcode || !XGetEventData(display, &cookie))
            return;
        if (cookie.evtype == XI_RawKeyPress || cookie.evtype == XI_RawKeyRelease) {
            const auto* raw = static_cast<const XIRawEvent*>(cookie.data);
            const uint32_t vk = Lookup(unsigned(raw->detail));
            const KeyTransition transition =
                cookie.evtype == XI_RawKeyPress ? tracker.Press(vk) : tracker.Release(vk);
            Queue(KeyEvent{vk, transition});
        }
        XFreeEventData(display, &cookie);
    }
};

std::unique_ptr<XInputKeySource> XInputKeySource::Create(const char* displayName, std::string* whyNot)
{
    auto fail = [whyNot](const char* reason) {
        if (whyNot)
            *whyNot = reason;
        return std::unique_ptr<XInputKeySource>();
    };
    auto impl = std::make_unique<Impl>();
    impl->display = XOpenDisplay(displayName);
    if (!impl->display)
        return fail("cannot open the X display");

    int event = 0;
    int error = 0;
    if (!XQueryExtension(impl->display, "XInputExtension", &impl->xiOpcode, &event, &error))
        return fail("the X server has no XInput extension");
    // 2.1 or later: raw events arrive even while another client grabs the
    // keyboard.
    int major = 2;
    int minor = 2;
    if (XIQueryVersion(impl->display, &major, &minor) != Success || major < 2 || (major == 2 && minor < 1))
        return fail("the X server's XInput extension is older than 2.1");

    int xkbMajor = XkbMajorVersion;
    int xkbMinor = XkbMinorVersion;
    int xkbOpcode = 0;
    if (!XkbQueryExtension(impl->display, &xkbOpcode, &impl->xkbEventBase, &error, &xkbMajor, &xkbMinor))
        return fail("the X server has no XKB extension");
    XkbSelectEvents(impl->display, XkbUseCoreKbd, XkbNewKeyboardNotifyMask | XkbNamesNotifyMask,
                    XkbNewKeyboardNotifyMask | XkbNamesNotifyMask);
    impl->RebuildKeymap();

    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawKeyRelease);
    XIEventMask mask{XIAllMasterDevices, int(sizeof(bits)), bits};
    XISelectEvents(impl->display, DefaultRootWindow(impl->display), &mask, 1);
    XSync(impl->display, False);

    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return fail("cannot create the wake-up pipe");
    impl->wakeRead = fds[0];
    impl->wakeWrite = fds[1];
    Impl* raw = impl.get();
    impl->reader = std::thread([raw] { raw->Run(); });
    return std::unique_ptr<XInputKeySource>(new XInputKeySource(std::move(impl)));
}

XInputKeySource::XInputKeySource(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

XInputKeySource::~XInputKeySource()
{
    Unsubscribe();
}

bool XInputKeySource::Subscribe(KeySink& sink)
{
    impl_->delivery->sink = &sink;
    impl_->delivery->subscribed.store(true);
    return true;
}

void XInputKeySource::Unsubscribe()
{
    Delivery& delivery = *impl_->delivery;
    delivery.subscribed.store(false);
    delivery.sink = nullptr;
    std::lock_guard<std::mutex> lock(delivery.mutex);
    delivery.events.clear();
}

uint32_t XInputKeySource::VirtualKeyForKeycode(unsigned keycode) const
{
    return impl_->Lookup(keycode);
}

uint32_t XInputKeySource::VirtualKeyForKeyName(const std::string& name)
{
    for (const NamedKey& key : kNamedKeys) {
        if (name == key.name)
            return key.virtualKey;
    }
    // Main row: AE01..AE09 are '1'..'9', AE10 is '0'.
    if (const int n = NumberAfter(name, "AE"); n >= 1 && n <= 10)
        return VirtualKey::kDigit0 + uint32_t(n % 10);
    if (const int n = NumberAfter(name, "FK"); n >= 1 && n <= 24)
        return VirtualKey::kF1 + uint32_t(n - 1);
    if (const int n = NumberAfter(name, "KP"); n >= 0 && n <= 9)
        return VirtualKey::kNumpad0 + uint32_t(n);
    return 0;
}
