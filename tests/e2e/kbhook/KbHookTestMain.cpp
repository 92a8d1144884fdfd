// The capture plugin tests: each test process gets a private Xvfb, and its
// widget application runs on it (xcb), as the app does on an X11 desktop.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>

#include "IpcTestSupport.h"
#include "XvfbDisplay.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) {
        return RUN_ALL_TESTS();  // test discovery at build time: no server needed
    }
    zv::test::SetUpTestProcess();
    int result = 1;
    {
        zv::test::XvfbDisplay display;
        if (!display.Start()) {
            std::fprintf(stderr, "Xvfb did not start\n");
            return 1;
        }
        qputenv("DISPLAY", display.Name().toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "xcb");
        qunsetenv("WAYLAND_DISPLAY");
        QApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    zv::test::TearDownTestProcess();
    return result;
}
