#pragma once
// The notices of damage found in the files: what was lost and what was kept,
// in the language in use, shown in the app's message window over the main
// window without holding up the code that shows them.

#include <QString>
#include <filesystem>
#include <vector>

#include "core/settings/ProfileConfigFile.h"

class QWidget;

namespace zv {

// Names the damaged files (a copy of each as read is kept beside it) and the
// buttons that took their default function for it.
QString DamagedFilesNotice(const std::vector<std::filesystem::path>& files,
                           const std::vector<ProfileButton>& resetButtons);
// Names the buttons that kept their steps because their store was damaged.
QString KeptStepsNotice(const std::vector<ProfileButton>& buttons);

// Shows text in the message window over owner, modal and with the keyboard
// focus, without waiting for it to close; it deletes itself.
void ShowNotice(QWidget* owner, const QString& text);

}  // namespace zv
