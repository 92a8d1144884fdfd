#pragma once
// The recoil windows' tests: the shipped skin, a manual clock for the
// controls, a fresh settings folder whose recoil store holds the presets, and
// a record of the errors the windows report instead of message boxes.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QTest>
#include <memory>

#include "core/appstate/AppState.h"
#include "core/controls/Clock.h"
#include "core/settings/DataPaths.h"
#include "core/skin/SkinFile.h"
#include "support/TempDir.h"
#include "ui/recoil/RecoilErrors.h"
#include "ui/skin/SkinError.h"
#include "ui/skin/SkinText.h"

namespace zv::test {

class RecoilWindowTest : public ::testing::Test {
  public:
    // A click as the user makes it, past the skinned buttons' click debounce.
    void Click(QWidget* w) {
        clock.Advance(600);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }

  protected:
    void SetUp() override {
        SetProgramFolder(ZV_APP_DIR);
        SetSkinFile(SkinFileForLanguage(1));
        LoadSkinFontFace();
        SetControlClock(&clock);
        SetSkinErrorReporter([](QWidget*) {});
        SetRecoilErrorReporter([this](QWidget*, const QString& message) { errors << message; });
        paths = {dir / "ZurideVizav", dir / "MacroSetting", dir / "BulletSetting"};
        SetSettingsPaths(paths);
        state->paths = paths;
        ASSERT_TRUE(CreateRecoilPresets(paths.bullet));
        Reload();
    }
    void TearDown() override {
        SetControlClock(nullptr);
        SetSkinErrorReporter(nullptr);
        SetRecoilErrorReporter(nullptr);
    }

    void Reload() { LoadStore(state->recoil, paths.bullet); }
    std::string StoreBytes() const { return ReadFileBytes(paths.bullet); }

    TempDir dir{"zv-recoil-ui-"};
    SettingsPaths paths;
    ManualClock clock;
    std::unique_ptr<AppState> state = std::make_unique<AppState>();  // large: off the stack
    QStringList errors;
};

}  // namespace zv::test
