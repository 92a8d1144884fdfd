/*
 * Keeps at most one Qt translator installed, matching the skin's language file. MatchSkinLanguage
 * drops the translator it installed, then installs the Czech catalogue only while the Czech file
 * is current. FollowSkinLanguageInToolkitDialogs registers it as the language-file observer and
 * runs it once.
 */
#include "ui/skin/ToolkitLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

#include "core/skin/SkinFile.h"

namespace zv {

namespace {

std::unique_ptr<QTranslator>& InstalledTranslator() {
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

void MatchSkinLanguage() {
    std::unique_ptr<QTranslator>& installed = InstalledTranslator();
    // Dropping first keeps a repeated Czech call from stacking translators.
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    if (!SkinFileIsCzech() || !QCoreApplication::instance()) {
        return;
    }
    auto translator = std::make_unique<QTranslator>();
    // "qt_cs" loads the base module's Czech texts (qtbase_cs) through its
    // catalogue; without the translations package the dialogs stay English.
    if (translator->load(QStringLiteral("qt_cs"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(translator.get())) {
        // The translator is kept only once installed, so a failed load or install leaves
        // ToolkitSpeaksCzech false.
        installed = std::move(translator);
    }
}

}  // namespace

void FollowSkinLanguageInToolkitDialogs() {
    SetSkinFileObserver(MatchSkinLanguage);
    MatchSkinLanguage();
}

bool ToolkitSpeaksCzech() {
    return InstalledTranslator() != nullptr;
}

}  // namespace zv
