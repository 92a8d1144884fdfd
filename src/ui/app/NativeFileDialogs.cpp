#include "ui/app/NativeFileDialogs.h"

#include <QFileDialog>
#include <QStandardPaths>

namespace zv {

std::optional<std::filesystem::path> NativeFileDialogs::Ask(const FileDialogSpec& dialog) {
    const QStandardPaths::StandardLocation where = dialog.folder == DialogFolder::Pictures
                                                       ? QStandardPaths::PicturesLocation
                                                       : QStandardPaths::DesktopLocation;
    QFileDialog box(owner_);
    box.setDirectory(QStandardPaths::writableLocation(where));
    box.setNameFilter(QString::fromUtf8(dialog.filterName));
    box.setDefaultSuffix(QString::fromUtf8(dialog.defaultExtension).mid(1));
    box.setAcceptMode(dialog.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // The import forms of the recoil dialog are save forms that still want an
    // existing file: the existing-file rule decides, not the form.
    box.setFileMode(dialog.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    box.setOption(QFileDialog::DontConfirmOverwrite, !dialog.askOverwrite);
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return std::filesystem::path(box.selectedFiles().front().toStdString());
}

}  // namespace zv
