// The window's face: the frames presented to it, the region repainted and
// the shape cut from their alpha.
#include <algorithm>
#include <cstring>

#include "backends/gtk/GtkNativeWindow.h"
#include "backends/shared/ChangedPixels.h"
#include "backends/shared/ShapeRuns.h"

namespace {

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
