/*
 * Checks the static resolution tables. ListIndexFor picks a list from the record's mode index and
 * frame-rate bit. Each stretch list's entries must be the Clone list's entries scaled by the
 * stretch layout.
 */
#include <gtest/gtest.h>

#include "device/ResolutionLists.h"
#include "device/SettingsRecord.h"

TEST(ResolutionListsTest, ListsFollowModeAndFrameRate)
{
    struct Case {
        int mode;
        uint32_t frameRate;
        int list;
        size_t size;
        const wchar_t* first;
        const wchar_t* last;
    };
    // The list index is the mode plus 4 times the rate bit: mode 3 at 120 Hz gives 7 and mode 1
    // gives 5. The 60 Hz lists hold 14 entries and the 120 Hz lists 5. Each entry's code equals
    // its position, and At returns null one past the end or for a list index outside 0 to 7.
    const Case cases[] = {
        {0, 0, 0, 14, L"2048 x 768", L"3840 x 1200"},  {1, 0, 1, 14, L"4096 x 768", L"7680 x 1200"},
        {2, 0, 2, 14, L"2048 x 1536", L"3840 x 2400"}, {3, 0, 3, 14, L"1024 x 768", L"1920 x 1200"},
        {3, 1, 7, 5, L"1024 x 768", L"1280 x 1024"},   {1, 1, 5, 5, L"4096 x 768", L"5120 x 1024"},
    };
    for (const Case& c : cases) {
        BoxPacket r;
        Record::SetModeIndex(r, c.mode);
        Record::SetFrameRateBit(r, c.frameRate);
        const int list = ResolutionLists::ListIndexFor(r);
        EXPECT_EQ(list, c.list);
        ASSERT_EQ(ResolutionLists::Size(list), c.size);
        EXPECT_EQ(ResolutionLists::At(list, 0)->text, c.first);
        EXPECT_EQ(ResolutionLists::At(list, c.size - 1)->text, c.last);
        EXPECT_EQ(ResolutionLists::At(list, c.size), nullptr);
        for (size_t i = 0; i < c.size; ++i)
            EXPECT_EQ(ResolutionLists::At(list, i)->code, i);
    }
    EXPECT_EQ(ResolutionLists::At(8, 0), nullptr);
    EXPECT_EQ(ResolutionLists::At(-1, 0), nullptr);
}

TEST(ResolutionListsTest, StretchColumnsAreTheCloneResolutionTimesTheLayout)
{
    for (size_t i = 0; i < 14; ++i) {
        int w = 0, h = 0;
        ASSERT_EQ(swscanf(std::wstring(ResolutionLists::At(3, i)->text).c_str(), L"%d x %d", &w, &h), 2);
        // Factors for lists 0, 1 and 2 are width x height multipliers of Clone list 3. For
        // example, 1024 x 768 becomes 2048 x 768, 4096 x 768 and 2048 x 1536, matching the first
        // entries in the table above.
        const std::pair<int, int> factors[] = {{2, 1}, {4, 1}, {2, 2}};
        for (int list = 0; list < 3; ++list) {
            int lw = 0, lh = 0;
            swscanf(std::wstring(ResolutionLists::At(list, i)->text).c_str(), L"%d x %d", &lw, &lh);
            EXPECT_EQ(lw, w * factors[list].first) << "list " << list << " entry " << i;
            EXPECT_EQ(lh, h * factors[list].second) << "list " << list << " entry " << i;
        }
    }
}
