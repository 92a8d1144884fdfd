#pragma once
// The file dialogs of the flows with the desktop's own open and save dialogs.

#include "core/appstate/FileDialogs.h"

class QWidget;

namespace zv {

class NativeFileDialogs final : public FileDialogs {
  public:
    explicit NativeFileDialogs(QWidget* owner) : owner_(owner) {}
    std::optional<std::filesystem::path> Ask(const FileDialogSpec& dialog) override;

  private:
    QWidget* owner_;
};

}  // namespace zv
