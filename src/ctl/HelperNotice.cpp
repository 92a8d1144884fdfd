#include "ctl/HelperNotice.h"

namespace zv::ctl {

// Without the D-Bus link there is never a helper to reach.
HelperNoticeResult NotifyHelper(uint32_t, int64_t, int64_t, std::string& detail) {
    detail = "no device helper link in this build";
    return HelperNoticeResult::NoHelper;
}

}  // namespace zv::ctl
