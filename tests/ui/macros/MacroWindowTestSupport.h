#pragma once
// Shared set-up of the macro window tests: the shipped skin from the program
// folder, a fresh settings folder, a manual clock, and helpers that write a
// macro store and feed the recorder.

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <filesystem>
#include <string>
#include <vector>

#include "core/common/Text.h"
#include "core/controls/Clock.h"
#include "core/macros/MacroRecorder.h"
#include "core/macros/MacroStore.h"
#include "core/settings/DataPaths.h"
#include "core/skin/SkinFile.h"
#include "support/TempDir.h"
#include "ui/controls/BitmapButton.h"
#include "ui/skin/SkinError.h"

namespace zv {
// Comparison and printing of events, found by argument-dependent lookup.
inline bool operator==(const MacroEvent& a, const MacroEvent& b) {
    return a.code == b.code && a.reserved == b.reserved && a.value == b.value;
}
inline void PrintTo(const MacroEvent& e, std::ostream* os) {
    *os << "[" << int(e.code) << "," << int(e.value) << "]";
}
}  // namespace zv

namespace zv::test {

inline constexpr int kVkA = 0x41, kVkB = 0x42, kVkC = 0x43, kVkD = 0x44;
inline constexpr int kCodeA = 20, kCodeB = 47, kCodeC = 38, kCodeD = 36;

struct StoredMacro {
    std::u16string name;
    int section;
    std::vector<MacroEvent> events;
    RepeatPair repeat{};
};

inline std::vector<MacroEvent> Events(const MacroEventList& list) {
    return {list.events.events, list.events.events + list.count};
}

// Press, release and delay events.
inline MacroEvent P(int code) {
    return {uint8_t(code), 0, 1};
}
inline MacroEvent R(int code) {
    return {uint8_t(code), 0, 0};
}
inline MacroEvent Dl(int ms) {
    return {kDelayCode, 0, uint16_t(ms)};
}

class MacroWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetProgramFolder(ZV_APP_DIR);
        SetSkinFile(SkinFileForLanguage(1));
        LoadSkinFontFace();
        SetControlClock(&clock);
        SetSkinErrorReporter([this](QWidget*) { ++skinErrors; });
        paths = {dir / "ZurideVizav", dir / "MacroSetting", dir / "BulletSetting"};
        SetSettingsPaths(paths);
    }
    void TearDown() override {
        SetControlClock(nullptr);
        SetSkinErrorReporter(nullptr);
    }

    // Rewrites the store file with these macros, in list order.
    MacroStore WriteStore(const std::vector<StoredMacro>& macros) {
        MacroStore store;
        for (size_t i = 0; i < macros.size(); ++i) {
            store.names.push_back(macros[i].name);
            store.sectionNumbers[i] = macros[i].section;
            std::copy(macros[i].events.begin(), macros[i].events.end(), store.events[i].events);
            store.repeats[i] = macros[i].repeat;
        }
        EXPECT_TRUE(SaveStore(store, paths.macro).Ok());
        return store;
    }
    std::string StoreBytes() const { return ReadFileBytes(paths.macro); }

    // A skinned button's click, past the buttons' click debounce.
    void Click(BitmapButton* button) {
        clock.Advance(600);
        ASSERT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }

    ManualClock clock;
    int skinErrors = 0;
    TempDir dir{"zv-macrowin-"};
    SettingsPaths paths;
};

}  // namespace zv::test
