// The real app on a real X server: its window comes up under its title and the
// helper's quit ends it.

#include <gtest/gtest.h>

#include "AppUnderTest.h"
#include "IpcTestSupport.h"

namespace zv {
namespace {

TEST(AppStartTest, WindowComesUpOnXAndQuitEndsTheApp) {
    test::XvfbDisplay display;
    ASSERT_TRUE(display.Start());
    test::AppUnderTest app(display);
    ASSERT_TRUE(app.Start()) << app.Failure();
    EXPECT_TRUE(app.Quit());
    EXPECT_FALSE(app.Running());
}

}  // namespace
}  // namespace zv
