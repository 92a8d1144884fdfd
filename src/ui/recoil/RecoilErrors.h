#pragma once
// How the recoil windows tell the user that the store could not be written
// (the window then stays open, so nothing typed is lost). The application's
// message window by default; tests and the renderer install their own.

#include <QString>
#include <functional>

class QWidget;

namespace zv {

using RecoilErrorReporter = std::function<void(QWidget* window, const QString& message)>;

void ReportRecoilError(QWidget* window, const QString& message);
// nullptr restores the message window.
void SetRecoilErrorReporter(RecoilErrorReporter reporter);

}  // namespace zv
