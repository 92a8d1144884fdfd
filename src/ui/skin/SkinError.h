#pragma once
// The one message the skin code shows: "error", when an outline cannot be set
// on a window. Tests and the offscreen renderer install their own reporter.

#include <functional>

class QWidget;

namespace zv {

using SkinErrorReporter = std::function<void(QWidget* parent)>;

// Shows the message box "error" (or calls the installed reporter).
void ReportSkinError(QWidget* parent);
// nullptr restores the message box.
void SetSkinErrorReporter(SkinErrorReporter reporter);

}  // namespace zv
