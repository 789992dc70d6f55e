// The committed skin set and launcher pictures: every file the programs load
// is there, is a PNG with alpha, and holds its frames at exactly the size of
// the control it is drawn into, so a regenerated set cannot drift.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "SkinSetSize.h"
#include "mainwindow/MainWindowLayout.h"

namespace fs = std::filesystem;

namespace {

struct Expected {
    const char* name;
    int frames;
    LayoutRect rect;  // the control rectangle each frame is drawn into
};

using namespace MainLayout;

// Folder GUIFrameMain: frames per kind (4 buttons, check boxes, radio
// buttons, switches; 3 slider parts; 2 static images; 1 background). The
// rectangles are the window's layout, which the window places them in.
const Expected kMainWindow[] = {
    {"GUIFrameMainBK.qmg", 1, {0, 0, kWidth, kHeight}},
    {"GUIFrameMainBKShadow.qmg", 2, kBusyShade},
    {"GUIFrameMainStcImage_HotKeyInfo.qmg", 2, kHotKeyInfo},
    {"GUIFrameMainStcImage_Stretch_1x2.qmg", 2, kModePicture},
    {"GUIFrameMainStcImage_Stretch_1x4.qmg", 2, kModePicture},
    {"GUIFrameMainStcImage_Stretch_2x2.qmg", 2, kModePicture},
    {"GUIFrameMainStcImage_Clone.qmg", 2, kModePicture},
    {"GUIFrameMainStcImage_Bezel_1x2.qmg", 2, kBezel1x2},
    {"GUIFrameMainStcImage_Bezel_1x4.qmg", 2, kBezel1x4},
    {"GUIFrameMainStcImage_Bezel_2x2.qmg", 2, kBezel2x2},
    {"GUIFrameMainStcImage_Bezel_Clone.qmg", 2, kBezel2x2},
    {"GUIFrameMainCtrlRdoBtn_DeviceBox.qmg", 4, DeviceRadio(0)},
    {"GUIFrameMainCtrlChkBox_STD.qmg", 4, kSyncCheck},
    {"GUIFrameMainCtrlSwitch_SerialCOM.qmg", 4, kSwitchSerial},
    {"GUIFrameMainCtrlSwitch_Pattern.qmg", 4, kSwitchPattern},
    {"GUIFrameMainCtrlSwitch_RGBW.qmg", 4, kSwitchRgbw},
    {"GUIFrameMainCtrlBtn_Exit.qmg", 4, kBtnExit},
    {"GUIFrameMainCtrlBtn_HWReset.qmg", 4, kBtnHwReset},
    {"GUIFrameMainCtrlBtn_SWReset.qmg", 4, kBtnSwReset},
    {"GUIFrameMainCtrlBtn_AdvanceSetting.qmg", 4, kBtnAdvance},
    {"GUIFrameMainCtrlBtn_Apply.qmg", 4, kBtnApply},
    {"GUIFrameMainCtrlRdoBtn_STD.qmg", 4, RadioButton(kModeGroup, 0)},
    {"GUIFrameMainCtrlSlider_ResolutionBtn.qmg", 3, kDp1Thumb},
    {"GUIFrameMainCtrlSlider_ResolutionBar.qmg", 3, kDp1Bar},
    {"GUIFrameMainCtrlSlider_BezelHBtn.qmg", 3, kHBezelThumb},
    {"GUIFrameMainCtrlSlider_BezelHBar.qmg", 3, kHBezelBar},
    {"GUIFrameMainCtrlSlider_BezelVBtn.qmg", 3, kVBezelThumb},
    {"GUIFrameMainCtrlSlider_BezelVBar.qmg", 3, kVBezelBar},
};

struct Png {
    int width = 0, height = 0;
    int bitDepth = 0, colourType = -1;
};

// Reads the IHDR chunk, which a PNG file must start with after its signature.
bool ReadPngHeader(const fs::path& path, Png* out)
{
    std::ifstream in(path, std::ios::binary);
    unsigned char b[33];
    if (!in.read(reinterpret_cast<char*>(b), sizeof b))
        return false;
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (std::memcmp(b, kSignature, 8) != 0 || std::memcmp(b + 12, "IHDR", 4) != 0)
        return false;
    const auto be32 = [&](int at) {
        return static_cast<int>((uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) |
                                (uint32_t{b[at + 2]} << 8) | uint32_t{b[at + 3]});
    };
    out->width = be32(16);
    out->height = be32(20);
    out->bitDepth = b[24];
    out->colourType = b[25];
    return true;
}

// Decoded pixels of one picture, for looking at individual frames.
class Decoded {
public:
    explicit Decoded(const fs::path& path) : s_(cairo_image_surface_create_from_png(path.c_str())) {}
    ~Decoded() { cairo_surface_destroy(s_); }
    bool Ok() const { return cairo_surface_status(s_) == CAIRO_STATUS_SUCCESS; }
    bool HasAlpha() const { return cairo_image_surface_get_format(s_) == CAIRO_FORMAT_ARGB32; }
    int Width() const { return cairo_image_surface_get_width(s_); }
    int Height() const { return cairo_image_surface_get_height(s_); }
    // One channel (shift 0, 8, 16 or 24) of the pixel at (x, y).
    int At(int x, int y, int shift) const
    {
        const unsigned char* row = cairo_image_surface_get_data(s_) + y * cairo_image_surface_get_stride(s_);
        return static_cast<int>((reinterpret_cast<const uint32_t*>(row)[x] >> shift) & 0xFF);
    }
    // The frame's pixels, row by row.
    std::vector<uint32_t> Frame(int index, int frameWidth) const
    {
        std::vector<uint32_t> px;
        const int h = cairo_image_surface_get_height(s_), stride = cairo_image_surface_get_stride(s_);
        const unsigned char* data = cairo_image_surface_get_data(s_);
        for (int y = 0; y < h; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride) + index * frameWidth;
            px.insert(px.end(), row, row + frameWidth);
        }
        return px;
    }

private:
    cairo_surface_t* s_;
};

bool AnyVisible(const std::vector<uint32_t>& px)
{
    for (uint32_t p : px) {
        if ((p >> 24) != 0)
            return true;
    }
    return false;
}

std::set<std::string> FilesIn(const fs::path& dir)
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.insert(e.path().filename().string());
    return names;
}

const fs::path kSkinDir = ZT_SKIN_SOURCE_DIR;

TEST(SkinSet, HoldsExactlyTheFilesTheProgramsLoad)
{
    std::set<std::string> expectedMain;
    for (const Expected& e : kMainWindow)
        expectedMain.insert(e.name);
    EXPECT_EQ(FilesIn(kSkinDir / "GUIFrameMain"), expectedMain);
    EXPECT_EQ(FilesIn(kSkinDir / "GUIFrameSplash"), std::set<std::string>{"GUIFrameSplashBK.qmg"});
    EXPECT_EQ(FilesIn(kSkinDir), (std::set<std::string>{"GUIFrameMain", "GUIFrameMain@2x", "GUIFrameSplash",
                                                        "GUIFrameSplash@2x"}));
    // The twice-size set has the same names in its sibling folders.
    EXPECT_EQ(FilesIn(kSkinDir / "GUIFrameMain@2x"), expectedMain);
    EXPECT_EQ(FilesIn(kSkinDir / "GUIFrameSplash@2x"), std::set<std::string>{"GUIFrameSplashBK.qmg"});
}

TEST(SkinSet, CompiledSizeMatchesTheCommittedFiles)
{
    unsigned long long total = 0;
    int count = 0;
    for (const char* sub : {"GUIFrameSplash", "GUIFrameMain"}) {
        for (const auto& e : fs::directory_iterator(kSkinDir / sub)) {
            total += fs::file_size(e.path());
            ++count;
        }
    }
    EXPECT_EQ(count, kExpectedSkinFileCount);
    EXPECT_EQ(total, kExpectedSkinSetSize);
}

TEST(SkinSet, EveryStripIsAnRgbaPngOfItsControlsSize)
{
    for (const Expected& e : kMainWindow) {
        SCOPED_TRACE(e.name);
        const fs::path path = kSkinDir / "GUIFrameMain" / e.name;
        Png png;
        ASSERT_TRUE(ReadPngHeader(path, &png));
        EXPECT_EQ(png.colourType, 6) << "8-bit RGBA expected";
        EXPECT_EQ(png.bitDepth, 8);
        EXPECT_EQ(png.width, e.frames * e.rect.W());
        EXPECT_EQ(png.height, e.rect.H());
        const Decoded d(path);
        ASSERT_TRUE(d.Ok());
        EXPECT_TRUE(d.HasAlpha());
    }
}

TEST(SkinSet, EveryFrameIsDrawnAndEveryStateLooksDifferent)
{
    for (const Expected& e : kMainWindow) {
        SCOPED_TRACE(e.name);
        const Decoded d(kSkinDir / "GUIFrameMain" / e.name);
        ASSERT_TRUE(d.Ok());
        std::vector<std::vector<uint32_t>> frames;
        for (int i = 0; i < e.frames; ++i) {
            frames.push_back(d.Frame(i, e.rect.W()));
            EXPECT_TRUE(AnyVisible(frames.back())) << "frame " << i << " is empty";
        }
        for (int i = 0; i < e.frames; ++i) {
            for (int j = i + 1; j < e.frames; ++j) {
                EXPECT_NE(frames[i], frames[j]) << "frames " << i << " and " << j << " are identical";
            }
        }
    }
}

TEST(SkinSet, SplashHasRoomForTheVersionText)
{
    const fs::path path = kSkinDir / "GUIFrameSplash" / "GUIFrameSplashBK.qmg";
    Png png;
    ASSERT_TRUE(ReadPngHeader(path, &png));
    EXPECT_EQ(png.colourType, 6);
    // The version text is right-aligned against x 264 between y 313 and 330.
    EXPECT_GE(png.width, 264);
    EXPECT_GE(png.height, 330);
    // The splash is centred on 1600 x 1050 and must fit there.
    EXPECT_LE(png.width, 1600);
    EXPECT_LE(png.height, 1050);
}

// The twin at (folder@2x, name) or (name@2x.png) of a 1x picture is exactly
// twice its size and, averaged over 2 x 2 pixels, shows the same picture:
// a twin with frames out of place or drawn from another state (a blue button
// against its grey disabled frame differs by some 60 levels) fails the mean
// difference.
void ExpectTwiceSizeTwin(const fs::path& oneX, const fs::path& twoX)
{
    SCOPED_TRACE(twoX.string());
    Png png;
    ASSERT_TRUE(ReadPngHeader(twoX, &png)) << "missing or not a PNG";
    EXPECT_EQ(png.colourType, 6);
    const Decoded small(oneX), big(twoX);
    ASSERT_TRUE(small.Ok() && big.Ok());
    ASSERT_EQ(big.Width(), 2 * small.Width());
    ASSERT_EQ(big.Height(), 2 * small.Height());
    double sum = 0;
    for (int y = 0; y < small.Height(); ++y) {
        for (int x = 0; x < small.Width(); ++x) {
            for (int shift : {0, 8, 16, 24}) {
                const int mean = (big.At(2 * x, 2 * y, shift) + big.At(2 * x + 1, 2 * y, shift) +
                                  big.At(2 * x, 2 * y + 1, shift) + big.At(2 * x + 1, 2 * y + 1, shift) + 2) /
                                 4;
                sum += std::abs(mean - small.At(x, y, shift));
            }
        }
    }
    // Text, fitted and hinted on the finer grid, and curves differ a little:
    // up to some 8 levels on average for the buttons with the longest captions.
    EXPECT_LT(sum / (4.0 * small.Width() * small.Height()), 12.0);
}

TEST(SkinSet, EveryPictureHasATwinOfTwiceItsSize)
{
    for (const Expected& e : kMainWindow)
        ExpectTwiceSizeTwin(kSkinDir / "GUIFrameMain" / e.name, kSkinDir / "GUIFrameMain@2x" / e.name);
    ExpectTwiceSizeTwin(kSkinDir / "GUIFrameSplash" / "GUIFrameSplashBK.qmg",
                        kSkinDir / "GUIFrameSplash@2x" / "GUIFrameSplashBK.qmg");
    for (const char* name : {"png129", "png130", "png131", "png132"}) {
        const fs::path res(ZT_INSTALLER_RES_DIR);
        ExpectTwiceSizeTwin(res / (std::string(name) + ".png"), res / (std::string(name) + "@2x.png"));
    }
}

TEST(LauncherResources, HaveTheSizesOfTheLauncherWindow)
{
    struct Res {
        const char* file;
        int width, height;
    };
    const Res resources[] = {
        {"png129.png", 620, 404},   // background
        {"png130.png", 192, 24},    // Close, 4 frames of 48 x 24
        {"png131.png", 992, 60},    // Driver, 4 frames of 248 x 60
        {"png132.png", 1224, 57},   // Control Center, 4 frames of 306 x 57
        {"icon128.png", 256, 256},  // program icon
    };
    for (const Res& r : resources) {
        SCOPED_TRACE(r.file);
        Png png;
        ASSERT_TRUE(ReadPngHeader(fs::path(ZT_INSTALLER_RES_DIR) / r.file, &png));
        EXPECT_EQ(png.colourType, 6);
        EXPECT_EQ(png.width, r.width);
        EXPECT_EQ(png.height, r.height);
    }
}

// setup.exe's wizard bitmaps: uncompressed 24-bit bottom-up BMPs, the only
// kind its pages load, at the size the pages show 1:1, in the product's look.
struct Bmp {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;  // 0xRRGGBB, top row first
    uint32_t At(int x, int y) const { return rgb[size_t(y) * size_t(width) + size_t(x)]; }
};

// Reads a bitmap of that one kind; false for anything else or a short file.
bool ReadBmp(const fs::path& path, Bmp* out)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto le = [&](size_t at, int n) {
        uint32_t v = 0;
        for (int i = n - 1; i >= 0; --i)
            v = (v << 8) | uint8_t(bytes[at + size_t(i)]);
        return v;
    };
    if (bytes.size() < 54 || bytes.compare(0, 2, "BM") != 0 || le(2, 4) != bytes.size() || le(14, 4) != 40 ||
        le(26, 2) != 1 || le(28, 2) != 24 || le(30, 4) != 0)
        return false;
    const int32_t width = int32_t(le(18, 4)), height = int32_t(le(22, 4));
    const uint32_t offset = le(10, 4);
    const size_t row = (size_t(width) * 3 + 3) & ~size_t{3};
    if (width <= 0 || height <= 0 || offset + row * size_t(height) != bytes.size())
        return false;
    out->width = width;
    out->height = height;
    out->rgb.clear();
    for (int y = 0; y < height; ++y) {
        const size_t at = offset + row * size_t(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + at + size_t(x) * 3);
            out->rgb.push_back(uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]);
        }
    }
    return true;
}

int Luma(uint32_t rgb)
{
    return int((299 * ((rgb >> 16) & 0xFF) + 587 * ((rgb >> 8) & 0xFF) + 114 * (rgb & 0xFF)) / 1000);
}

TEST(SetupPictures, AreWizardBitmapsInTheProductsLook)
{
    const fs::path dir = ZT_SETUP_PICTURE_DIR;
    Bmp side, header;
    ASSERT_TRUE(ReadBmp(dir / "setup-side.bmp", &side));
    EXPECT_EQ(side.width, 164);
    EXPECT_EQ(side.height, 314);
    ASSERT_TRUE(ReadBmp(dir / "setup-header.bmp", &header));
    EXPECT_EQ(header.width, 150);
    EXPECT_EQ(header.height, 57);

    // The side picture is the control centre's dark panel with light text
    // and the blue wall on it, not a blank or stock picture.
    long sum = 0;
    int light = 0, blue = 0;
    for (uint32_t p : side.rgb) {
        sum += Luma(p);
        light += Luma(p) > 200;
        blue += (p & 0xFF) > 180 && ((p >> 16) & 0xFF) < 120;
    }
    EXPECT_LT(sum / long(side.rgb.size()), 60);
    EXPECT_GT(light, 300) << "the product's name";
    EXPECT_GT(blue, 1000) << "the video wall";

    // The header stays white where the page's title runs and shows the dark
    // program icon at its right, whole within the picture.
    for (int x : {0, 60, 149})
        EXPECT_EQ(header.At(x, 28), 0xFFFFFFu) << "x " << x;
    EXPECT_LT(Luma(header.At(150 - 6 - 24, 28)), 100) << "the icon's centre";
    EXPECT_LT(Luma(header.At(150 - 6 - 24, 8)), 100) << "the icon's top edge";
}

}  // namespace
