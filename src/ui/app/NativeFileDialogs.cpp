#include "ui/app/NativeFileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

#include "core/common/Text.h"
#include "core/skin/SkinFile.h"
#include "ui/skin/SkinText.h"

namespace zv {

QString DialogStartFolder(DialogFolder folder) {
    const QStandardPaths::StandardLocation where =
        folder == DialogFolder::Pictures ? QStandardPaths::PicturesLocation : QStandardPaths::DesktopLocation;
    // The user's folder of that kind (XDG user directories) when it exists;
    // else the home folder. A folder that does not exist would leave the
    // dialog in the working folder, which is the program's.
    const QString wanted = QStandardPaths::writableLocation(where);
    if (!wanted.isEmpty() && QFileInfo(wanted).isDir()) {
        return wanted;
    }
    return QDir::homePath();
}

QString FilterText(const FileDialogSpec& dialog) {
    // Keyed by the extension ("*.ini" -> "ini"); the built-in English text
    // when the language file has none.
    const std::string pattern = dialog.filterPattern;
    const std::u16string key = AsciiToUtf16(pattern.substr(std::min(pattern.size(), size_t(2))));
    return ToQString(SkinIni().GetString(u"FILE_FILTER", key, AsciiToUtf16(dialog.filterName)));
}

std::optional<std::filesystem::path> NativeFileDialogs::Ask(const FileDialogSpec& dialog) {
    QFileDialog box(owner_);
    box.setDirectory(DialogStartFolder(dialog.folder));
    box.setNameFilter(FilterText(dialog));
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
