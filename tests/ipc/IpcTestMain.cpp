// Each IPC test runs as its own process inside its own session bus; this main
// gives it private XDG folders and a widget application.

#include <gtest/gtest.h>

#include <QApplication>

#include "IpcTestSupport.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    zv::test::SetUpTestProcess();
    int result = 0;
    {
        QApplication app(argc, argv);
        result = RUN_ALL_TESTS();
        zv::test::TearDownTestProcess();
    }
    return result;
}
