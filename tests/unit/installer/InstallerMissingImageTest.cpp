// A launcher built without one of its button images (this test program embeds
// no PNG resource 131): the start-up reports "Initialize Fail." and the
// program ends, releasing the images that did load.
#include <gtest/gtest.h>
#include "tests/support/TestPlatform.h"

#include "InstallerTestSupport.h"

using namespace insttest;

TEST(LauncherWithoutAnImage, ReportsInitializeFailAndEnds)
{
    TestHost host;
    ScriptedSystem system;
    InstallerWindow dialog(host, system);
    EXPECT_EQ(dialog.DoModal(), -1) << "ended by the quit request";
    EXPECT_FALSE(host.ModalLoopGaveUp());
    ASSERT_EQ(host.MessageBoxes().size(), 1u);
    const RecordedMessageBox& box = host.MessageBoxes()[0];
    EXPECT_EQ(box.text, L"Initialize Fail.");
    EXPECT_EQ(box.caption, L"KorvanError...");
    EXPECT_EQ(box.type & MB_ICONERROR, MB_ICONERROR);
    EXPECT_NE(box.owner, 0u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(dialog.ButtonAt(size_t(i)).image, nullptr) << i;
    EXPECT_FALSE(dialog.HasWindow());
}

TEST(LauncherWithoutAnImage, LeavesNoEmptyWindowBehindItsMessage)
{
    TestHost host;
    ScriptedSystem system;
    InstallerWindow dialog(host, system);
    host.OnMessageBox([&](const RecordedMessageBox&) {
        for (HeadlessWindow* window : host.Windows())
            EXPECT_FALSE(window->IsVisible()) << "a window stands behind the message";
    });
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(host.MessageBoxes().size(), 1u);
    EXPECT_FALSE(dialog.IsWindowVisible()) << "the failed window must never be shown";
    EXPECT_TRUE(host.QuitQueued());
    dialog.DestroyWindow();
}
