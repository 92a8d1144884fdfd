/*
 * Sends recoil store failures to an installable reporter kept in a function-local static, and
 * falls back to ShowFailureMessage while none is set.
 */
#include "ui/recoil/RecoilErrors.h"

#include "ui/controls/WarningWindow.h"

namespace zv {

namespace {
RecoilErrorReporter& Reporter() {
    static RecoilErrorReporter reporter;
    return reporter;
}
}  // namespace

void ReportRecoilError(QWidget* window, const QString& message) {
    if (Reporter()) {
        Reporter()(window, message);
        return;
    }
    ShowFailureMessage(window, message);
}

void SetRecoilErrorReporter(RecoilErrorReporter reporter) {
    Reporter() = std::move(reporter);
}

}  // namespace zv
