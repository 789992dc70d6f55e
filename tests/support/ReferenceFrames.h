#pragma once
// Frames of the program's windows against reference renderings made with
// Cairo (tests/support/frames/*.png). Every platform's drawing backend must
// compose the same frames: the Linux build checks that Cairo still draws the
// references, so they cannot go stale (ZT_WRITE_REFERENCE_FRAMES=1 writes them
// anew), the Windows build that GDI+ draws them within the bounds below.
//
// A frame is compared twice: drawn without text, where images, slices, alpha
// and gradients must agree almost exactly, and with text, where the glyphs
// of two font engines differ and only the share of differing pixels is
// bounded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "backends/headless/HeadlessWindowHost.h"
#include "tests/support/TestPlatform.h"

#ifndef ZT_FRAME_FIXTURES
#error "ZT_FRAME_FIXTURES names the folder of the reference frames"
#endif

namespace ztest {

// The platform's drawing with text left out.
class NoTextSurface : public DrawingSurface {
public:
    explicit NoTextSurface(std::unique_ptr<DrawingSurface> inner) : inner_(std::move(inner)) {}
    double Scale() const override { return inner_->Scale(); }
    int Width() const override { return inner_->Width(); }
    int Height() const override { return inner_->Height(); }
    int Stride() const override { return inner_->Stride(); }
    uint8_t* Data() override { return inner_->Data(); }
    void MarkDirty() override { inner_->MarkDirty(); }
    void Clear() override { inner_->Clear(); }
    void DrawImage(const SkinImage& image, const SkinRectF& source, const SkinRectF& dest,
                   float alpha) override
    {
        inner_->DrawImage(image, source, dest, alpha);
    }
    void ReplaceWithImage(const SkinImage& image, const SkinRectF& source, const SkinRectF& dest,
                          float alpha) override
    {
        inner_->ReplaceWithImage(image, source, dest, alpha);
    }
    void FillHorizontalGradient(const SkinRectF& rect, uint32_t left, uint32_t right) override
    {
        inner_->FillHorizontalGradient(rect, left, right);
    }
    void DrawTextBlock(const std::wstring&, const SkinRectF&, const SkinTextStyle&) override {}
    bool WritePng(const std::wstring& path) override { return inner_->WritePng(path); }

private:
    std::unique_ptr<DrawingSurface> inner_;
};

class NoTextDrawing : public DrawingBackend {
public:
    std::unique_ptr<DrawingSurface> CreateSurface(int width, int height) override
    {
        auto inner = Drawing().CreateSurface(width, height);
        return inner ? std::make_unique<NoTextSurface>(std::move(inner)) : nullptr;
    }
    std::unique_ptr<DrawingSurface> CreateScaledSurface(int width, int height, double scale) override
    {
        auto inner = Drawing().CreateScaledSurface(width, height, scale);
        return inner ? std::make_unique<NoTextSurface>(std::move(inner)) : nullptr;
    }
    SkinImagePtr DecodeFile(const std::wstring& path) override { return Drawing().DecodeFile(path); }
    SkinImagePtr DecodeBytes(const uint8_t* data, size_t size) override
    {
        return Drawing().DecodeBytes(data, size);
    }
    bool FontFamilyExists(const std::wstring& family) override { return Drawing().FontFamilyExists(family); }
};

struct FrameBounds {
    int closeDifference;    // a channel difference up to this counts as equal
    double differingShare;  // share of the pixels allowed to differ by more
    int strongDifference;   // a channel difference this large ...
    double strongShare;     // ... allowed on this share of the pixels
};

#ifdef _WIN32
// Measured with GDI+ under Wine (Liberation Sans through FreeType in both
// engines) against Cairo: without text no channel differs by more than 2
// (rounding of the premultiplied arithmetic); with text at most 1 % of the
// pixels differ by more than 2 and 0.035 % by 64 or more, all on glyph edges.
// A control one pixel off, a slice of the wrong frame or a wrong alpha
// changes thousands of pixels of the text-free frame; a label in the wrong
// place some hundreds by far more than 64.
constexpr FrameBounds kFrameWithoutText{2, 0.0, 3, 0.0};
constexpr FrameBounds kFrameWithText{2, 0.015, 64, 0.0006};
#else
// Cairo against its own references: only PNG rounding of partly transparent
// pixels.
constexpr FrameBounds kFrameWithoutText{1, 0.0, 2, 0.0};
constexpr FrameBounds kFrameWithText{1, 0.0, 2, 0.0};
#endif

inline std::string ReferenceFramePath(const std::string& name)
{
    return std::string(ZT_FRAME_FIXTURES) + "/" + name + ".png";
}

// Compares the window's last presented frame with the reference of that
// name, or writes the reference (Linux, ZT_WRITE_REFERENCE_FRAMES=1).
inline void CompareWithReference(const std::string& name, const HeadlessWindow& window,
                                 const FrameBounds& bounds)
{
    const int width = window.FrameWidth();
    const int height = window.FrameHeight();
    const std::vector<uint32_t>& pixels = window.FramePixels();
    ASSERT_GT(width, 0) << name << ": nothing was presented";
    ASSERT_EQ(pixels.size(), size_t(width) * size_t(height));
    const std::string path = ReferenceFramePath(name);
#ifndef _WIN32
    if (const char* write = std::getenv("ZT_WRITE_REFERENCE_FRAMES"); write && std::string(write) == "1") {
        auto surface = Drawing().CreateSurface(width, height);
        ASSERT_TRUE(surface);
        for (int y = 0; y < height; ++y)
            std::memcpy(surface->Data() + size_t(y) * size_t(surface->Stride()), &pixels[size_t(y) * width],
                        size_t(width) * 4);
        surface->MarkDirty();
        ASSERT_TRUE(surface->WritePng(std::filesystem::path(path).wstring()));
        return;
    }
#endif
    // The reference decoded and drawn onto a surface of the same backend,
    // premultiplied as a presented frame is.
    SkinImagePtr image = Drawing().DecodeFile(std::filesystem::path(path).wstring());
    ASSERT_TRUE(image && image->Width() > 0)
        << path << " is missing; write it with ZT_WRITE_REFERENCE_FRAMES=1 in the Linux build";
    ASSERT_EQ(image->Width(), width) << name;
    ASSERT_EQ(image->Height(), height) << name;
    auto reference = Drawing().CreateSurface(width, height);
    ASSERT_TRUE(reference);
    const SkinRectF all{0, 0, double(width), double(height)};
    reference->DrawImage(*image, all, all, 1.0f);
    const uint8_t* data = reference->Data();

    size_t differing = 0;
    size_t strong = 0;
    int largest = 0;
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(reference->Stride()));
        for (int x = 0; x < width; ++x) {
            const uint32_t a = pixels[size_t(y) * width + x];
            const uint32_t b = row[x];
            int worst = 0;
            for (int shift = 0; shift < 32; shift += 8)
                worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
            largest = std::max(largest, worst);
            differing += worst > bounds.closeDifference;
            strong += worst >= bounds.strongDifference;
        }
    }
    std::printf("%s: %zu pixels differ by more than %d, %zu by %d or more, largest difference %d\n",
                name.c_str(), differing, bounds.closeDifference, strong, bounds.strongDifference, largest);
    const double total = double(width) * double(height);
    EXPECT_LE(double(differing) / total, bounds.differingShare)
        << name << ": " << differing << " pixels differ from the reference by more than "
        << bounds.closeDifference << " (largest difference " << largest
        << "); if Cairo's rendering changed on purpose, write the references anew with "
           "ZT_WRITE_REFERENCE_FRAMES=1 in the Linux build";
    EXPECT_LE(double(strong) / total, bounds.strongShare)
        << name << ": " << strong << " pixels differ from the reference by " << bounds.strongDifference
        << " or more";
}

}  // namespace ztest
