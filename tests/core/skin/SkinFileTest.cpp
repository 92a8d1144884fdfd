/*
 * Tests how the skin file is chosen by language, how its function strings are looked up by code,
 * how reads follow the file as it changes on disk, and how the font face is loaded from it. Each
 * test points the skin at files in a temporary folder and clears the setting afterwards.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/settings/DataPaths.h"
#include "core/skin/SkinFile.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

// TearDown clears the skin file before deleting the folder, so later tests never read a file that
// has been removed.
class SkinFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id in the folder name keeps test processes that run at the same time out of
        // each other's folders.
        dir_ = fs::temp_directory_path() / ("zv_skinfile_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "lan");
    }
    void TearDown() override {
        SetSkinFile({});
        fs::remove_all(dir_);
    }
    static void Write(const fs::path& p, const std::string& bytes) {
        std::ofstream(p, std::ios::binary) << bytes;
    }
    fs::path dir_;
};

TEST_F(SkinFileTest, LanguageChoosesTheFileCaseInsensitively) {
    Write(dir_ / "lan" / "SKIN_en.ini", "[X]\r\n");
    Write(dir_ / "lan" / "skin_cs.INI", "[X]\r\n");
    SetProgramFolder(dir_);
    // Language 1 selects the en file. Every other id shown, including 0, 2 and -1, falls back to
    // the cs file. Both are found even though the case of their names and extensions differs.
    EXPECT_EQ(SkinFileForLanguage(1), dir_ / "lan" / "SKIN_en.ini");
    for (int32_t id : {0, 2, -1}) {
        EXPECT_EQ(SkinFileForLanguage(id), dir_ / "lan" / "skin_cs.INI") << id;
    }
}

TEST_F(SkinFileTest, FuncStringsAreKeyedByUpperCaseHex) {
    const fs::path file = dir_ / "skin.ini";
    Write(file, "[func_string]\r\n90=Left\r\n10=Ten\r\nFF=Max\r\n");
    SetSkinFile(file);
    // The key is the code in upper-case hex: 144 is "90" and 16 is "10". A code with no entry,
    // such as 17, gives an empty string.
    EXPECT_EQ(FuncStringKey(144), u"90");
    EXPECT_EQ(GetFuncString(144), u"Left");
    EXPECT_EQ(GetFuncString(16), u"Ten");
    EXPECT_EQ(GetFuncString(255), u"Max");
    EXPECT_EQ(GetFuncString(17), u"");
}

// A replacement of the same size and a same-size rewrite made at once must both be seen. A removed
// file reads as empty. The section name matches regardless of case.
TEST_F(SkinFileTest, ReadsNeverServeAReplacedOrRewrittenFile) {
    const fs::path file = dir_ / "skin.ini";
    Write(file, "[MAIN]\r\n1=old\r\n");
    SetSkinFile(file);
    EXPECT_EQ(SkinIni().GetString(u"main", u"1"), u"old");
    // Replaced by rename (new inode), same size.
    Write(dir_ / "tmp.ini", "[MAIN]\r\n1=new\r\n");
    fs::rename(dir_ / "tmp.ini", file);
    EXPECT_EQ(SkinIni().GetString(u"MAIN", u"1"), u"new");
    // Rewritten in place, same size, immediately.
    Write(file, "[MAIN]\r\n1=abc\r\n");
    EXPECT_EQ(SkinIni().GetString(u"MAIN", u"1"), u"abc");
    fs::remove(file);
    EXPECT_EQ(SkinIni().GetString(u"MAIN", u"1"), u"");
    SetSkinFile(dir_ / "other.ini");
    EXPECT_EQ(SkinIni().GetString(u"MAIN", u"1", u"def"), u"def");
}

TEST_F(SkinFileTest, FontFaceDefaultsToSegoeUi) {
    const fs::path file = dir_ / "skin.ini";
    Write(file, "[GLOBAL]\r\n");
    SetSkinFile(file);
    LoadSkinFontFace();
    EXPECT_EQ(SkinFontFace(), u"Segoe UI");
    Write(file, "[GLOBAL]\r\nFONT=DejaVu Sans\r\n");
    LoadSkinFontFace();
    EXPECT_EQ(SkinFontFace(), u"DejaVu Sans");
    // Puts the face back to the default so that later tests start from it.
    SetSkinFontFace(u"Segoe UI");
}

}  // namespace
}  // namespace zv
