#pragma once
// A main window on the headless host, started from a private copy of the
// shipped skin set, and helpers that read what a presented frame shows.
#include <gtest/gtest.h>
#include "tests/support/TestPlatform.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "MainWindowTestAccess.h"
#include "backends/headless/VirtualClock.h"
#include "mainwindow/MainWindow.h"
#include "platform/DrawingBackend.h"
#include "platform/SerialDevice.h"
#include "tests/support/HeadlessHost.h"

namespace mwtest {

namespace fs = std::filesystem;

// No serial port exists.
class NoPorts : public SerialPortProvider {
public:
    std::unique_ptr<SerialDevice> OpenPort(int, SerialOpenError* error) override
    {
        if (error)
            error->kind = SerialOpenError::Missing;
        return nullptr;
    }
};

// Every port opens onto a line that accepts writes and never answers; closes
// are counted.
class OpenPorts : public SerialPortProvider {
public:
    int closed = 0;

    std::unique_ptr<SerialDevice> OpenPort(int, SerialOpenError*) override
    {
        return std::make_unique<QuietLine>(closed);
    }

private:
    class QuietLine : public SerialDevice {
    public:
        explicit QuietLine(int& closed) : closed_(closed) {}
        ~QuietLine() override { ++closed_; }
        bool SetLine(uint32_t, int) override { return true; }
        bool SetQueues(uint32_t, uint32_t) override { return true; }
        SerialOutcome Write(const uint8_t*, size_t count, uint32_t, size_t& written) override
        {
            written = count;
            return SerialOutcome::Success();
        }
        SerialOutcome BytesWaiting(size_t& waiting) override
        {
            waiting = 0;
            return SerialOutcome::Success();
        }
        SerialOutcome Read(uint8_t*, size_t, size_t& got) override
        {
            got = 0;
            return SerialOutcome::Success();
        }
        SerialOutcome WaitForBytes(uint32_t) override { return SerialOutcome::Timeout(); }

    private:
        int& closed_;
    };
};

// A program folder in the temp folder holding a copy of the skin set.
class ProgramFolder {
public:
    ProgramFolder()
    {
        std::random_device seed;
        path_ = fs::temp_directory_path() /
                ("zt_mainwindow_" + std::to_string(seed()) + "_" + std::to_string(seed()));
        fs::create_directories(path_);
        fs::copy(ZT_SKIN_SOURCE_DIR, path_ / "GUISkin", fs::copy_options::recursive);
    }
    ~ProgramFolder()
    {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& Path() const { return path_; }
    fs::path Skin(const std::string& relative) const { return path_ / "GUISkin" / relative; }

private:
    fs::path path_;
};

// A premultiplied ARGB32 image read from a PNG file.
class PngImage {
public:
    explicit PngImage(const fs::path& path)
    {
        // Decoded and drawn once onto a surface of the drawing backend, which
        // then holds the pixels premultiplied, as a presented frame does.
        SkinImagePtr image = ztest::Drawing().DecodeFile(path.wstring());
        if (!image || image->Width() == 0)
            return;
        surface_ = ztest::Drawing().CreateSurface(image->Width(), image->Height());
        if (!surface_)
            return;
        const SkinRectF all{0, 0, double(image->Width()), double(image->Height())};
        surface_->DrawImage(*image, all, all, 1.0f);
    }
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;

    bool Ok() const { return surface_ != nullptr; }
    int Width() const { return surface_ ? surface_->Width() : 0; }
    int Height() const { return surface_ ? surface_->Height() : 0; }
    uint32_t Pixel(int x, int y) const
    {
        const uint8_t* row = surface_->Data() + size_t(y) * size_t(surface_->Stride());
        return reinterpret_cast<const uint32_t*>(row)[x];
    }

private:
    std::unique_ptr<DrawingSurface> surface_;
};

// Writes a width x height PNG of one opaque colour (0xRRGGBB), padded with zero
// bytes after its end to exactly `size` bytes; decoders stop at the end chunk.
inline bool WriteSolidPngOfSize(const fs::path& path, int width, int height, uint32_t rgb, uintmax_t size)
{
    auto surface = ztest::Drawing().CreateSurface(width, height);
    if (!surface)
        return false;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(surface->Data() + size_t(y) * size_t(surface->Stride()));
        std::fill(row, row + width, 0xFF000000u | rgb);
    }
    surface->MarkDirty();
    const bool written = surface->WritePng(path.wstring());
    if (!written || fs::file_size(path) > size)
        return false;
    fs::resize_file(path, size);
    return true;
}

// Which frame of a skin strip a control shows in the presented frame: each
// frame is composed over the background the way the window draws it, and the
// closest one wins. meanError receives its mean channel difference.
inline int ShownFrame(const HeadlessWindow& window, const PngImage& background, const PngImage& strip,
                      int frames, const SkinRect& rect, double* meanError = nullptr)
{
    const int w = rect.right - rect.left;
    const int h = rect.bottom - rect.top;
    int best = -1;
    double bestError = 1e18;
    for (int k = 0; k < frames; ++k) {
        double error = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const uint32_t f = strip.Pixel(k * w + x, y);
                const uint32_t b = background.Pixel(rect.left + x, rect.top + y);
                const uint32_t shown = window.FramePixel(rect.left + x, rect.top + y);
                const uint32_t fa = f >> 24;
                for (int shift = 0; shift < 32; shift += 8) {
                    const int expected =
                        int((f >> shift) & 0xFF) + int(((b >> shift) & 0xFF) * (255 - fa) / 255);
                    error += std::abs(expected - int((shown >> shift) & 0xFF));
                }
            }
        }
        error /= double(w * h * 4);
        if (error < bestError) {
            bestError = error;
            best = k;
        }
    }
    if (meanError)
        *meanError = bestError;
    return best;
}

// Brightest red channel inside a rectangle: white text stands out near 255,
// greyed text stays near 150.
inline int BrightestRed(const HeadlessWindow& window, const SkinRect& rect)
{
    int best = 0;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            best = std::max(best, int((window.FramePixel(x, y) >> 16) & 0xFF));
    return best;
}

// The window started on the headless host the way the application starts it
// (modeless here, so the test drives the queue), with the rebuild messages of
// start-up already handled.
class MainWindowTest : public ::testing::Test {
protected:
    void Start()
    {
        window_ = std::make_unique<MainWindow>(host_, ports_, clock_);
        window_->OverrideProgramFolder(folder_.Path().wstring());
        window_->Create(nullptr);
        host_.DispatchPending();
    }

    // A device operation started by a test ends before the window goes.
    void TearDown() override
    {
        if (window_)
            FinishWorker();
    }

    HeadlessWindow& Native() { return *host_.FindWindow(window_->WindowId()); }
    MainWindowTestAccess Main() { return {*window_}; }

    // Serves the hand-overs of a running device operation until it has ended.
    void FinishWorker()
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (Main().WorkerRunning() && std::chrono::steady_clock::now() < limit) {
            host_.WaitForQueued(std::chrono::milliseconds(20));
            host_.DispatchPending();
        }
        Main().WaitForWorker(false);
    }

    // Messages the window posted to itself and that wait in the queue.
    std::vector<QueuedWindowMessage> Posted() const
    {
        std::vector<QueuedWindowMessage> out;
        for (const QueuedWindowMessage& m : host_.QueuedMessages())
            if (m.window == window_->WindowId())
                out.push_back(m);
        return out;
    }

    void Click(int32_t x, int32_t y)
    {
        Native().Press(x, y);
        Native().Release(x, y);
    }

    // Enables the panel as a successful connection does.
    void EnablePanel()
    {
        Main().SetPanelEnabled(true);
        Main().ComposeFrame();
    }

    ProgramFolder folder_;
    VirtualClock clock_;
    TestHost host_{clock_};
    NoPorts ports_;
    std::unique_ptr<MainWindow> window_;
};

}  // namespace mwtest
