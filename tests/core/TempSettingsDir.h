#pragma once
// A fresh temporary folder holding the three settings files, for tests that
// read and write the stores. The process-wide paths point there too, for the
// write lock.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/appstate/AppState.h"
#include "core/settings/DataPaths.h"
#include "support/TempDir.h"

namespace zv::test {

class TempSettingsDir : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/zv-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        paths = {dir / "ZurideVizav", dir / "MacroSetting", dir / "BulletSetting"};
        SetSettingsPaths(paths);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    static std::string ReadBytes(const std::filesystem::path& path) { return ReadFileBytes(path); }
    static void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
        WriteFileBytes(path, bytes);
    }
    // Lines joined with CRLF, the last one too.
    static std::string Crlf(std::initializer_list<std::string> lines) {
        std::string s;
        for (const std::string& line : lines) {
            s += line + "\r\n";
        }
        return s;
    }

    // A default application state on this folder's files; it is large, so it
    // lives outside the stack and is reset for each caller.
    AppState& FreshState() const {
        static AppState state;
        state = AppState{};
        state.paths = paths;
        return state;
    }

    std::filesystem::path dir;
    SettingsPaths paths;
};

}  // namespace zv::test
