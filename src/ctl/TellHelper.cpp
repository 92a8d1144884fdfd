// zuridevizav-tell-helper: the one part of the command line that talks over
// the session bus. zuridevizav-ctl runs it only for the commands that tell
// the device helper about new settings, so every other command starts
// without loading Qt or a bus library.
//
//   zuridevizav-tell-helper MESSAGE WPARAM LPARAM
//
// Exit status (HelperNotice.cpp reads it): 0 delivered; 4 no helper (or no
// bus) to tell; 5 the helper did not take the notice; 1 bad usage. What went
// wrong is printed on standard output, one line, for the command line to
// pass on.

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ctl/TellHelperStatus.h"
#include "platform/HelperLink.h"
#include "platform/WindowDirectory.h"

namespace {

bool ParseWord(const char* text, long long& value) {
    char* end = nullptr;
    value = std::strtoll(text, &end, 10);
    return *text && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
    using namespace zv::ctl;
    long long message = 0, wParam = 0, lParam = 0;
    if (argc != 4 || !ParseWord(argv[1], message) || !ParseWord(argv[2], wParam) ||
        !ParseWord(argv[3], lParam)) {
        std::fputs("usage: zuridevizav-tell-helper MESSAGE WPARAM LPARAM\n", stderr);
        return kTellBadUsage;
    }
    QCoreApplication app(argc, argv);
    const zv::SendResult result = zv::NotifyHelper(static_cast<uint32_t>(message), wParam, lParam);
    switch (result.status) {
        case zv::SendStatus::Delivered:
            return kTellDelivered;
        case zv::SendStatus::Absent:
            std::puts(zv::WindowDirectory::BusAvailable() ? "no device helper is running"
                                                          : "no session bus, so no device helper to tell");
            return kTellNoHelper;
        case zv::SendStatus::Failed:
            std::printf("the device helper did not take the notice: %s\n",
                        result.error.toStdString().c_str());
            return kTellFailed;
    }
    return kTellFailed;
}
