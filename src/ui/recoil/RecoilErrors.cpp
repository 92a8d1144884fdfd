#include "ui/recoil/RecoilErrors.h"

#include <QMessageBox>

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
    QMessageBox::warning(window, QString(), message);
}

void SetRecoilErrorReporter(RecoilErrorReporter reporter) {
    Reporter() = std::move(reporter);
}

}  // namespace zv
