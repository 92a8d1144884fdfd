#pragma once
// Shared set-up of the UI tests: a program folder holding the generated sample
// skin (written once per test program), a manual clock for the controls, and
// a counter in place of the "error" message box.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <filesystem>

#include "SampleSkin.h"
#include "core/controls/Clock.h"
#include "core/settings/DataPaths.h"
#include "core/skin/SkinFile.h"
#include "ui/skin/SkinError.h"

namespace zv::test {

inline const std::filesystem::path& SampleSkinFolder() {
    static QTemporaryDir dir;
    static const bool written = dir.isValid() && WriteSampleSkin(dir.path().toStdString());
    static const std::filesystem::path path =
        written ? std::filesystem::path(dir.path().toStdString()) : std::filesystem::path();
    return path;
}

class SkinTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(SampleSkinFolder().empty());
        SetProgramFolder(SampleSkinFolder());
        SetSkinFile(SkinFileForLanguage(1));
        LoadSkinFontFace();
        SetControlClock(&clock);
        errors = 0;
        SetSkinErrorReporter([this](QWidget*) { ++errors; });
    }
    void TearDown() override {
        SetControlClock(nullptr);
        SetSkinErrorReporter(nullptr);
    }
    ManualClock clock;
    int errors = 0;
};

}  // namespace zv::test
