#pragma once
// One window of the GTK host: an undecorated toplevel with the screen's RGBA
// visual, painted from its face (the last frame presented).
#include <gtk/gtk.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "backends/gtk/GtkHostImpl.h"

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
    void ShowFullScreen(int32_t x, int32_t y, int32_t width, int32_t height) override;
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
    static gboolean OnMap(GtkWidget*, GdkEvent*, gpointer self);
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
    // The monitors a full-screen window spans (top, bottom, left, right, as
    // the window manager counts them), asked for once the window is mapped;
    // empty when it covers one monitor.
    std::vector<long> fullScreenMonitors_;
    // A window that placed itself out of the window manager's hands takes
    // the keyboard once mapped.
    bool grabKeyboard_ = false;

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
