/*
 * Drives the command-line tool against a private folder and checks three things: the settings file
 * it leaves, read back through IniDocument or compared byte for byte, the JSON fragments on
 * stdout, and the messages and exit codes on stderr. In these cases 0 means done, 1 means bad
 * syntax or a value out of range, 2 means no settings folder or an unreadable file, and 3 means a
 * value the other settings rule out. Within one test the commands share a runner, so each one sees
 * the file its predecessors saved.
 */
#include <fcntl.h>
#include <gtest/gtest.h>

#include "CtlRunner.h"
#include "core/settings/IniFile.h"

namespace zv::test {
namespace {

TEST(CtlLoad, EmptyConfigFolderGetsTheDefaultFileAndJson) {
    CtlRunner ctl;
    const CtlResult r = ctl.Run({"load"});
    ASSERT_EQ(r.code, 0) << r.err;
    // With no file present, load writes the default file, which must match the first-start fixture
    // byte for byte.
    EXPECT_EQ(CtlRunner::Read(ctl.SettingsFile()),
              CtlRunner::Read(std::filesystem::path(ZV_FIXTURES) / "settings" / "first_start"));
    // The keys are matched as text, so they also pin the key spelling and the ": " spacing of the
    // printed JSON.
    for (const char* key :
         {"\"lan_id\": 0", "\"Totle\": 6", "\"ProfileSection\": [", "\"Profil_Name\": \"\"", "\"ExeName\": [",
          "\"buttonNumber\": 4", "\"functionType\": 208", "\"sourceIndex\": -1", "\"steps\": \"0000"}) {
        EXPECT_NE(r.out.find(key), std::string::npos) << key;
    }
    EXPECT_TRUE(r.err.empty()) << r.err;
}

// A first start from the command line takes its language from the locale, as
// the window's does; no locale keeps the default file above.
TEST(CtlLoad, FirstStartLanguageFollowsTheLocale) {
    const struct {
        const char* lang;
        const char* expected;
    } cases[] = {{"LANG=en_US.UTF-8", "\"lan_id\": 1"}, {"LANG=cs_CZ.UTF-8", "\"lan_id\": 0"}};
    for (const auto& c : cases) {
        CtlRunner ctl;
        // The language reaches the child only through extraEnv: English gives lan_id 1, Czech
        // keeps the default 0.
        const CtlResult r = ctl.Run({"load"}, true, {c.lang});
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_NE(r.out.find(c.expected), std::string::npos) << c.lang;
    }
}

TEST(CtlLoad, DamagedFileLoadsAndSaysWhatItCouldNotRead) {
    CtlRunner ctl;
    ASSERT_EQ(ctl.Run({"load"}).code, 0);
    // The file is damaged by editing it directly: a non-hex button entry and a poll rate of 9.
    // Load still exits 0, reporting each problem and falling back to 2 for the rate.
    IniDocument d = LoadIniDocument(ctl.SettingsFile()).document;
    d.WriteString(u"Profile2Setting", u"ButtonAssigned1", u"00ZZ");
    d.WriteInt(u"Profile2Setting", u"POLLRATE_VALUE", 9);
    ASSERT_TRUE(SaveIniDocument(ctl.SettingsFile(), d));
    const CtlResult r = ctl.Run({"load"});
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.err.find("Profile2Setting: ButtonAssigned1 is damaged"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("POLLRATE_VALUE 9 is out of range; using 2"), std::string::npos) << r.err;
}

TEST(CtlLoad, UnreadableFileIsReportedWithItsPath) {
    CtlRunner ctl;
    // Reading fails with code 2 and names the path, yet the defaults are still printed.
    std::filesystem::create_directories(ctl.SettingsFile());  // a folder where the file should be
    const CtlResult r = ctl.Run({"load"});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find(ctl.SettingsFile().string()), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("\"Totle\": 6"), std::string::npos);
}

TEST(CtlLoad, WithoutAnySettingsFolderSaysSoAndShowsNothing) {
    CtlRunner ctl;
    const std::vector<std::string> commands[] = {
        {"load"},
        {"set", "0", "DPI_Cur", "2"},
        {"profile", "import", "0", (ctl.Root() / "x.ini").string()},
    };
    for (const auto& args : commands) {
        SCOPED_TRACE(args[0]);
        // With false, the child gets neither HOME nor XDG_CONFIG_HOME, so each command has to stop
        // before printing anything.
        const CtlResult r = ctl.Run(args, false);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find("no settings folder can be found"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST(CtlSet, ChangesOneFieldAndSaves) {
    CtlRunner ctl;
    struct Case {
        std::vector<std::string> args;
        std::u16string section, key, value;
    };
    // No load comes first, so the first set creates the file. A slot of "-" writes the Setting
    // section and a number N writes ProfileNSetting. Name[i] is saved as key Namei, and hex
    // 0x00FF00 is saved in decimal as 65280. A 49-character name is the longest that is accepted.
    const Case cases[] = {
        {{"set", "2", "DPI_Cur", "5"}, u"Profile2Setting", u"DPI_Cur", u"5"},
        {{"set", "0", "DPI_Color[6]", "0x00FF00"}, u"Profile0Setting", u"DPI_Color6", u"65280"},
        {{"set", "-", "Show_OSD", "0"}, u"Setting", u"Show_OSD", u"0"},
        {{"set", "1", "Profil_Name", "Přesnost"}, u"Profile1Setting", u"Profil_Name", u"Přesnost"},
        {{"set", "1", "ExePath[3]", "/opt/game"}, u"Profile1Setting", u"ExePath3", u"/opt/game"},
        {{"set", "3", "Profil_Name", std::string(49, 'q')},
         u"Profile3Setting",
         u"Profil_Name",
         std::u16string(49, u'q')},
    };
    for (const Case& c : cases) {
        const CtlResult r = ctl.Run(c.args);
        EXPECT_EQ(r.code, 0) << c.args[2] << ": " << r.err;
        // The "?" default makes a missing key show up as a mismatch.
        const IniDocument d = LoadIniDocument(ctl.SettingsFile()).document;
        EXPECT_EQ(d.GetString(c.section, c.key, u"?"), c.value) << c.args[2];
    }
}

TEST(CtlSet, RefusesBadInputAndWritesNothing) {
    CtlRunner ctl;
    // Sets up the state that the refusals below test against: Current 4 for the Totle check and
    // the name Aim on slot 0 for the twin check.
    ASSERT_EQ(ctl.Run({"load"}).code, 0);
    ASSERT_EQ(ctl.Run({"set", "-", "Current", "4"}).code, 0);
    ASSERT_EQ(ctl.Run({"set", "0", "Profil_Name", "Aim"}).code, 0);
    ASSERT_EQ(ctl.Run({"set", "-", "lan_id", "1"}).code, 0);  // refusals in English
    const std::string before = CtlRunner::Read(ctl.SettingsFile());
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* says;
    };
    // Every case is compared against the same saved bytes. Slots run 0..5, and an index that is
    // out of range gets the same "needs an index" message as a missing one. In "01A05D", the byte
    // 5D is the step count 93.
    const Case cases[] = {
        {{"set", "6", "DPI_Cur", "1"}, 1, "slot '6'"},
        {{"set", "x", "DPI_Cur", "1"}, 1, "slot 'x'"},
        {{"set", "0", "DPI_Cur", "7"}, 1, "outside 0..6"},
        {{"set", "0", "DPI_Cur", "two"}, 1, "not an integer"},
        {{"set", "0", "Nope", "1"}, 1, "no field 'Nope'"},
        {{"set", "0", "DPI_Value", "1"}, 1, "needs an index"},
        {{"set", "0", "DPI_Value[7]", "1"}, 1, "needs an index"},
        {{"set", "0", "GroupID[0]", "1"}, 1, "takes no index"},
        {{"set", "0", "ButtonAssigned[0]", "00"}, 1, "760 hex digits"},
        {{"set", "0", "ButtonAssigned[0]", "01A05D" + std::string(754, '0')}, 1, "step count 93 is above 92"},
        {{"set", "-", "Totle", "3"}, 3, "outside the profiles in use"},
        {{"set", "-", "ProfileSection[2]", "0"}, 3, "already used by slot 0"},
        // Profile names follow the main window's name field: the app's warning
        // for a twin, and no silent cut of a long name.
        {{"set", "1", "Profil_Name", "Aim"}, 3, "Another profile already has this name"},
        {{"set", "1", "Profil_Name", std::string(50, 'q')}, 3, "at most 49 characters"},
        {{"set", "1", "Profil_Name", std::string(80, 'q')}, 3, "this one has 80"},
        {{"set", "0", "DPI_Cur"}, 1, "usage"},
        {{"frobnicate"}, 1, "unknown command"},
    };
    for (const Case& c : cases) {
        const CtlResult r = ctl.Run(c.args);
        EXPECT_EQ(r.code, c.code) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(CtlRunner::Read(ctl.SettingsFile()), before) << c.says;
    }
}

// Slots at or above Totle are never saved, so a change there is refused rather
// than reported as done and silently dropped.
TEST(CtlSet, RefusesSlotsOutsideTotle) {
    CtlRunner ctl;
    ASSERT_EQ(ctl.Run({"load"}).code, 0);
    // With Totle 2, slots 2 and up are refused with code 3 and slot 1 still takes the change.
    ASSERT_EQ(ctl.Run({"set", "-", "Totle", "2"}).code, 0);
    const std::string before = CtlRunner::Read(ctl.SettingsFile());
    for (const char* slot : {"2", "5"}) {
        const CtlResult r = ctl.Run({"set", slot, "DPI_Cur", "1"});
        EXPECT_EQ(r.code, 3) << slot;
        EXPECT_NE(r.err.find("not in use (Totle is 2"), std::string::npos) << r.err;
        EXPECT_EQ(CtlRunner::Read(ctl.SettingsFile()), before) << slot;
    }
    EXPECT_EQ(ctl.Run({"set", "1", "DPI_Cur", "1"}).code, 0);
}

TEST(CtlSet, ButtonEntryTakesItsRawBytes) {
    CtlRunner ctl;
    // 760 hex digits make 380 bytes. The second byte A6 is functionType 166, and the last four
    // bytes 05000000 read back as sourceIndex 5.
    std::string hex(760, '0');
    hex.replace(0, 4, "03A6");        // button 3, run a macro
    hex.replace(752, 8, "05000000");  // source 5
    const CtlResult r = ctl.Run({"set", "0", "ButtonAssigned[2]", hex});
    ASSERT_EQ(r.code, 0) << r.err;
    const CtlResult shown = ctl.Run({"load"});
    EXPECT_NE(shown.out.find("\"functionType\": 166"), std::string::npos);
    EXPECT_NE(shown.out.find("\"sourceIndex\": 5"), std::string::npos);
}

}  // namespace
}  // namespace zv::test
