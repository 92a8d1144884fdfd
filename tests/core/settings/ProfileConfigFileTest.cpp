/*
 * Tests of loading and saving the full settings file. GetAllSetting fills a SettingsCopies from a
 * path, writing a complete default file when none exists and keeping a .damaged copy of a damaged
 * one. SaveSettings writes the working settings back, and CheckSettingsDocument lists problems
 * found in a loaded document. The fixture gives each test a fresh temporary folder with a target
 * path inside it. WriteDefaultsThen creates the default file and applies text edits, and FullLoad
 * runs a full load into a heap-allocated SettingsCopies.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "core/settings/FirstStartLanguage.h"
#include "core/settings/ProfileConfigFile.h"
#include "core/settings/SettingsCheck.h"
#include "support/TempDir.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

using test::ReadFileBytes;
using test::WriteFileBytes;

class ProfileConfigFileTest : public ::testing::Test {
  protected:
    // A file of defaults, then the text edits a test needs.
    void WriteDefaultsThen(const std::function<void(IniDocument&)>& edit) {
        // On a missing path the full load writes the complete default file, which the edits then
        // change.
        SettingsCopies copies;
        GetAllSetting(copies, path_);
        IniDocument doc = LoadIniDocument(path_).document;
        edit(doc);
        // An ASSERT inside a void helper ends only the helper; the calling test carries on.
        ASSERT_TRUE(SaveIniDocument(path_, doc));
    }

    std::unique_ptr<SettingsCopies> FullLoad() {
        auto copies = std::make_unique<SettingsCopies>();
        GetAllSetting(*copies, path_);
        return copies;
    }

    test::TempDir tmp_{"zv_pcf_"};
    const fs::path path_ = tmp_ / "ZurideVizav";
};

TEST_F(ProfileConfigFileTest, FirstStartWritesTheCompleteDefaultFile) {
    SettingsCopies copies;
    const FullLoadReport report = GetAllSetting(copies, path_);
    EXPECT_EQ(report.status, IniReadStatus::Missing);
    EXPECT_TRUE(report.wroteDefaults);
    // The first-start file must equal the fixture file byte for byte.
    EXPECT_EQ(ReadFileBytes(path_), ReadFileBytes(fs::path(ZV_FIXTURES) / "settings" / "first_start"));
    // After a full load the working and applied copies are identical.
    EXPECT_EQ(std::memcmp(&copies.working, &copies.applied, sizeof(MouseSettings)), 0);

    // A second start reads the file and does not write it again.
    struct stat before {};
    ::stat(path_.c_str(), &before);
    const FullLoadReport again = GetAllSetting(copies, path_);
    struct stat after {};
    ::stat(path_.c_str(), &after);
    EXPECT_FALSE(again.wroteDefaults);
    // An unchanged inode shows the file was not replaced by a second write.
    EXPECT_EQ(before.st_ino, after.st_ino);
}

TEST(FirstStartLanguage, TheLocaleOfMessagesChoosesTheLanguage) {
    const struct {
        std::string_view lcAll, lcMessages, lang;
        std::optional<int32_t> language;
    } cases[] = {
        {"", "", "", std::nullopt},
        {"", "", "C", std::nullopt},
        {"", "", "C.UTF-8", std::nullopt},
        {"POSIX", "", "cs_CZ.UTF-8", std::nullopt},  // LC_ALL decides
        {"", "", "cs_CZ.UTF-8", kLanguageCzech},
        {"", "", "cs", kLanguageCzech},
        {"", "", "de_DE@euro", kLanguageEnglish},
        {"", "cs_CZ.UTF-8", "en_GB.UTF-8", kLanguageCzech},
        {"en_US.UTF-8", "cs_CZ.UTF-8", "cs_CZ.UTF-8", kLanguageEnglish},
        {"", "", "csb_PL", kLanguageEnglish},  // Kashubian, not Czech
    };
    // LC_ALL, when set, decides alone, then LC_MESSAGES, then LANG. Empty, C, C.UTF-8 and POSIX
    // give no language. A cs language code gives Czech and any other language gives English; csb
    // must not match as cs.
    for (const auto& c : cases) {
        EXPECT_EQ(LanguageFromLocale(c.lcAll, c.lcMessages, c.lang), c.language)
            << c.lcAll << "|" << c.lcMessages << "|" << c.lang;
    }
}

TEST_F(ProfileConfigFileTest, AFirstStartTakesTheLanguageOfTheLocaleOnlyWhenTheFileIsWritten) {
    // The first-start language is state outside the file; it is set here and cleared at the end so
    // later tests see none.
    SetFirstStartLanguage(kLanguageEnglish);
    SettingsCopies copies;
    GetAllSetting(copies, path_);
    EXPECT_EQ(copies.working.lan_id, kLanguageEnglish);
    EXPECT_EQ(IniDocument::Parse(ReadFileBytes(path_)).GetInt(u"Setting", u"lan_id", -1), kLanguageEnglish);
    // A file that is there keeps its own language.
    SetFirstStartLanguage(kLanguageCzech);
    // The file exists now, so the Czech setting has no effect.
    GetAllSetting(copies, path_);
    EXPECT_EQ(copies.working.lan_id, kLanguageEnglish);
    SetFirstStartLanguage(std::nullopt);
}

TEST_F(ProfileConfigFileTest, EveryFieldRoundTrips) {
    auto s = FullLoad();
    // Every profile gets values that differ from the defaults and from each other, including a
    // non-ASCII path and a macro entry, so any field lost or crossed between slots breaks the
    // memcmp.
    MouseSettings& w = s->working;
    w.Current = 2;
    w.Show_OSD = 0;
    SetFieldText(w.BGFilesPath, u"/home/u/Bilder/pozadí.jpg");
    for (int slot = 0; slot < kProfileCount; ++slot) {
        ProfileSettings& p = w.Profiles[slot];
        p.GroupID = slot + 3;
        p.DPI_Cur = 6 - slot;
        p.DPI_Color[1] = 0x102030 + slot;
        p.light_Cycle[6] = -1;
        p.Mouse_Speed = 10;
        SetFieldText(p.Profil_Name, u"Profil " + std::u16string(1, u'A' + slot));
        SetFieldText(p.ExePath[7], u"C:\\Games\\x.exe");
        SetFieldText(p.ExeName[0], u"x");
        p.ButtonAssigned[2].functionType = 0xA6;
        p.ButtonAssigned[2].stepCount = 2;
        p.ButtonAssigned[2].steps[0] = 0x11;
        p.ButtonAssigned[2].steps[2] = 1;
        p.ButtonAssigned[2].reserved3 = 9;
        p.ButtonAssigned[2].sourceIndex = 42;
    }
    ASSERT_TRUE(SaveSettings(w, path_));
    auto back = FullLoad();
    EXPECT_EQ(std::memcmp(&back->working, &w, sizeof(MouseSettings)), 0);
    // The non-ASCII path makes the saved file UTF-16LE.
    EXPECT_EQ(LoadIniDocument(path_).document.Encoding(), IniEncoding::Utf16Le);
}

TEST_F(ProfileConfigFileTest, TotleDecidesWhichSectionsAreRead) {
    // With Totle 3 only the sections for slots 0 to 2 are read, so the edit in Profile4Setting is
    // ignored.
    WriteDefaultsThen([](IniDocument& d) {
        d.WriteInt(u"Setting", u"Totle", 3);
        d.WriteInt(u"Profile4Setting", u"DPI_Cur", 1);
    });
    auto s = FullLoad();
    EXPECT_EQ(s->working.Totle, 3);
    EXPECT_EQ(s->working.Profiles[2].DPI_Cur, 3);
    EXPECT_EQ(s->working.Profiles[4].DPI_Cur, -1);  // never read, never validated

    // Totle 9 and Current 4 are both invalid and come back as 1 and 0.
    WriteDefaultsThen([](IniDocument& d) {
        d.WriteInt(u"Setting", u"Totle", 9);
        d.WriteInt(u"Setting", u"Current", 4);
        d.WriteInt(u"Profile5Setting", u"DPI_Cur", 1);
    });
    s = FullLoad();
    EXPECT_EQ(s->working.Totle, 1);
    EXPECT_EQ(s->working.Current, 0);
    EXPECT_EQ(s->working.Profiles[5].DPI_Cur, 1);  // all six were read before validation
}

TEST_F(ProfileConfigFileTest, SectionNumbersMapSlotsToSections) {
    WriteDefaultsThen([](IniDocument& d) {
        d.WriteInt(u"Setting", u"1", 4);  // slots 1 and 4 swap sections
        d.WriteInt(u"Setting", u"4", 1);
        d.WriteString(u"Profile4Setting", u"Profil_Name", u"Four");
    });
    auto s = FullLoad();
    EXPECT_EQ(FieldText(s->working.Profiles[1].Profil_Name), u"Four");
    SetFieldText(s->working.Profiles[1].Profil_Name, u"Renamed");
    // Saving follows the same map, so slot 1's new name lands in Profile4Setting and the section
    // numbers are written back unchanged.
    ASSERT_TRUE(SaveSettings(s->working, path_));
    const IniDocument d = LoadIniDocument(path_).document;
    EXPECT_EQ(d.GetString(u"Profile4Setting", u"Profil_Name", u""), u"Renamed");
    EXPECT_EQ(d.GetString(u"Profile1Setting", u"Profil_Name", u"?"), u"");
    EXPECT_EQ(d.GetInt(u"Setting", u"1", -1), 4);
}

TEST_F(ProfileConfigFileTest, InvalidSectionNumberNeverOverwritesAnotherProfile) {
    WriteDefaultsThen([](IniDocument& d) {
        // Section number 9 for slot 3 is out of range; validation maps slot 3 back to section 3,
        // so the save does not reach Profile0Setting.
        d.WriteInt(u"Setting", u"3", 9);
        d.WriteString(u"Profile0Setting", u"Profil_Name", u"Keep me");
    });
    auto s = FullLoad();
    ASSERT_TRUE(SaveSettings(s->working, path_));
    const IniDocument d = LoadIniDocument(path_).document;
    EXPECT_EQ(d.GetString(u"Profile0Setting", u"Profil_Name", u""), u"Keep me");
    EXPECT_EQ(d.GetInt(u"Setting", u"3", -1), 3);
}

TEST_F(ProfileConfigFileTest, DamagedValuesFallBackPerKey) {
    WriteDefaultsThen([](IniDocument& d) {
        // Removing one character from the stored entry damages it.
        std::u16string entry = d.GetString(u"Profile0Setting", u"ButtonAssigned3", u"");
        entry.erase(10, 1);
        d.WriteString(u"Profile0Setting", u"ButtonAssigned3", entry);
        // An over-long name, text for a number, an out-of-range value, an unknown key and a
        // missing button entry, each checked separately below.
        d.WriteString(u"Profile0Setting", u"Profil_Name", std::u16string(80, u'n'));
        d.WriteString(u"Profile0Setting", u"DPI_Cur", u"banana");
        d.WriteInt(u"Profile0Setting", u"light_speed", 77);
        d.WriteString(u"Profile0Setting", u"Unknown", u"stays");
        d.DeleteKey(u"Profile0Setting", u"ButtonAssigned5");
    });
    auto s = FullLoad();
    const ProfileSettings& p = s->working.Profiles[0];
    // Each damaged key falls back on its own: the button takes its default 0xD0, the name is cut
    // to 49 units and light_speed returns to 3.
    EXPECT_EQ(p.ButtonAssigned[3].functionType, 0xD0);
    EXPECT_EQ(FieldText(p.Profil_Name).size(), 49u);
    EXPECT_EQ(p.DPI_Cur, 0);  // digit-free text reads as 0, which is in range
    EXPECT_EQ(p.light_speed, 3);

    const IniDocument read = LoadIniDocument(path_).document;
    const auto problems = CheckSettingsDocument(read);
    // Exactly three problems are reported, in this order; the digit-free DPI_Cur and the long name
    // are not among them.
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_NE(problems[0].find("light_speed 77"), std::string::npos);
    EXPECT_NE(problems[1].find("ButtonAssigned3 is damaged"), std::string::npos);
    EXPECT_NE(problems[2].find("ButtonAssigned5 missing"), std::string::npos);
    // Given the settings the full load validated, the check finds the same.
    EXPECT_EQ(CheckSettingsDocument(read, s->working), problems);

    ASSERT_TRUE(SaveSettings(s->working, path_));
    // Unknown keys survive a save.
    EXPECT_EQ(LoadIniDocument(path_).document.GetString(u"Profile0Setting", u"Unknown", u""), u"stays");
}

TEST_F(ProfileConfigFileTest, BadFilesLoadAsDefaults) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        bool rewritten;
    };
    // Empty, pseudo-random binary, oversized and directory targets must each load as defaults.
    const Case cases[] = {
        {"empty", [](const fs::path& p) { WriteFileBytes(p, ""); }, false},
        {"binary",
         [](const fs::path& p) {
             std::string junk(200000, '\0');
             for (size_t i = 0; i < junk.size(); ++i) {
                 // A fixed formula makes the junk the same on every run.
                 junk[i] = static_cast<char>((i * 7919u) >> 3);
             }
             WriteFileBytes(p, junk);
         },
         false},
        {"huge",
         [](const fs::path& p) {
             std::string big = "[Setting]\r\nTotle=2\r\n";
             // 30 MiB of text after a valid header.
             big += std::string(30u * 1024 * 1024, 'x');
             WriteFileBytes(p, big);
         },
         false},
        {"directory", [](const fs::path& p) { fs::create_directories(p); }, false},
    };
    for (const Case& c : cases) {
        fs::remove_all(path_);
        c.make(path_);
        auto s = FullLoad();
        EXPECT_EQ(s->working.Profiles[0].DPI_Cur, 3) << c.name;
        EXPECT_EQ(s->working.Profiles[0].ButtonAssigned[0].functionType, 0xA0) << c.name;
    }
    if (::geteuid() != 0) {  // root reads everything
        fs::remove_all(path_);
        WriteFileBytes(path_, "[Setting]\r\nTotle=2\r\n");
        ::chmod(path_.c_str(), 0);
        SettingsCopies copies;
        const FullLoadReport r = GetAllSetting(copies, path_);
        // A file without read permission is Unreadable and is not overwritten with defaults, and
        // its Totle of 2 is not read.
        EXPECT_EQ(r.status, IniReadStatus::Unreadable);
        EXPECT_FALSE(r.wroteDefaults);
        EXPECT_EQ(copies.working.Totle, 6);
    }
}

// A "Totle" that validation corrects must not turn the stored first profile
// into defaults at the next save; a file that says no "Totle" at all, or a
// button entry whose checksum fails (the button then takes its default
// function), is kept beside itself before anything is written over it, and
// the report says what was reset.
TEST_F(ProfileConfigFileTest, DamagedTotleKeepsTheStoredProfileAndACopy) {
    struct Case {
        const char* name;
        std::function<void(IniDocument&)> edit;
        int totle;         // as validation keeps it
        const char* says;  // in the report's first line
    };
    // Totle 0 and -4 are corrected to 1, and a missing Totle takes the default 6. A flipped digit
    // in a button entry fails its checksum without touching Totle.
    const Case cases[] = {
        {"Totle 0", [](IniDocument& d) { d.WriteInt(u"Setting", u"Totle", 0); }, 1, "Totle"},
        {"Totle negative", [](IniDocument& d) { d.WriteInt(u"Setting", u"Totle", -4); }, 1, "Totle"},
        {"no Totle", [](IniDocument& d) { d.DeleteKey(u"Setting", u"Totle"); }, 6, "Totle"},
        {"a button entry one digit off",
         [](IniDocument& d) {
             std::u16string entry = d.GetString(u"Profile1Setting", u"ButtonAssigned2", u"");
             // The digit at index 4 swaps between 7 and 8, so the text changes whatever it held.
             entry[4] = entry[4] == u'7' ? u'8' : u'7';
             d.WriteString(u"Profile1Setting", u"ButtonAssigned2", entry);
         },
         6, "profile 2, button 3: \"ButtonAssigned2\""},
    };
    // The copy lives beside the file, under the same name plus .damaged.
    const fs::path copy = path_.string() + ".damaged";
    for (const Case& c : cases) {
        fs::remove(path_);
        fs::remove(copy);
        WriteDefaultsThen([&](IniDocument& d) {
            d.WriteString(u"Profile0Setting", u"Profil_Name", u"Mine");
            d.WriteInt(u"Profile0Setting", u"DPI_Color0", 0x123456);
            c.edit(d);
        });
        const std::string before = ReadFileBytes(path_);
        auto copies = std::make_unique<SettingsCopies>();
        const FullLoadReport report = GetAllSetting(*copies, path_);
        ASSERT_FALSE(report.damage.empty()) << c.name;
        EXPECT_NE(report.damage.front().find(c.says), std::string::npos)
            << c.name << ": " << report.damage.front();
        // The report's last line names the copy's path, and the copy holds the bytes as they were
        // before the load.
        EXPECT_NE(report.damage.back().find(copy.string()), std::string::npos) << c.name;
        EXPECT_EQ(ReadFileBytes(copy), before) << c.name;
        EXPECT_EQ(copies->working.Totle, c.totle) << c.name;
        // The save after the load must keep profile 0's stored name and colour rather than
        // defaults.
        ASSERT_TRUE(SaveSettings(copies->working, path_)) << c.name;
        const IniDocument d = LoadIniDocument(path_).document;
        EXPECT_EQ(d.GetString(u"Profile0Setting", u"Profil_Name", u""), u"Mine") << c.name;
        EXPECT_EQ(d.GetInt(u"Profile0Setting", u"DPI_Color0", 0), 0x123456) << c.name;
    }
    fs::remove(copy);
    // A sound file leaves no copy behind.
    auto sound = FullLoad();
    EXPECT_FALSE(fs::exists(copy));
}

TEST_F(ProfileConfigFileTest, KillDuringSavesNeverLeavesAPartialFile) {
    auto s = FullLoad();
    const std::string a = ReadFileBytes(path_);
    for (int round = 0; round < 5; ++round) {
        // Each round forks a child that saves in an endless loop and kills it after 30, 37, 44, 51
        // and then 58 ms, so the kill lands at different points of a save.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0;; ++i) {
                SetFieldText(s->working.Profiles[i % 6].Profil_Name, std::u16string(i % 40, u'z'));
                (void)SaveSettings(s->working, path_);  // killed mid-loop on purpose
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(30 + round * 7));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        // Whatever moment the kill hit, the file must load, pass the check and still hold the last
        // profile section.
        const IniLoadResult r = LoadIniDocument(path_);
        ASSERT_EQ(r.status, IniReadStatus::Ok);
        EXPECT_TRUE(CheckSettingsDocument(r.document).empty()) << "round " << round;
        EXPECT_TRUE(r.document.HasSection(u"Profile5Setting"));
    }
}

}  // namespace
}  // namespace zv
