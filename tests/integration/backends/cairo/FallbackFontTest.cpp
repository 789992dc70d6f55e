// Text on a desktop whose fonts have no Arial-metric face (only DejaVu): the
// fallback family must still draw, with the configuration's best match.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "backends/cairo/CairoDrawingBackend.h"
#include "backends/posix/PosixFileSystem.h"
#include "skin/SkinPainter.h"
#include "skin/SkinSurface.h"

namespace {
// This is the only font directory the private configuration written below lists.
const char kDejaVuFolder[] = "/usr/share/fonts/truetype/dejavu";

bool AnyInk(SkinSurface& surface)
{
    const uint32_t* p = surface.Pixels();
    // Stride is in bytes, so dividing by 4 counts 32-bit pixels, including any row padding. For
    // example, a 960-byte stride and height 120 give 28800 pixels.
    const size_t count = size_t(surface.Height()) * size_t(surface.Stride()) / 4;
    // A pixel counts as ink when its top (alpha) byte is nonzero.
    return std::any_of(p, p + count, [](uint32_t argb) { return (argb >> 24) != 0; });
}
}  // namespace

TEST(FallbackFont, ArialWithoutACloseMatchDrawsWithTheBestMatchAndSaysSoOnce)
{
    if (!std::filesystem::exists(kDejaVuFolder))
        GTEST_SKIP() << kDejaVuFolder << " is missing (package fonts-dejavu-core)";
    // Before anything in this process asks fontconfig for a font.
    char tmpl[] = "/tmp/zentile-fonts-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::filesystem::path dir = tmpl;
    const std::filesystem::path conf = dir / "fonts.conf";
    std::ofstream(conf) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                        << "<fontconfig>\n  <dir>" << kDejaVuFolder << "</dir>\n"
                        << "  <include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n"
                        << "  <cachedir>" << (dir / "cache").string() << "</cachedir>\n"
                        << "</fontconfig>\n";
    // Setting this before the backend is created makes fontconfig read the file just written. Its
    // cache folder lives inside the temporary folder, which is removed at the end.
    ASSERT_EQ(setenv("FONTCONFIG_FILE", conf.c_str(), 1), 0);

    // Standard error is captured from here on, so the message about the substituted face can be
    // checked below.
    testing::internal::CaptureStderr();
    const std::unique_ptr<DrawingBackend> drawing = CreateCairoDrawingBackend();
    DrawingBackend& backend = *drawing;
    PosixFileSystem files;
    // A family installed on usual systems but absent from the private font folder must not be
    // found; otherwise the private configuration is not in effect.
    ASSERT_FALSE(backend.FontFamilyExists(L"Liberation Sans")) << "the private configuration is not in use";
    // The requested family counts as existing even though no face of that name is installed, while
    // a made-up name does not.
    EXPECT_TRUE(backend.FontFamilyExists(L"Arial"));
    EXPECT_FALSE(backend.FontFamilyExists(L"Zentile No Such Face"));

    SkinPainter painter(backend, files);
    painter.Startup();
    SkinSurface surface(backend);
    surface.Create(0, 0, 240, 120);
    // The requested family is drawn twice so the check below can show that its message appears
    // only once. The made-up name in between must still draw.
    for (const wchar_t* family : {L"Arial", L"Zentile No Such Face", L"Arial"}) {
        SCOPED_TRACE(testing::Message() << std::filesystem::path(family));
        surface.Clear();
        painter.DrawSkinText(surface, L"Apply", false, 20, 0x00FFFFFF, 255, 0, 0, family, 20, 20, 220, 100);
        EXPECT_TRUE(AnyInk(surface)) << "no text drawn";
    }
    const std::string said = testing::internal::GetCapturedStderr();
    const size_t first = said.find("\"Arial\"");
    ASSERT_NE(first, std::string::npos) << said;
    EXPECT_NE(said.find("DejaVu", first), std::string::npos) << "names the face that stands in: " << said;
    // Searching again from one past the first match finds any second mention.
    EXPECT_EQ(said.find("\"Arial\"", first + 1), std::string::npos) << "said more than once: " << said;
    std::filesystem::remove_all(dir);
}
