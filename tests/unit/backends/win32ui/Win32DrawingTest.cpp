// What the portable painter tests cannot see of the GDI+ backend: exact
// pixels of slices and whole-pixel draws, decoding errors and font families.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "backends/win32/Win32DrawingBackend.h"
#include "tests/support/ScratchFiles.h"

namespace {

uint32_t PixelAt(DrawingSurface& surface, int x, int y)
{
    return reinterpret_cast<const uint32_t*>(surface.Data() + size_t(y) * size_t(surface.Stride()))[x];
}

// A 3 x 2 image: red, half-transparent green and blue columns, a lighter lower row.
uint32_t Pattern(int x, int y)
{
    static const uint32_t colours[2][3] = {{0xFFFF0000u, 0x8000FF00u, 0xFF0000FFu},
                                           {0xFFFF8080u, 0x4080FF80u, 0xFF8080FFu}};
    return colours[y][x];
}

class Win32Drawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ztest::WritePng(folder.File("pattern.png"), 3, 2, Pattern));
        image = ztest::Drawing().DecodeFile(folder.File("pattern.png"));
        ASSERT_TRUE(image);
        ASSERT_EQ(image->Width(), 3);
        ASSERT_EQ(image->Height(), 2);
        // The decoded pixels, as a whole-pixel draw onto nothing shows them.
        auto probe = ztest::Drawing().CreateSurface(3, 2);
        probe->DrawImage(*image, {0, 0, 3, 2}, {0, 0, 3, 2}, 1.0f);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                decoded[y][x] = PixelAt(*probe, x, y);
    }

    ztest::ScratchFolder folder;
    SkinImagePtr image;
    uint32_t decoded[2][3] = {};
};

TEST_F(Win32Drawing, WholePixelDrawsCopyAndSlicesDoNotBleed)
{
    // Decoding premultiplies: opaque pixels stay, the half-transparent one
    // carries its alpha in every channel.
    EXPECT_EQ(decoded[0][0], 0xFFFF0000u);
    EXPECT_EQ(decoded[0][1], 0x80008000u);
    EXPECT_EQ(decoded[1][2], 0xFF8080FFu);

    auto surface = ztest::Drawing().CreateSurface(40, 20);
    ASSERT_TRUE(surface);
    // At an offset, same size: every pixel lands unchanged.
    surface->DrawImage(*image, {0, 0, 3, 2}, {5, 7, 3, 2}, 1.0f);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(PixelAt(*surface, 5 + x, 7 + y), decoded[y][x]) << x << "," << y;
    EXPECT_EQ(PixelAt(*surface, 4, 7), 0u);
    EXPECT_EQ(PixelAt(*surface, 8, 8), 0u);

    // One source pixel stretched over 10 x 10: only its own colour, no
    // neighbour mixed in at the edges, nothing outside the destination.
    surface->Clear();
    surface->DrawImage(*image, {2, 0, 1, 1}, {20, 5, 10, 10}, 1.0f);
    for (int y = 5; y < 15; ++y)
        for (int x = 20; x < 30; ++x)
            ASSERT_EQ(PixelAt(*surface, x, y), 0xFF0000FFu) << x << "," << y;
    EXPECT_EQ(PixelAt(*surface, 19, 10), 0u);
    EXPECT_EQ(PixelAt(*surface, 30, 10), 0u);
    EXPECT_EQ(PixelAt(*surface, 25, 15), 0u);

    // Half alpha over an opaque pixel: source scaled, then composed over it.
    surface->Clear();
    surface->DrawImage(*image, {0, 0, 1, 1}, {0, 0, 1, 1}, 1.0f);
    surface->DrawImage(*image, {2, 0, 1, 1}, {0, 0, 1, 1}, 0.5f);
    const uint32_t mixed = PixelAt(*surface, 0, 0);
    EXPECT_EQ(mixed >> 24, 0xFFu);
    EXPECT_NEAR(int((mixed >> 16) & 0xFF), 127, 1);
    EXPECT_NEAR(int(mixed & 0xFF), 128, 1);
}

TEST_F(Win32Drawing, DecodingErrorsAndFontFamilies)
{
    DrawingBackend& drawing = ztest::Drawing();
    EXPECT_FALSE(drawing.DecodeFile(folder.File("missing.png")));
    const uint8_t garbage[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 1, 2, 3};
    for (const auto& [data, size] : std::vector<std::pair<const uint8_t*, size_t>>{
             {garbage, sizeof garbage}, {garbage + 1, sizeof garbage - 1}, {nullptr, 0}}) {
        const SkinImagePtr broken = drawing.DecodeBytes(data, size);
        ASSERT_TRUE(broken);
        EXPECT_EQ(broken->Width(), 0);
        EXPECT_EQ(broken->Height(), 0);
    }
    // A written PNG reads back with its size from memory too.
    std::vector<uint8_t> bytes;
    {
        std::FILE* f = std::fopen(folder.NarrowFile("pattern.png").c_str(), "rb");
        ASSERT_TRUE(f);
        int c = 0;
        while ((c = std::fgetc(f)) != EOF)
            bytes.push_back(uint8_t(c));
        std::fclose(f);
    }
    EXPECT_EQ(drawing.DecodeBytes(bytes.data(), bytes.size())->Width(), 3);

    // "Arial" always counts (it falls back to the generic face at worst); a
    // made-up name and the empty name do not.
    EXPECT_TRUE(drawing.FontFamilyExists(L"Arial"));
    EXPECT_FALSE(drawing.FontFamilyExists(L"Zentile No Such Face 7"));
    EXPECT_FALSE(drawing.FontFamilyExists(L""));
}

}  // namespace
