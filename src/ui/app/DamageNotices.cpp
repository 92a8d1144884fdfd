#include "ui/app/DamageNotices.h"

#include <QDir>
#include <QStringList>

#include "core/skin/SkinFile.h"
#include "ui/controls/WarningWindow.h"
#include "ui/skin/SkinText.h"

namespace zv {
namespace {

QString NoticeText(std::u16string_view key) {
    return ToQString(SkinIni().GetString(u"WARN_TEXT", key));
}

// "profile 1, button 3; profile 2, button 5", counted from 1 as the window shows them.
QString ButtonList(const std::vector<ProfileButton>& buttons) {
    QStringList names;
    for (const ProfileButton& b : buttons) {
        // Kept on one line: a number never wraps away from its word.
        names << NoticeText(u"ProfileButton")
                     .arg(b.profile + 1)
                     .arg(b.button + 1)
                     .replace(QLatin1Char(' '), QChar(0xA0));
    }
    return names.join(QStringLiteral("; "));
}

}  // namespace

QString DamagedFilesNotice(const std::vector<std::filesystem::path>& files,
                           const std::vector<ProfileButton>& resetButtons) {
    QStringList names;
    for (const std::filesystem::path& file : files) {
        names << QString::fromStdString(file.filename().string());
    }
    QString text = NoticeText(u"FilesDamaged") + QLatin1Char('\n') + names.join(QStringLiteral(", "));
    if (!files.empty()) {
        // The folder they lie in, once, shortened as a shell would show it.
        QString folder = QString::fromStdString(files.front().parent_path().string());
        const QString home = QDir::homePath();
        if (folder.startsWith(home + QLatin1Char('/'))) {
            folder.replace(0, home.size(), QStringLiteral("~"));
        }
        text += QStringLiteral(" (") + folder + QLatin1Char(')');
    }
    if (!resetButtons.empty()) {
        text += QLatin1Char('\n') + NoticeText(u"ButtonsReset") + QLatin1Char(' ') + ButtonList(resetButtons);
    }
    return text;
}

QString KeptStepsNotice(const std::vector<ProfileButton>& buttons) {
    return NoticeText(u"StepsKept") + QLatin1Char('\n') + ButtonList(buttons);
}

void ShowNotice(QWidget* owner, const QString& text) {
    // Modal as every message is, so nothing behind it takes a click or a key
    // meant for it (without a window manager the focus would stay on the
    // main window, and Enter there is OK); shown, not run, so the caller
    // goes on at once.
    auto* window = new WarningWindow(owner, text);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace zv
