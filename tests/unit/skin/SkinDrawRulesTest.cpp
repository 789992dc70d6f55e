/*
 * Checks the pure helpers that turn skin data into drawing values: which part of an image strip is
 * one frame, how a 0..255 opacity becomes a fraction, how a 0x00BBGGRR colour becomes ARGB, and
 * how text alpha and alignment codes are mapped.
 */
#include <gtest/gtest.h>

#include "skin/SkinDrawRules.h"

TEST(SkinDrawRules, FrameSourceStartsAtWholeFrameWidthsAndKeepsRealWidth)
{
    struct Case {
        int width, frames, index;
        double x, w;
    };
    const Case cases[] = {
        {101, 4, 2, 50.0, 25.25},  // 2 x floor(101 / 4), width 101 / 4
        {101, 4, 3, 75.0, 25.25}, {100, 3, 2, 66.0, 100.0 / 3.0}, {7, 2, 1, 3.0, 3.5}, {96, 4, 0, 0.0, 24.0},
    };
    for (const Case& c : cases) {
        // Height 9 passes through unchanged and only x is rounded, by flooring width / frames
        // before multiplying: 100 / 3 floors to 33, so frame 2 starts at 66 but keeps the width
        // 33.33.
        const SkinRectF source = SkinFrameSource(c.width, 9, c.frames, c.index);
        EXPECT_DOUBLE_EQ(source.x, c.x) << c.width << "/" << c.frames << " frame " << c.index;
        EXPECT_DOUBLE_EQ(source.width, c.w) << c.width << "/" << c.frames;
        EXPECT_DOUBLE_EQ(source.y, 0.0);
        EXPECT_DOUBLE_EQ(source.height, 9.0);
    }
}

TEST(SkinDrawRules, AlphaFractionIsClampedOpacity)
{
    EXPECT_EQ(SkinAlphaFraction(255), 1.0f);
    EXPECT_EQ(SkinAlphaFraction(256), 1.0f);
    EXPECT_EQ(SkinAlphaFraction(0xFFFFFFFFu), 1.0f);
    EXPECT_EQ(SkinAlphaFraction(0), 0.0f);
    EXPECT_NEAR(SkinAlphaFraction(128), 0.502f, 0.001f);
}

TEST(SkinDrawRules, ColourBecomesArgbWithPrescribedAlpha)
{
    // 0x00BBGGRR: red in the low byte; the top byte never reaches the result.
    EXPECT_EQ(SkinColourToArgb(0x00332211u, 0xFE), 0xFE112233u);
    EXPECT_EQ(SkinColourToArgb(0xAB332211u, 0x10), 0x10112233u);
    EXPECT_EQ(SkinColourToArgb(0x000000FFu, 0xFF), 0xFFFF0000u);
}

TEST(SkinDrawRules, TextAlphaAndAlignmentMappings)
{
    // Text alpha is clamped to 0..254 and never reaches 255; any alignment code other than 1 or 2
    // gives Near.
    EXPECT_EQ(SkinTextAlpha(255), 254);
    EXPECT_EQ(SkinTextAlpha(1000), 254);
    EXPECT_EQ(SkinTextAlpha(254), 254);
    EXPECT_EQ(SkinTextAlpha(100), 100);
    EXPECT_EQ(SkinTextAlpha(-3), 0);

    EXPECT_EQ(SkinAlignment(0), SkinTextAlign::Near);
    EXPECT_EQ(SkinAlignment(1), SkinTextAlign::Center);
    EXPECT_EQ(SkinAlignment(2), SkinTextAlign::Far);
    EXPECT_EQ(SkinAlignment(7), SkinTextAlign::Near);
    EXPECT_EQ(SkinAlignment(-1), SkinTextAlign::Near);
}
