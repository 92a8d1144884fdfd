#pragma once
// The file dialogs of the flows with the desktop's own open and save dialogs.

#include "core/appstate/FileDialogs.h"

#include <QString>

class QWidget;

namespace zv {

// Where a dialog of that folder kind opens: the XDG desktop (or pictures)
// folder when it exists, else the home folder.
QString DialogStartFolder(DialogFolder folder);
// The dialog's filter as the language file words it ("FILE_FILTER", keyed by
// the extension), else the built-in English text.
QString FilterText(const FileDialogSpec& dialog);

class NativeFileDialogs final : public FileDialogs {
  public:
    explicit NativeFileDialogs(QWidget* owner) : owner_(owner) {}
    std::optional<std::filesystem::path> Ask(const FileDialogSpec& dialog) override;

  private:
    QWidget* owner_;
};

}  // namespace zv
