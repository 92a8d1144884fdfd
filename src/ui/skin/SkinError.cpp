/*
 * Keeps one process-wide reporter in a function-local static. ReportSkinError calls it when one is
 * set and otherwise shows a warning box.
 */
#include "ui/skin/SkinError.h"

#include <QMessageBox>

namespace zv {

namespace {
SkinErrorReporter& Reporter() {
    static SkinErrorReporter reporter;
    return reporter;
}
}  // namespace

void ReportSkinError(QWidget* parent) {
    if (Reporter()) {
        Reporter()(parent);
        return;
    }
    QMessageBox::warning(parent, QString(), QStringLiteral("error"));
}

void SetSkinErrorReporter(SkinErrorReporter reporter) {
    Reporter() = std::move(reporter);
}

}  // namespace zv
