#pragma once
// Shared set-up of the UI tests: a program folder holding the generated sample
// skin (written once per test program), a manual clock for the controls, and
// a counter in place of the "error" message box.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <filesystem>
#include <memory>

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

// A shown top-level window that the controls under test live in, with the
// pointer parked in its far corner, away from every control.
template <typename Host = QWidget, int Width = 400, int Height = 300>
class HostWindowTest : public SkinTest {
  protected:
    void SetUp() override {
        SkinTest::SetUp();
        host_ = std::make_unique<Host>();
        host_->resize(Width, Height);
        host_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host_.get()));
        QTest::mouseMove(Win(), QPoint(Width - 1, Height - 1));
    }
    void TearDown() override {
        host_.reset();
        SkinTest::TearDown();
    }
    // Mouse input through the window, as the platform would deliver it.
    QWindow* Win() const { return host_->windowHandle(); }
    QPoint At(QWidget* w) const { return w->mapTo(host_.get(), w->rect().center()); }

    std::unique_ptr<Host> host_;
};

// The shipped skin of the build's program folder (both languages, every
// window's entries and pictures), starting in English, with the manual clock.
class ShippedSkinTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetProgramFolder(ZV_APP_DIR);
        ASSERT_TRUE(std::filesystem::is_regular_file(SkinFileForLanguage(1)))
            << "no shipped skin in " ZV_APP_DIR;
        SetSkinFile(SkinFileForLanguage(1));
        LoadSkinFontFace();
        SetControlClock(&clock);
    }
    void TearDown() override { SetControlClock(nullptr); }
    ManualClock clock;
};

}  // namespace zv::test
