#include "backends/x11/XRandrMonitors.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <cstdlib>

namespace {

// The X error of the requests between Begin and End; X reports errors later
// and through a process-wide handler, so the handler only records the first
// one and End waits for the server's replies.
class ErrorTrap {
public:
    explicit ErrorTrap(Display* display) : display_(display)
    {
        trapped_ = 0;
        previous_ = XSetErrorHandler(&ErrorTrap::Handler);
    }
    ~ErrorTrap() { XSetErrorHandler(previous_); }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    // False, with the server's words for the error, when a request failed.
    bool End(std::string& why)
    {
        XSync(display_, False);
        if (trapped_ == 0)
            return true;
        char text[256] = {};
        XGetErrorText(display_, trapped_, text, sizeof text);
        why = std::string("the X server refused it (") + text + ")";
        return false;
    }

private:
    static int Handler(Display*, XErrorEvent* event)
    {
        if (trapped_ == 0)
            trapped_ = event->error_code;
        return 0;
    }

    static inline int trapped_ = 0;
    Display* display_;
    XErrorHandler previous_ = nullptr;
};

std::string AtomName(Display* display, Atom atom)
{
    char* name = atom != None ? XGetAtomName(display, atom) : nullptr;
    std::string text = name ? name : "";
    if (name)
        XFree(name);
    return text;
}

class XRandrMonitors : public PanelMonitorWriter {
public:
    explicit XRandrMonitors(Display* display) : display_(display), root_(DefaultRootWindow(display)) {}
    ~XRandrMonitors() override { XCloseDisplay(display_); }
    XRandrMonitors(const XRandrMonitors&) = delete;
    XRandrMonitors& operator=(const XRandrMonitors&) = delete;

    std::vector<VideoOutput> Outputs() override
    {
        std::vector<VideoOutput> outputs;
        XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display_, root_);
        if (!resources)
            return outputs;
        const RROutput primary = XRRGetOutputPrimary(display_, root_);
        for (int i = 0; i < resources->noutput; ++i) {
            XRROutputInfo* info = XRRGetOutputInfo(display_, resources, resources->outputs[i]);
            if (!info)
                continue;
            VideoOutput o;
            o.name.assign(info->name, size_t(info->nameLen));
            o.primary = resources->outputs[i] == primary;
            o.widthMm = int(info->mm_width);
            o.heightMm = int(info->mm_height);
            if (info->crtc != None) {
                if (XRRCrtcInfo* crtc = XRRGetCrtcInfo(display_, resources, info->crtc)) {
                    o.active = crtc->mode != None;
                    o.x = crtc->x;
                    o.y = crtc->y;
                    o.width = int(crtc->width);
                    o.height = int(crtc->height);
                    XRRFreeCrtcInfo(crtc);
                }
            }
            XRRFreeOutputInfo(info);
            outputs.push_back(std::move(o));
        }
        XRRFreeScreenResources(resources);
        return outputs;
    }

    std::vector<DesktopMonitor> Monitors() override
    {
        std::vector<DesktopMonitor> monitors;
        int count = 0;
        XRRMonitorInfo* list = XRRGetMonitors(display_, root_, False, &count);
        if (!list)
            return monitors;
        XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display_, root_);
        for (int i = 0; i < count; ++i) {
            const XRRMonitorInfo& info = list[i];
            DesktopMonitor m;
            m.name = AtomName(display_, info.name);
            m.primary = info.primary;
            m.automatic = info.automatic;
            m.x = info.x;
            m.y = info.y;
            m.width = info.width;
            m.height = info.height;
            m.widthMm = info.mwidth;
            m.heightMm = info.mheight;
            for (int k = 0; k < info.noutput && resources; ++k) {
                if (XRROutputInfo* output = XRRGetOutputInfo(display_, resources, info.outputs[k])) {
                    m.outputs.emplace_back(output->name, size_t(output->nameLen));
                    XRRFreeOutputInfo(output);
                }
            }
            monitors.push_back(std::move(m));
        }
        if (resources)
            XRRFreeScreenResources(resources);
        XRRFreeMonitors(list);
        return monitors;
    }

    bool SetMonitor(const DesktopMonitor& m, std::string& why) override
    {
        std::vector<RROutput> outputs;
        if (!m.outputs.empty()) {
            XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display_, root_);
            for (int i = 0; resources && i < resources->noutput; ++i) {
                if (XRROutputInfo* info = XRRGetOutputInfo(display_, resources, resources->outputs[i])) {
                    for (const std::string& name : m.outputs)
                        if (name == std::string(info->name, size_t(info->nameLen)))
                            outputs.push_back(resources->outputs[i]);
                    XRRFreeOutputInfo(info);
                }
            }
            if (resources)
                XRRFreeScreenResources(resources);
            if (outputs.size() != m.outputs.size()) {
                why = "the X server has no output " + m.outputs.front();
                return false;
            }
        }
        XRRMonitorInfo* info = XRRAllocateMonitor(display_, int(outputs.size()));
        if (!info) {
            why = "out of memory";
            return false;
        }
        info->name = XInternAtom(display_, m.name.c_str(), False);
        info->primary = m.primary;
        info->automatic = False;
        info->x = m.x;
        info->y = m.y;
        info->width = m.width;
        info->height = m.height;
        info->mwidth = m.widthMm;
        info->mheight = m.heightMm;
        for (size_t i = 0; i < outputs.size(); ++i)
            info->outputs[i] = outputs[i];
        ErrorTrap trap(display_);
        XRRSetMonitor(display_, root_, info);
        XRRFreeMonitors(info);
        return trap.End(why);
    }

    bool DeleteMonitor(const std::string& name, std::string& why) override
    {
        const Atom atom = XInternAtom(display_, name.c_str(), True);
        if (atom == None) {
            why = "there is no monitor " + name;
            return false;
        }
        ErrorTrap trap(display_);
        XRRDeleteMonitor(display_, root_, atom);
        return trap.End(why);
    }

    // A set or deleted monitor gets only a ConfigureNotify of the root window,
    // which GTK and the window managers built on it (xfwm4) do not follow on a
    // server with RandR 1.3 or later. They follow RRScreenChangeNotify, which
    // the server sends when the screen's size changes, physical size included. So the
    // screen gets one millimetre wider and then its own size again: the
    // pixels stay as they are, and the last announcement carries the screen
    // as it was.
    bool AnnounceChange(std::string& why) override
    {
        const int screen = DefaultScreen(display_);
        const int width = DisplayWidth(display_, screen), height = DisplayHeight(display_, screen);
        const int widthMm = DisplayWidthMM(display_, screen), heightMm = DisplayHeightMM(display_, screen);
        ErrorTrap trap(display_);
        XRRSetScreenSize(display_, root_, width, height, widthMm + 1, heightMm);
        XRRSetScreenSize(display_, root_, width, height, widthMm, heightMm);
        return trap.End(why);
    }

    // Xwayland names its outputs XWAYLAND0, XWAYLAND1 ...
    bool UnderWayland() override
    {
        if (const char* wayland = std::getenv("WAYLAND_DISPLAY"); wayland && *wayland)
            return true;
        for (const VideoOutput& output : Outputs())
            if (output.name.rfind("XWAYLAND", 0) == 0)
                return true;
        return false;
    }

private:
    Display* display_;
    Window root_;
};

}  // namespace

std::unique_ptr<PanelMonitorWriter> OpenXRandrMonitors(std::string& why)
{
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) {
        why = "DISPLAY is not set";
        return nullptr;
    }
    Display* display = XOpenDisplay(name);
    if (!display) {
        why = std::string("the X display '") + name + "' cannot be opened";
        return nullptr;
    }
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!XRRQueryExtension(display, &eventBase, &errorBase) || !XRRQueryVersion(display, &major, &minor) ||
        major < 1 || (major == 1 && minor < 5)) {
        XCloseDisplay(display);
        why = std::string("the X display '") + name + "' has no RandR 1.5 monitors";
        return nullptr;
    }
    return std::make_unique<XRandrMonitors>(display);
}
