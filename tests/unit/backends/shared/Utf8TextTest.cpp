// The one UTF-8 conversion: wide strings are UTF-32 on Linux and UTF-16 in
// the Windows build, where this test runs too.
#include "backends/shared/Utf8Text.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8Text, EveryPlaneRoundTrips)
{
    struct Case {
        std::wstring wide;
        std::string utf8;
    } cases[] = {
        {L"", ""},
        {L"COM3 x", "COM3 x"},
        {L"3840 \u00d7 2160", "3840 \xc3\x97 2160"},                    // two bytes
        {L"\u20ac \uffff", "\xe2\x82\xac \xef\xbf\xbf"},                // three bytes, the last of the plane
        {L"\U0001F600\U0010FFFF", "\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf"},  // a surrogate pair on Windows
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8FromWide(c.wide), c.utf8);
        EXPECT_EQ(WideFromUtf8(c.utf8), c.wide);
    }
}

TEST(Utf8Text, WhatIsNotUtf8BecomesOneReplacementEach)
{
    struct Case {
        const char* utf8;
        std::wstring wide;
    } cases[] = {
        {"a\xff"
         "b",
         L"a\ufffd"
         L"b"},                           // not a lead byte
        {"\x80x", L"\ufffdx"},            // a stray continuation byte
        {"\xe2\x82x", L"\ufffdx"},        // cut off before its last byte
        {"\xe2\x82", L"\ufffd"},          // cut off by the end
        {"\xc0\x80", L"\ufffd"},          // overlong NUL
        {"\xed\xa0\x80", L"\ufffd"},      // an encoded surrogate
        {"\xf4\x90\x80\x80", L"\ufffd"},  // beyond U+10FFFF
    };
    for (const Case& c : cases)
        EXPECT_EQ(WideFromUtf8(c.utf8), c.wide) << c.utf8;

    std::wstring loneSurrogate = L"a";
    loneSurrogate += wchar_t(0xD800);
    loneSurrogate += L"b";
    EXPECT_EQ(Utf8FromWide(loneSurrogate),
              "a\xef\xbf\xbd"
              "b");
}

}  // namespace
