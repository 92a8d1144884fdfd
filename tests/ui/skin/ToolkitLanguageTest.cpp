// The toolkit's own dialogs speak the language of the skin and switch with it.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>

#include "UiTestSupport.h"
#include "core/skin/SkinFile.h"
#include "ui/skin/ToolkitLanguage.h"

namespace zv {
namespace {

TEST(ToolkitLanguage, FileDialogTextsFollowTheLanguageFile) {
    const QString czech =
        QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_cs.qm");
    // Without the toolkit's Czech catalogue the switch has nothing to load, so the Czech
    // expectations below could not hold.
    if (!QFileInfo::exists(czech)) {
        GTEST_SKIP() << "the toolkit's translations are not installed (scripts/packages.txt)";
    }
    SetProgramFolder(ZV_APP_DIR);
    SetSkinFile(SkinFileForLanguage(1));
    // Installed after the first skin file is set, so the toolkit starts out untranslated and each
    // later SetSkinFile must switch it.
    FollowSkinLanguageInToolkitDialogs();
    // An untranslated lookup returns its source text, so "Open" back means no Czech catalogue is
    // active.
    const auto open = [] { return QCoreApplication::translate("QPlatformTheme", "Open"); };
    EXPECT_FALSE(ToolkitSpeaksCzech());
    EXPECT_EQ(open(), QStringLiteral("Open"));

    SetSkinFile(SkinFileForLanguage(0));
    EXPECT_TRUE(ToolkitSpeaksCzech());
    EXPECT_NE(open(), QStringLiteral("Open"));

    SetSkinFile(SkinFileForLanguage(1));
    EXPECT_FALSE(ToolkitSpeaksCzech());
    EXPECT_EQ(open(), QStringLiteral("Open"));
    // Clears the skin-file observer so later tests that change the skin file do not retranslate
    // the toolkit.
    SetSkinFileObserver(nullptr);
}

}  // namespace
}  // namespace zv
