#pragma once
// The widget side of the window directory: this process's windows are its
// shown top-level widgets, found by exact title, and a notice to the helper
// runs under the wait cursor. Installed once a QApplication exists;
// installing again changes nothing.

namespace zv {

void InstallWidgetWindows();

}  // namespace zv
