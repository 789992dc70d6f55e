#include "backends/gtk/GtkHost.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <unistd.h>

#include "backends/posix/PosixClock.h"
#include "backends/shared/ChangedPixels.h"
#include "backends/shared/ShapeRuns.h"
#include "backends/shared/Utf8Text.h"
#include "platform/DrawingBackend.h"

namespace {

WParam KeyFlags(guint state)
{
    WParam flags = 0;
    if (state & GDK_BUTTON1_MASK)
        flags |= MK_LBUTTON;
    if (state & GDK_SHIFT_MASK)
        flags |= MK_SHIFT;
    if (state & GDK_CONTROL_MASK)
        flags |= MK_CONTROL;
    return flags;
}

int32_t Floor(double v)
{
    return int32_t(std::floor(v));
}

// A menu label with Windows-style access keys ("&About", "&&") in GTK's form
// ("_About", "&"); underscores of the text itself are doubled.
std::string MnemonicLabel(const std::wstring& text)
{
    std::wstring label;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'&') {
            if (i + 1 < text.size() && text[i + 1] == L'&') {
                label += L'&';
                ++i;
            } else {
                label += L'_';
            }
        } else if (text[i] == L'_') {
            label += L"__";
        } else {
            label += text[i];
        }
    }
    return Utf8FromWide(label);
}

// Appends to rects the runs of one row of units of the shape.
void AppendShapeRuns(const uint8_t* first, size_t stride, int32_t unitRow, int32_t unitsWide, int32_t scale,
                     std::vector<uint32_t>& merged, std::vector<cairo_rectangle_int_t>& rects)
{
    ForEachShapeRun(first, stride, unitsWide, scale, merged, [&](int32_t start, int32_t end) {
        rects.push_back(cairo_rectangle_int_t{start, unitRow, end - start, 1});
    });
}

// Whether a pixel in the rectangle (clipped to width x height) turns fully
// transparent or stops being so between the face and the new pixels: only
// then can the window's shape change there.
bool CoverageChanges(const uint8_t* face, size_t faceStride, const HostPixels& pixels, const SkinRect& r,
                     int32_t width, int32_t height)
{
    const int32_t left = std::max(r.left, 0);
    const int32_t right = std::min(r.right, width);
    for (int32_t row = std::max(r.top, 0); row < std::min(r.bottom, height) && left < right; ++row) {
        const auto* was = reinterpret_cast<const uint32_t*>(face + size_t(row) * faceStride) + left;
        const auto* now =
            reinterpret_cast<const uint32_t*>(pixels.data + size_t(row) * size_t(pixels.stride)) + left;
        uint32_t differs = 0;
        for (int32_t c = 0; c < right - left; ++c)
            differs |= uint32_t((was[c] >> 24) == 0) ^ uint32_t((now[c] >> 24) == 0);
        if (differs)
            return true;
    }
    return false;
}

// Whether every pixel of the rectangle (clipped to width x height) has an
// alpha above 0.
bool AllCovered(const HostPixels& pixels, const SkinRect& r, int32_t width, int32_t height)
{
    const int32_t left = std::max(r.left, 0);
    const int32_t right = std::min(r.right, width);
    for (int32_t row = std::max(r.top, 0); row < std::min(r.bottom, height) && left < right; ++row) {
        const auto* now =
            reinterpret_cast<const uint32_t*>(pixels.data + size_t(row) * size_t(pixels.stride)) + left;
        uint32_t bare = 0;
        for (int32_t c = 0; c < right - left; ++c)
            bare |= uint32_t((now[c] >> 24) == 0);
        if (bare)
            return false;
    }
    return true;
}

// Whether the shape (runs sorted by row) holds every unit of the rows
// [top, bottom) from left to right.
bool ShapeHolds(const std::vector<cairo_rectangle_int_t>& shape, int32_t left, int32_t top, int32_t right,
                int32_t bottom)
{
    auto run = std::lower_bound(shape.begin(), shape.end(), top,
                                [](const cairo_rectangle_int_t& r, int32_t row) { return r.y < row; });
    for (int32_t row = top; row < bottom; ++row) {
        bool held = false;
        for (; run != shape.end() && run->y == row; ++run)
            held = held || (run->x <= left && run->x + run->width >= right);
        if (!held)
            return false;
    }
    return true;
}

}  // namespace

class GtkNativeWindow;

struct GtkHost::Impl {
    struct QueueSource {
        GSource base;
        Impl* impl;
    };

    GSource* source = nullptr;
    PostedWork* queue = nullptr;

    std::mutex mutex;
    std::map<HostWindowId, GtkNativeWindow*> windows;
    HostWindowId nextId = 1;

    GtkNativeWindow* Find(HostWindowId id)
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto it = windows.find(id);
        return it == windows.end() ? nullptr : it->second;
    }
    // Message boxes and menus cancel every window's capture.
    void CancelCapture();

    bool HasPosted() const { return queue && queue->HasPosted(); }
    static gboolean Prepare(GSource* s, gint* timeout)
    {
        *timeout = -1;
        return reinterpret_cast<QueueSource*>(s)->impl->HasPosted();
    }
    static gboolean Check(GSource* s) { return reinterpret_cast<QueueSource*>(s)->impl->HasPosted(); }
    static gboolean Dispatch(GSource* s, GSourceFunc, gpointer)
    {
        reinterpret_cast<QueueSource*>(s)->impl->queue->DispatchPosted();
        return G_SOURCE_CONTINUE;
    }
};

// ---------------------------------------------------------------------------
// One window

class GtkNativeWindow : public NativeWindow {
public:
    GtkNativeWindow(GtkHost::Impl& host, WindowMessageTarget& target, HostWindowId id, GtkWindow* owner);
    ~GtkNativeWindow() override;

    HostWindowId Id() const override { return id_; }
    // GTK's scale of the window's monitor (GDK_SCALE): positions, sizes and
    // events are in its units already.
    double Scale() const override { return gtk_widget_get_scale_factor(window_); }
    void Present(const HostPixels& pixels, int32_t x, int32_t y, int32_t width, int32_t height) override;
    // GDK places windows in units of its integer scale, so a device-pixel
    // rectangle is divided by it (monitors start and end on whole units).
    void PresentDevicePixels(const HostPixels& pixels, int32_t x, int32_t y, int32_t width,
                             int32_t height) override
    {
        const int32_t scale = std::max(1, gtk_widget_get_scale_factor(window_));
        const auto units = [scale](int32_t pixels) { return (pixels + scale - 1) / scale; };
        Present(pixels, x / scale, y / scale, units(width), units(height));
    }
    void Show() override;
    void Hide() override;
    bool IsVisible() const override { return gtk_widget_get_visible(window_); }
    void Move(int32_t x, int32_t y) override;
    SkinRect GetWindowRect() const override { return SkinRect{x_, y_, x_ + width_, y_ + height_}; }
    void SetCursor(HostCursor shape) override;
    void BeginMoveDrag() override;
    void SetCapture() override;
    void ReleaseCapture() override;
    bool SetIcon(const uint8_t* png, size_t size) override;
    void SetTitle(const std::wstring& title) override;
    void SetKeepAbove(bool above) override;

    GtkWindow* Widget() const { return GTK_WINDOW(window_); }
    WindowMessageTarget& Target() { return target_; }

private:
    static gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer self);
    static gboolean OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer self);
    static gboolean OnButtonRelease(GtkWidget*, GdkEventButton* event, gpointer self);
    static gboolean OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self);
    static gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self);
    static gboolean OnConfigure(GtkWidget*, GdkEventConfigure* event, gpointer self);
    static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer self);
    static void OnCompositedChanged(GdkScreen*, gpointer self);

    // Copies a frame into the face, clearing what it does not cover, and
    // returns the face's shape, taken from the rows while they are at hand.
    std::vector<cairo_rectangle_int_t> CopyToFace(const HostPixels& pixels, int32_t pixelWidth,
                                                  int32_t pixelHeight);
    // Recomputes the window's shape from the face, rescanning only the unit
    // rows [firstRow, endRow) and keeping the rest of the last shape.
    void UpdateShape(bool force, int32_t firstRow = 0, int32_t endRow = INT32_MAX);
    // Gives the window the shape of these runs, unless it has it already.
    void ApplyShape(std::vector<cairo_rectangle_int_t> rects, bool force);
    bool LeftButtonHeld() const;

    GtkHost::Impl& host_;
    WindowMessageTarget& target_;
    HostWindowId id_;
    GtkWidget* window_;
    gulong compositedHandler_ = 0;
    cairo_surface_t* face_ = nullptr;
    std::vector<cairo_rectangle_int_t> shapeRects_;
    bool shapeApplied_ = false;

    int32_t x_ = 0, y_ = 0, width_ = 0, height_ = 0;
    // A move we asked for and the window system has not confirmed yet: older
    // configure notifications must not overwrite the asked-for position.
    bool moveRequested_ = false;

    bool cursorSet_ = false;
    HostCursor cursor_ = HostCursor::Arrow;
    bool captured_ = false;

    // Double-click detection, the way the platform counts clicks: a second
    // press soon enough and close enough to a first one.
    bool firstPressValid_ = false;
    guint32 firstPressTime_ = 0;
    double firstPressX_ = 0, firstPressY_ = 0;
    guint32 lastPressTime_ = 0;
};

GtkNativeWindow::GtkNativeWindow(GtkHost::Impl& host, WindowMessageTarget& target, HostWindowId id,
                                 GtkWindow* owner)
    : host_(host), target_(target), id_(id), window_(gtk_window_new(GTK_WINDOW_TOPLEVEL))
{
    g_object_ref_sink(window_);
    GtkWindow* window = GTK_WINDOW(window_);
    gtk_window_set_decorated(window, FALSE);
    gtk_window_set_resizable(window, FALSE);
    gtk_window_set_title(window, "");
    gtk_widget_set_app_paintable(window_, TRUE);
    if (owner) {
        // An owned window is the owner's splash: it stays off the task bar and
        // the pager and never takes the focus from the window it belongs to.
        gtk_window_set_transient_for(window, owner);
        gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_SPLASHSCREEN);
        gtk_window_set_skip_taskbar_hint(window, TRUE);
        gtk_window_set_skip_pager_hint(window, TRUE);
        gtk_window_set_accept_focus(window, FALSE);
        gtk_window_set_focus_on_map(window, FALSE);
    }

    GdkScreen* screen = gtk_widget_get_screen(window_);
    if (GdkVisual* visual = gdk_screen_get_rgba_visual(screen))
        gtk_widget_set_visual(window_, visual);

    gtk_widget_add_events(window_, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                       GDK_KEY_PRESS_MASK | GDK_STRUCTURE_MASK);
    g_signal_connect(window_, "draw", G_CALLBACK(OnDraw), this);
    g_signal_connect(window_, "button-press-event", G_CALLBACK(OnButtonPress), this);
    g_signal_connect(window_, "button-release-event", G_CALLBACK(OnButtonRelease), this);
    g_signal_connect(window_, "motion-notify-event", G_CALLBACK(OnMotion), this);
    g_signal_connect(window_, "key-press-event", G_CALLBACK(OnKeyPress), this);
    g_signal_connect(window_, "configure-event", G_CALLBACK(OnConfigure), this);
    g_signal_connect(window_, "delete-event", G_CALLBACK(OnDelete), this);
    compositedHandler_ =
        g_signal_connect(screen, "composited-changed", G_CALLBACK(OnCompositedChanged), this);

    width_ = 1;
    height_ = 1;
    gtk_widget_set_size_request(window_, width_, height_);
    gtk_window_move(window, 0, 0);
    gtk_widget_realize(window_);
}

GtkNativeWindow::~GtkNativeWindow()
{
    ReleaseCapture();
    {
        std::lock_guard<std::mutex> lock(host_.mutex);
        host_.windows.erase(id_);
    }
    g_signal_handler_disconnect(gtk_widget_get_screen(window_), compositedHandler_);
    g_signal_handlers_disconnect_by_data(window_, this);
    gtk_widget_destroy(window_);
    g_object_unref(window_);
    if (face_)
        cairo_surface_destroy(face_);
}

std::vector<cairo_rectangle_int_t> GtkNativeWindow::CopyToFace(const HostPixels& pixels, int32_t pixelWidth,
                                                               int32_t pixelHeight)
{
    cairo_surface_flush(face_);
    uint8_t* dst = cairo_image_surface_get_data(face_);
    const size_t dstStride = size_t(cairo_image_surface_get_stride(face_));
    const int32_t w = pixels.data ? std::min(pixelWidth, pixels.width) : 0;
    const int32_t h = pixels.data ? std::min(pixelHeight, pixels.height) : 0;
    // A frame that covers the whole face overwrites every pixel, so the face
    // is only cleared where the pixels fall short of the window.
    if (w != pixelWidth || h != pixelHeight)
        std::memset(dst, 0, dstStride * size_t(pixelHeight));
    // One row of units at a time: its pixel rows are copied, then scanned
    // for the shape while they are still in the cache.
    double scaleX = 1, scaleY = 1;
    cairo_surface_get_device_scale(face_, &scaleX, &scaleY);
    const int32_t scale = std::max(1, static_cast<int32_t>(scaleX));
    const int32_t unitsWide = pixelWidth / scale;
    std::vector<cairo_rectangle_int_t> rects;
    std::vector<uint32_t> merged;
    for (int32_t unitRow = 0; unitRow < pixelHeight / scale; ++unitRow) {
        for (int32_t row = unitRow * scale; row < (unitRow + 1) * scale && row < h && w > 0; ++row)
            std::memcpy(dst + size_t(row) * dstStride, pixels.data + size_t(row) * size_t(pixels.stride),
                        size_t(w) * 4);
        AppendShapeRuns(dst + size_t(unitRow) * size_t(scale) * dstStride, dstStride, unitRow, unitsWide,
                        scale, merged, rects);
    }
    cairo_surface_mark_dirty(face_);
    return rects;
}

void GtkNativeWindow::Present(const HostPixels& pixels, int32_t x, int32_t y, int32_t width, int32_t height)
{
    // A window has at least one pixel; an empty frame shows nothing.
    width = std::max(width, 1);
    height = std::max(height, 1);
    // The face holds the device pixels and carries the scale, so GTK paints
    // it one to one onto a scaled window instead of stretching it.
    const int scale = std::max(1, gtk_widget_get_scale_factor(window_));
    const int32_t pixelWidth = width * scale;
    const int32_t pixelHeight = height * scale;
    // The face holds these pixels already when the window hands over the
    // frame it presented last.
    const bool whole = pixels.data && pixels.width >= pixelWidth && pixels.height >= pixelHeight;
    bool keep = pixels.unchanged && whole;
    // Or just the pixels that changed since.
    bool partial = !keep && whole && pixels.changed.has_value();
    if (!face_ || cairo_image_surface_get_width(face_) != pixelWidth ||
        cairo_image_surface_get_height(face_) != pixelHeight) {
        if (face_)
            cairo_surface_destroy(face_);
        face_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight);
        cairo_surface_set_device_scale(face_, scale, scale);
        keep = false;
        partial = false;
    }
    // A changed rectangle in units, rounded outwards.
    const auto units = [scale](const SkinRect& c) {
        return cairo_rectangle_int_t{c.left / scale, c.top / scale,
                                     (c.right + scale - 1) / scale - c.left / scale,
                                     (c.bottom + scale - 1) / scale - c.top / scale};
    };
    // The rows of units whose shape may change with a partial frame.
    int32_t firstRow = INT32_MAX, endRow = 0;
    if (partial) {
        cairo_surface_flush(face_);
        uint8_t* data = cairo_image_surface_get_data(face_);
        const size_t stride = size_t(cairo_image_surface_get_stride(face_));
        for (const SkinRect& c : *pixels.changed) {
            // Where the shape held every unit and every new pixel is drawn
            // on, it stays as it was, without reading the face.
            const cairo_rectangle_int_t u = units(c);
            const bool stays = ShapeHolds(shapeRects_, u.x, u.y, u.x + u.width, u.y + u.height) &&
                               AllCovered(pixels, c, pixelWidth, pixelHeight);
            if (!stays && CoverageChanges(data, stride, pixels, c, pixelWidth, pixelHeight)) {
                firstRow = std::min(firstRow, u.y);
                endRow = std::max(endRow, u.y + u.height);
            }
        }
        CopyChangedPixels(pixels, data, stride, pixelWidth, pixelHeight);
        cairo_surface_mark_dirty(face_);
    }
    std::vector<cairo_rectangle_int_t> shape;
    if (!keep && !partial)
        shape = CopyToFace(pixels, pixelWidth, pixelHeight);

    if (width != width_ || height != height_) {
        width_ = width;
        height_ = height;
        gtk_widget_set_size_request(window_, width, height);
        gtk_window_resize(GTK_WINDOW(window_), width, height);
    }
    if (x != x_ || y != y_)
        Move(x, y);
    // The face and its shape are those of the frame shown: nothing to paint
    // again.
    if (keep)
        return;
    if (!partial) {
        ApplyShape(std::move(shape), false);
        gtk_widget_queue_draw(window_);
        return;
    }
    // The changed rectangles in units, rounded outwards, are painted again;
    // the shape is scanned again only in the rows where it may have changed.
    cairo_region_t* region = cairo_region_create();
    for (const SkinRect& c : *pixels.changed) {
        const cairo_rectangle_int_t u = units(c);
        cairo_region_union_rectangle(region, &u);
    }
    if (firstRow < endRow)
        UpdateShape(false, firstRow, endRow);
    if (!cairo_region_is_empty(region))
        gtk_widget_queue_draw_region(window_, region);
    cairo_region_destroy(region);
}

void GtkNativeWindow::UpdateShape(bool force, int32_t firstRow, int32_t endRow)
{
    if (!face_)
        return;
    // The shape is in the window's units: on a scaled window a unit belongs
    // to it when any of its pixels is not fully transparent.
    std::vector<cairo_rectangle_int_t> rects;
    for (const cairo_rectangle_int_t& kept : shapeRects_)
        if (kept.y < firstRow)
            rects.push_back(kept);
    const uint8_t* data = cairo_image_surface_get_data(face_);
    const size_t stride = size_t(cairo_image_surface_get_stride(face_));
    double scaleX = 1, scaleY = 1;
    cairo_surface_get_device_scale(face_, &scaleX, &scaleY);
    const int32_t scale = std::max(1, static_cast<int32_t>(scaleX));
    const int32_t unitsWide = cairo_image_surface_get_width(face_) / scale;
    const int32_t unitsHigh = cairo_image_surface_get_height(face_) / scale;
    std::vector<uint32_t> merged;
    for (int32_t unitRow = std::max(firstRow, 0); unitRow < std::min(endRow, unitsHigh); ++unitRow)
        AppendShapeRuns(data + size_t(unitRow) * size_t(scale) * stride, stride, unitRow, unitsWide, scale,
                        merged, rects);
    for (const cairo_rectangle_int_t& kept : shapeRects_)
        if (kept.y >= endRow && kept.y < unitsHigh)
            rects.push_back(kept);
    ApplyShape(std::move(rects), force);
}

void GtkNativeWindow::ApplyShape(std::vector<cairo_rectangle_int_t> rects, bool force)
{
    const bool composited = gdk_screen_is_composited(gtk_widget_get_screen(window_));
    const bool same =
        rects.size() == shapeRects_.size() &&
        std::equal(rects.begin(), rects.end(), shapeRects_.begin(),
                   [](const cairo_rectangle_int_t& a, const cairo_rectangle_int_t& b) {
                       return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
                   });
    if (same && !force && shapeApplied_ == !composited)
        return;
    shapeRects_ = std::move(rects);
    cairo_region_t* region = cairo_region_create_rectangles(shapeRects_.data(), int(shapeRects_.size()));
    // Transparent pixels never take the pointer, as with a layered window;
    // without a compositor they are also cut out of the window's shape, since
    // the server would otherwise show them black.
    gtk_widget_input_shape_combine_region(window_, region);
    gtk_widget_shape_combine_region(window_, composited ? nullptr : region);
    shapeApplied_ = !composited;
    cairo_region_destroy(region);
}

void GtkNativeWindow::OnCompositedChanged(GdkScreen*, gpointer self)
{
    static_cast<GtkNativeWindow*>(self)->UpdateShape(true);
}

gboolean GtkNativeWindow::OnDraw(GtkWidget*, cairo_t* cr, gpointer self)
{
    auto* me = static_cast<GtkNativeWindow*>(self);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    if (me->face_)
        cairo_set_source_surface(cr, me->face_, 0, 0);
    else
        cairo_set_source_rgba(cr, 0, 0, 0, 0);
    cairo_paint(cr);
    return TRUE;
}

void GtkNativeWindow::Show()
{
    gtk_widget_show(window_);
    if (GdkWindow* gdkWindow = gtk_widget_get_window(window_))
        gdk_window_raise(gdkWindow);
}

void GtkNativeWindow::SetKeepAbove(bool above)
{
    gtk_window_set_keep_above(GTK_WINDOW(window_), above);
    if (above)
        gtk_window_set_type_hint(GTK_WINDOW(window_), GDK_WINDOW_TYPE_HINT_NORMAL);
}

void GtkNativeWindow::Hide()
{
    gtk_widget_hide(window_);
}

void GtkNativeWindow::Move(int32_t x, int32_t y)
{
    x_ = x;
    y_ = y;
    moveRequested_ = true;
    gtk_window_move(GTK_WINDOW(window_), x, y);
}

gboolean GtkNativeWindow::OnConfigure(GtkWidget*, GdkEventConfigure* event, gpointer self)
{
    auto* me = static_cast<GtkNativeWindow*>(self);
    if (me->moveRequested_) {
        if (event->x == me->x_ && event->y == me->y_)
            me->moveRequested_ = false;
    } else {
        // Moved by someone else: a window manager or its move-drag.
        me->x_ = event->x;
        me->y_ = event->y;
    }
    return FALSE;
}

gboolean GtkNativeWindow::OnDelete(GtkWidget*, GdkEvent*, gpointer self)
{
    // The close command of a dialog is its IDCANCEL command.
    static_cast<GtkNativeWindow*>(self)->target_.WindowProc(WM_COMMAND, WParam(IDCANCEL), 0);
    return TRUE;
}

void GtkNativeWindow::SetCursor(HostCursor shape)
{
    if (cursorSet_ && cursor_ == shape)
        return;
    GdkWindow* gdkWindow = gtk_widget_get_window(window_);
    if (!gdkWindow)
        return;
    GdkDisplay* display = gtk_widget_get_display(window_);
    GdkCursor* cursor = gdk_cursor_new_from_name(display, shape == HostCursor::Hand ? "pointer" : "default");
    if (!cursor)
        cursor = gdk_cursor_new_for_display(display, shape == HostCursor::Hand ? GDK_HAND2 : GDK_LEFT_PTR);
    gdk_window_set_cursor(gdkWindow, cursor);
    if (cursor)
        g_object_unref(cursor);
    cursor_ = shape;
    cursorSet_ = true;
}

bool GtkNativeWindow::LeftButtonHeld() const
{
    GdkWindow* gdkWindow = gtk_widget_get_window(window_);
    if (!gdkWindow)
        return false;
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gtk_widget_get_display(window_)));
    GdkModifierType mask = GdkModifierType(0);
    gdk_window_get_device_position(gdkWindow, pointer, nullptr, nullptr, &mask);
    return (mask & GDK_BUTTON1_MASK) != 0;
}

void GtkNativeWindow::BeginMoveDrag()
{
    if (!LeftButtonHeld())
        return;
    ReleaseCapture();
    // From here on the window follows the pointer; positions come back through
    // configure notifications.
    moveRequested_ = false;
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gtk_widget_get_display(window_)));
    gint rootX = 0, rootY = 0;
    gdk_device_get_position(pointer, nullptr, &rootX, &rootY);
    // A window manager that supports _NET_WM_MOVERESIZE moves the window
    // itself; without one GDK grabs the pointer and moves the window until the
    // release.
    gtk_window_begin_move_drag(GTK_WINDOW(window_), 1, rootX, rootY, lastPressTime_);
}

// The capture takes no grab of its own: while the left button is held, X's
// implicit grab already sends every pointer event to the window that took the
// press, and once the button is up other programs get their clicks at once,
// even while a handler of this program still runs. The flag only keeps the
// window from being asked for a pointer shape during the drag.
void GtkNativeWindow::SetCapture()
{
    captured_ = true;
}

void GtkNativeWindow::ReleaseCapture()
{
    captured_ = false;
}

void GtkNativeWindow::SetTitle(const std::wstring& title)
{
    gtk_window_set_title(GTK_WINDOW(window_), Utf8FromWide(title).c_str());
}

bool GtkNativeWindow::SetIcon(const uint8_t* png, size_t size)
{
    if (!png || size == 0)
        return false;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
    if (!loader)
        return false;
    const bool written = gdk_pixbuf_loader_write(loader, png, size, nullptr);
    const bool closed = gdk_pixbuf_loader_close(loader, nullptr);
    GdkPixbuf* icon = written && closed ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    if (icon)
        gtk_window_set_icon(GTK_WINDOW(window_), icon);
    g_object_unref(loader);
    return icon != nullptr;
}

gboolean GtkNativeWindow::OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer self)
{
    auto* me = static_cast<GtkNativeWindow*>(self);
    // GTK's own double and triple press events are not used: the second press
    // itself is turned into the double click below.
    if (event->button != 1 || event->type != GDK_BUTTON_PRESS)
        return TRUE;
    me->lastPressTime_ = event->time;

    gint clickTime = 400, clickDistance = 5;
    g_object_get(gtk_widget_get_settings(me->window_), "gtk-double-click-time", &clickTime,
                 "gtk-double-click-distance", &clickDistance, nullptr);
    unsigned message = WM_LBUTTONDOWN;
    if (me->firstPressValid_ && event->time - me->firstPressTime_ <= guint32(clickTime) &&
        std::fabs(event->x_root - me->firstPressX_) <= clickDistance &&
        std::fabs(event->y_root - me->firstPressY_) <= clickDistance) {
        message = WM_LBUTTONDBLCLK;
        me->firstPressValid_ = false;
    } else {
        me->firstPressValid_ = true;
        me->firstPressTime_ = event->time;
        me->firstPressX_ = event->x_root;
        me->firstPressY_ = event->y_root;
    }
    me->target_.DispatchQueuedMessage(message, KeyFlags(event->state) | MK_LBUTTON,
                                      MakePointLParam(Floor(event->x), Floor(event->y)));
    return TRUE;
}

gboolean GtkNativeWindow::OnButtonRelease(GtkWidget*, GdkEventButton* event, gpointer self)
{
    auto* me = static_cast<GtkNativeWindow*>(self);
    if (event->button == 3) {
        // As on Windows, the context menu follows the right button's release.
        me->target_.DispatchQueuedMessage(WM_CONTEXTMENU, WParam(me->id_),
                                          MakePointLParam(Floor(event->x_root), Floor(event->y_root)));
        return TRUE;
    }
    if (event->button != 1)
        return TRUE;
    me->captured_ = false;
    me->target_.DispatchQueuedMessage(WM_LBUTTONUP, KeyFlags(event->state) & ~MK_LBUTTON,
                                      MakePointLParam(Floor(event->x), Floor(event->y)));
    return TRUE;
}

gboolean GtkNativeWindow::OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self)
{
    auto* me = static_cast<GtkNativeWindow*>(self);
    const HostWindowId id = me->id_;
    const bool captured = me->captured_;
    const LParam point = MakePointLParam(Floor(event->x), Floor(event->y));
    const WParam flags = KeyFlags(event->state);
    WindowMessageTarget& target = me->target_;
    GtkHost::Impl& host = me->host_;
    // The window is asked for its pointer shape before each move it is not
    // capturing.
    if (!captured)
        target.WindowProc(WM_SETCURSOR, WParam(id), LParam(HTCLIENT | (WM_MOUSEMOVE << 16)));
    if (host.Find(id))
        target.DispatchQueuedMessage(WM_MOUSEMOVE, flags, point);
    return TRUE;
}

gboolean GtkNativeWindow::OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self)
{
    auto* me = static_cast<GtkNativeWindow*>(self);
    WParam key = 0;
    switch (event->keyval) {
        case GDK_KEY_Return:
        case GDK_KEY_KP_Enter:
        case GDK_KEY_ISO_Enter:
            key = VK_RETURN;
            break;
        case GDK_KEY_Escape:
            key = VK_ESCAPE;
            break;
        case GDK_KEY_F1:
            key = VK_F1;
            break;
        case GDK_KEY_Left:
        case GDK_KEY_KP_Left:
            key = VK_LEFT;
            break;
        case GDK_KEY_Right:
        case GDK_KEY_KP_Right:
            key = VK_RIGHT;
            break;
        case GDK_KEY_Up:
        case GDK_KEY_KP_Up:
            key = VK_UP;
            break;
        case GDK_KEY_Down:
        case GDK_KEY_KP_Down:
            key = VK_DOWN;
            break;
        case GDK_KEY_Page_Up:
        case GDK_KEY_KP_Page_Up:
            key = VK_PRIOR;
            break;
        case GDK_KEY_Page_Down:
        case GDK_KEY_KP_Page_Down:
            key = VK_NEXT;
            break;
        case GDK_KEY_Home:
        case GDK_KEY_KP_Home:
            key = VK_HOME;
            break;
        case GDK_KEY_End:
        case GDK_KEY_KP_End:
            key = VK_END;
            break;
        default:
            // Digits by their place on the keyboard's main row or keypad, as
            // virtual-key codes: '0'..'9' 0x30..0x39, keypad 0x60..0x69.
            if (event->keyval >= GDK_KEY_0 && event->keyval <= GDK_KEY_9)
                key = WParam(0x30 + (event->keyval - GDK_KEY_0));
            else if (event->keyval >= GDK_KEY_KP_0 && event->keyval <= GDK_KEY_KP_9)
                key = WParam(0x60 + (event->keyval - GDK_KEY_KP_0));
            else
                return FALSE;
    }
    const LParam shift = (event->state & GDK_SHIFT_MASK) ? LParam(MK_SHIFT) : 0;
    me->target_.DispatchQueuedMessage(WM_KEYDOWN, key, shift);
    return TRUE;
}

// ---------------------------------------------------------------------------
// Host

namespace {

// A program cannot go on without its display (the X server ended, or the
// connection to it broke): one line that says so, in place of Xlib's and
// GDK's, then the end GDK gives it.
std::function<void()>& DisplayLostHandler()
{
    static std::function<void()> handler;
    return handler;
}

int DisplayWentAway(Display* display)
{
    // A handler that reaches for the display again lands here once more:
    // that second call ends the program at once.
    static bool handling = false;
    if (handling)
        _exit(1);
    handling = true;
    std::fprintf(stderr, "%s: the X display %s went away\n", program_invocation_short_name,
                 DisplayString(display));
    if (DisplayLostHandler()) {
        std::fflush(stderr);
        DisplayLostHandler()();
    }
    _exit(1);
}

}  // namespace

void GtkHost::SetDisplayLostHandler(std::function<void()> handler)
{
    DisplayLostHandler() = std::move(handler);
}

std::unique_ptr<GtkHost> GtkHost::Create(DrawingBackend& drawing, FileSystem& files)
{
    // Windows, pointer drags and global keys need X11; on a Wayland session
    // GTK goes through XWayland. Every frame is drawn with Cairo; without
    // GDK_GL=disable GDK loads the OpenGL stack at display start-up, which
    // about doubles the resident memory for nothing. A user's own setting of
    // either variable is left alone.
    setenv("GDK_BACKEND", "x11", 0);
    setenv("GDK_GL", "disable", 0);
    if (!gtk_init_check(nullptr, nullptr))
        return nullptr;
    if (!GDK_IS_X11_DISPLAY(gdk_display_get_default()))
        return nullptr;
    XSetIOErrorHandler(DisplayWentAway);
    return std::unique_ptr<GtkHost>(new GtkHost(drawing, files));
}

GtkHost::GtkHost(DrawingBackend& drawing, FileSystem& files)
    : drawing_(drawing), files_(files), impl_(std::make_unique<Impl>())
{
    // Windows on a scaled screen (GDK_SCALE=2) draw from the twice-size skins.
    GdkDisplay* display = gdk_display_get_default();
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    if (!monitor && gdk_display_get_n_monitors(display) > 0)
        monitor = gdk_display_get_monitor(display, 0);
    drawing_.SetSkinScale(monitor ? gdk_monitor_get_scale_factor(monitor) : 1);
    static GSourceFuncs funcs = {Impl::Prepare, Impl::Check, Impl::Dispatch, nullptr, nullptr, nullptr};
    impl_->source = g_source_new(&funcs, sizeof(Impl::QueueSource));
    reinterpret_cast<Impl::QueueSource*>(impl_->source)->impl = impl_.get();
    // Posted messages go before pending input, as in a window's message
    // queue: a handler posted by a press runs before the release that follows
    // it, so the release's frame already shows what the handler changed.
    g_source_set_priority(impl_->source, G_PRIORITY_DEFAULT - 1);
    // Handlers may run nested loops (a message box, a modal dialog); the
    // queue must keep flowing inside them.
    g_source_set_can_recurse(impl_->source, TRUE);
    g_source_attach(impl_->source, nullptr);
}

GtkHost::~GtkHost()
{
    g_source_destroy(impl_->source);
    g_source_unref(impl_->source);
}

void GtkHost::AttachQueue(PostedWork& queue)
{
    impl_->queue = &queue;
}

void GtkHost::Wake()
{
    g_main_context_wakeup(nullptr);
}

Clock& GtkHost::GetClock()
{
    return PosixClock::Instance();
}

WindowMessageTarget* GtkHost::TargetOf(HostWindowId window)
{
    GtkNativeWindow* found = impl_->Find(window);
    return found ? &found->Target() : nullptr;
}

void GtkHost::WaitForEvents(uint32_t maxWaitMs)
{
    if (maxWaitMs == kWaitForever) {
        g_main_context_iteration(nullptr, TRUE);
        return;
    }
    if (maxWaitMs == 0) {
        // Everything that is ready, low-priority sources such as the toolkit's
        // redraws included, without blocking. A timer at the deadline would
        // be ready at once and, being of higher priority, would keep those
        // from running. Bounded, so that a source that is always ready cannot
        // hold the caller.
        for (int i = 0; i < 64 && g_main_context_pending(nullptr); ++i)
            g_main_context_iteration(nullptr, FALSE);
        return;
    }
    // A timer at the deadline guarantees that the blocking iteration returns
    // in time even when nothing else happens.
    bool fired = false;
    const guint timer = g_timeout_add_full(
        G_PRIORITY_DEFAULT, maxWaitMs,
        [](gpointer flag) -> gboolean {
            *static_cast<bool*>(flag) = true;
            return G_SOURCE_REMOVE;
        },
        &fired, nullptr);
    g_main_context_iteration(nullptr, TRUE);
    if (!fired)
        g_source_remove(timer);
}

void GtkHost::Impl::CancelCapture()
{
    std::vector<GtkNativeWindow*> all;
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (auto& [id, window] : windows)
            all.push_back(window);
    }
    for (GtkNativeWindow* window : all)
        window->ReleaseCapture();
}

std::unique_ptr<NativeWindow> GtkHost::CreateNativeWindow(WindowMessageTarget& target, HostWindowId owner)
{
    GtkNativeWindow* ownerWindow = owner ? impl_->Find(owner) : nullptr;
    HostWindowId id;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        id = impl_->nextId++;
    }
    auto window =
        std::make_unique<GtkNativeWindow>(*impl_, target, id, ownerWindow ? ownerWindow->Widget() : nullptr);
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->windows[id] = window.get();
    return window;
}

int GtkHost::ShowMessageBox(HostWindowId owner, const std::wstring& text, const std::wstring& caption,
                            unsigned type)
{
    impl_->CancelCapture();
    GtkNativeWindow* ownerWindow = owner ? impl_->Find(owner) : nullptr;
    // An owner that is not on screen (a start-up failure) is left out of the
    // box's business entirely, so nothing of it is mapped with the box.
    GtkWindow* parent = ownerWindow && gtk_widget_get_visible(GTK_WIDGET(ownerWindow->Widget()))
                            ? ownerWindow->Widget()
                            : nullptr;
    const bool error = (type & MB_ICONERROR) == MB_ICONERROR;
    const bool information = !error && (type & MB_ICONINFORMATION) == MB_ICONINFORMATION;
    const std::string message = Utf8FromWide(text);
    GtkWidget* dialog = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL,
                                               error         ? GTK_MESSAGE_ERROR
                                               : information ? GTK_MESSAGE_INFO
                                                             : GTK_MESSAGE_OTHER,
                                               GTK_BUTTONS_OK, "%s", message.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), Utf8FromWide(caption).c_str());
    if (error || information) {
        // GTK 3 shows no icon in message dialogs unless one is set.
        GtkWidget* image =
            gtk_image_new_from_icon_name(error ? "dialog-error" : "dialog-information", GTK_ICON_SIZE_DIALOG);
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        gtk_message_dialog_set_image(GTK_MESSAGE_DIALOG(dialog), image);
        G_GNUC_END_IGNORE_DEPRECATIONS
        gtk_widget_show(image);
    }
    // Without a shown owner the box stands in the middle of the screen.
    gtk_window_set_position(GTK_WINDOW(dialog), parent ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
    gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    return IDOK;
}

int GtkHost::ShowPopupMenu(HostWindowId owner, const std::vector<std::wstring>& items, int32_t x, int32_t y)
{
    if (items.empty())
        return -1;
    impl_->CancelCapture();
    struct MenuRun {
        GMainLoop* loop;
        int chosen = -1;
    } run{g_main_loop_new(nullptr, FALSE)};

    GtkWidget* menu = gtk_menu_new();
    g_object_ref_sink(menu);
    for (size_t i = 0; i < items.size(); ++i) {
        GtkWidget* item = gtk_menu_item_new_with_mnemonic(MnemonicLabel(items[i]).c_str());
        g_object_set_data(G_OBJECT(item), "zt-index", GINT_TO_POINTER(int(i)));
        g_signal_connect(item, "activate", G_CALLBACK(+[](GtkMenuItem* chosen, gpointer data) {
                             static_cast<MenuRun*>(data)->chosen =
                                 GPOINTER_TO_INT(g_object_get_data(G_OBJECT(chosen), "zt-index"));
                         }),
                         &run);
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
        gtk_widget_show(item);
    }
    // The menu closes before its chosen item is activated; the loop ends once
    // both have happened, from an idle callback after the closing.
    g_signal_connect(menu, "deactivate", G_CALLBACK(+[](GtkMenuShell*, gpointer data) {
                         g_idle_add_full(
                             G_PRIORITY_DEFAULT_IDLE,
                             +[](gpointer loop) -> gboolean {
                                 g_main_loop_quit(static_cast<GMainLoop*>(loop));
                                 return G_SOURCE_REMOVE;
                             },
                             g_main_loop_ref(static_cast<MenuRun*>(data)->loop),
                             reinterpret_cast<GDestroyNotify>(g_main_loop_unref));
                     }),
                     &run);

    GtkNativeWindow* ownerWindow = owner ? impl_->Find(owner) : nullptr;
    GdkWindow* anchor = ownerWindow ? gtk_widget_get_window(GTK_WIDGET(ownerWindow->Widget())) : nullptr;
    GdkRectangle at{x, y, 1, 1};
    if (anchor) {
        // The menu is placed against the owner window, in its coordinates.
        gtk_menu_attach_to_widget(GTK_MENU(menu), GTK_WIDGET(ownerWindow->Widget()), nullptr);
        const SkinRect frame = ownerWindow->GetWindowRect();
        at.x -= frame.left;
        at.y -= frame.top;
    } else {
        anchor = gdk_get_default_root_window();
    }
    gtk_menu_popup_at_rect(GTK_MENU(menu), anchor, &at, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST,
                           nullptr);
    if (gtk_widget_get_visible(menu))
        g_main_loop_run(run.loop);

    g_signal_handlers_disconnect_matched(menu, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, &run);
    if (gtk_menu_get_attach_widget(GTK_MENU(menu)))
        gtk_menu_detach(GTK_MENU(menu));
    gtk_widget_destroy(menu);
    g_object_unref(menu);
    g_main_loop_unref(run.loop);
    return run.chosen;
}
