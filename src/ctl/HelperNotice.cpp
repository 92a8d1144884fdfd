#include "ctl/HelperNotice.h"

#if ZV_HELPER_LINK
#include <QCoreApplication>

#include "platform/HelperLink.h"
#endif

namespace zv::ctl {

#if ZV_HELPER_LINK

HelperNoticeResult NotifyHelper(uint32_t message, int64_t wParam, int64_t lParam, std::string& detail) {
    // The bus link wants an application object; the command line has none of
    // its own. It lives until the process ends, as later notices reuse it.
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "zuridevizav-ctl";
        static char* argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);
    }
    const SendResult result = zv::NotifyHelper(message, wParam, lParam);
    switch (result.status) {
        case SendStatus::Delivered:
            detail.clear();
            return HelperNoticeResult::Delivered;
        case SendStatus::Absent:
            detail = WindowDirectory::BusAvailable() ? "no device helper is running"
                                                     : "no session bus, so no device helper to tell";
            return HelperNoticeResult::NoHelper;
        case SendStatus::Failed:
            detail = "the device helper did not take the notice: " + result.error.toStdString();
            return HelperNoticeResult::Failed;
    }
    return HelperNoticeResult::Failed;
}

#else

// Without the D-Bus link there is never a helper to reach.
HelperNoticeResult NotifyHelper(uint32_t, int64_t, int64_t, std::string& detail) {
    detail = "no device helper link in this build";
    return HelperNoticeResult::NoHelper;
}

#endif

}  // namespace zv::ctl
