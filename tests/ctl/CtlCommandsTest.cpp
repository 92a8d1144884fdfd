/*
 * Runs the command-line tool through CtlRunner in a new config folder for each test. It checks the
 * tool's text and JSON output, the bytes of the stores it writes, and its exit codes. The exit
 * codes seen are 0 for success, 1 for bad arguments, 2 for a file that cannot be read, and 3 for a
 * request the stores' rules refuse. Run returns the result without judging it; Ok also expects
 * exit code 0.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/recoil/RecoilStore.h"
#include "core/settings/DataPaths.h"
#include "core/settings/IniFile.h"
#include "ctl/CtlRunner.h"
#include "support/TempDir.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

using test::ReadFileBytes;

class CtlTest : public ::testing::Test {
  protected:
    struct Result {
        int rc = -1;
        std::string out;
        std::string err;
    };

    void SetUp() override { fs::create_directories(dir); }

    Result Run(const std::vector<std::string>& args) {
        const test::CtlResult r = runner.Run(args);
        return {r.code, r.out, r.err};
    }
    // The expectation does not stop the test, so later checks still run on the output even after a
    // failure.
    Result Ok(const std::vector<std::string>& args) {
        Result r = Run(args);
        EXPECT_EQ(r.rc, 0) << args[0] << " " << (args.size() > 1 ? args[1] : "") << ": " << r.err;
        return r;
    }

    test::CtlRunner runner;
    // Members are set up in the order they are declared, so runner exists before its folders are
    // read here.
    const fs::path dir = runner.ConfigHome();
    const fs::path data = runner.DataFolder();
};

TEST_F(CtlTest, ANewConfigFolderGetsThePresetStoreByteForByte) {
    const Result r = Ok({"recoil", "list", "--json"});
    // An rfind at position 0 that returns 0 means the output begins with this text.
    EXPECT_EQ(r.out.rfind("[{\"position\":0,\"name\":\"VECTOR\",\"id\":0},{", 0), 0u) << r.out;
    // The same bytes as the presets written by the core into an empty store.
    ASSERT_TRUE(CreateRecoilPresets(dir / "expected"));
    EXPECT_EQ(ReadFileBytes(data / "BulletSetting"), ReadFileBytes(dir / "expected"));
    EXPECT_TRUE(fs::exists(data / "ZurideVizav"));
}

TEST_F(CtlTest, AMacroExportedAndImportedReadsBackUnchanged) {
    // A press is written as [code,1], a release as [code,0] and a delay as [255,ms]. So p:20 d:35
    // r:20 gives [20,1],[255,35],[20,0].
    EXPECT_EQ(Ok({"macro", "new", "Grüße", "p:20", "d:35", "r:20", "d:10", "p:1", "r:1"}).out, "0\n");
    const std::string shown = Ok({"macro", "show", "0", "--json"}).out;
    EXPECT_EQ(shown,
              "{\"name\":\"Grüße\",\"sectionNumber\":0,\"repeatType\":0,\"repeatTimes\":0,\"events\":"
              "[[20,1],[255,35],[20,0],[255,10],[1,1],[1,0]]}\n");
    Ok({"macro", "export", "0", (dir / "g.mac").string()});
    EXPECT_EQ(Ok({"macro", "import", (dir / "g.mac").string()}).out, "1\n");
    std::string copy = shown;
    // In UTF-8, "Grüße" takes 7 bytes, and "\"sectionNumber\":0" is 17 characters. The imported
    // copy gets the suffix "-1" and the next section.
    copy.replace(copy.find("Grüße"), 7, "Grüße-1");
    copy.replace(copy.find("\"sectionNumber\":0"), 17, "\"sectionNumber\":1");
    EXPECT_EQ(Ok({"macro", "show", "1", "--json"}).out, copy);
    EXPECT_EQ(Ok({"macro", "list", "--json"}).out,
              "[{\"position\":0,\"name\":\"Grüße\",\"sectionNumber\":0,\"events\":6,\"repeatType\":0,"
              "\"repeatTimes\":0},{\"position\":1,\"name\":\"Grüße-1\",\"sectionNumber\":1,\"events\":6,"
              "\"repeatType\":0,\"repeatTimes\":0}]\n");
    Ok({"macro", "delete", "0"});
    EXPECT_EQ(Ok({"macro", "list"}).out, "0\tGrüße-1\tsection 1\t6 events\trepeat 0/0\n");
    // Edit keeps the name and section and takes the events.
    Ok({"macro", "edit", "0", "p:A", "r:A"});
    EXPECT_EQ(Ok({"macro", "list"}).out, "0\tGrüße-1\tsection 1\t2 events\trepeat 0/0\n");
}

TEST_F(CtlTest, ARecoilSequenceExportedAndImportedReadsBackUnchanged) {
    // User sequences start at 8, after the presets at 0..7.
    EXPECT_EQ(Ok({"recoil", "new", "Mine", "100:-3:-7", "0:50:-50"}).out, "8\n");
    const std::string shown = Ok({"recoil", "show", "8", "--json"}).out;
    EXPECT_EQ(shown, "{\"name\":\"Mine\",\"id\":8,\"shotCount\":2,\"shots\":[[100,-3,-7],[0,50,-50]]}\n");
    Ok({"recoil", "export", "8", (dir / "m.mmac").string()});
    EXPECT_EQ(Ok({"recoil", "import", (dir / "m.mmac").string()}).out, "9\n");
    EXPECT_EQ(Ok({"recoil", "show", "9", "--json"}).out,
              "{\"name\":\"Mine-1\",\"id\":9,\"shotCount\":2,\"shots\":[[100,-3,-7],[0,50,-50]]}\n");
    Ok({"recoil", "edit", "0", "5:1:-2", "6:2:-3", "7:3:-4"});
    EXPECT_EQ(Ok({"recoil", "show", "0", "--json"}).out,
              "{\"name\":\"VECTOR\",\"id\":0,\"shotCount\":3,\"shots\":[[5,1,-2],[6,2,-3],[7,3,-4]]}\n");
    EXPECT_EQ(Run({"recoil", "delete", "2"}).rc, 3);  // a preset
    Ok({"recoil", "delete", "8"});
    // The import copy at 9 is named "Mine-1", so no "Mine" followed by a tab should remain once 8
    // is deleted.
    EXPECT_EQ(Ok({"recoil", "list"}).out.find("Mine\t"), std::string::npos);
}

TEST_F(CtlTest, AProfileExportedAndImportedReadsBackUnchanged) {
    Ok({"button", "0", "2", "168", "--sub", "200"});
    Ok({"profile", "export", "0", (dir / "Fast.ini").string()});
    // The import prints the name it gave the profile, which is the stem of the file name.
    EXPECT_EQ(Ok({"profile", "import", "3", (dir / "Fast.ini").string()}).out, "Fast\n");
    Ok({"profile", "export", "3", (dir / "again.ini").string()});
    std::string first = ReadFileBytes(dir / "Fast.ini");
    const std::string second = ReadFileBytes(dir / "again.ini");
    // The 14 characters are the key and its line end, so the first export holds an empty name. The
    // second export holds the name from the import.
    first.replace(first.find("Profil_Name="), 14, "Profil_Name=Fast\r\n");
    EXPECT_EQ(second, first);
    const IniDocument settings = LoadIniDocument(data / "ZurideVizav").document;
    // Importing into slot 3 also makes it the current profile.
    EXPECT_EQ(settings.GetInt(u"Setting", u"Current", -1), 3);
    // A second import of the same name is suffixed "(1)", unlike the "-1" used for macros.
    EXPECT_EQ(Ok({"profile", "import", "4", (dir / "Fast.ini").string()}).out, "Fast(1)\n");
    Ok({"profile", "reset", "4"});
    EXPECT_NE(Run({"profile", "reset", "4"}).err.find("note:"), std::string::npos);
}

// Links are stored where the helper reads them (ExePath%d/ExeName%d of the
// profile's section), listed back, and refused by the store's rules.
TEST_F(CtlTest, ProgramsLinkToProfilesWithinTheStoresRules) {
    // A full path stores the path and its last component as the name. A bare name stores an empty
    // path, which the listing shows as "-".
    Ok({"profile", "link", "2", "/usr/bin/xmessage"});
    Ok({"profile", "link", "2", "game.bin"});
    const IniDocument settings = LoadIniDocument(data / "ZurideVizav").document;
    EXPECT_EQ(settings.GetString(u"Profile2Setting", u"ExePath0", u"?"), u"/usr/bin/xmessage");
    EXPECT_EQ(settings.GetString(u"Profile2Setting", u"ExeName0", u"?"), u"xmessage");
    EXPECT_EQ(settings.GetString(u"Profile2Setting", u"ExePath1", u"?"), u"");
    EXPECT_EQ(settings.GetString(u"Profile2Setting", u"ExeName1", u"?"), u"game.bin");
    EXPECT_EQ(Ok({"profile", "links"}).out, "2\t/usr/bin/xmessage\txmessage\n2\t-\tgame.bin\n");
    EXPECT_EQ(Ok({"profile", "links", "--json"}).out,
              "[\n  {\n    \"slot\": 2,\n    \"entry\": 0,\n    \"path\": \"/usr/bin/xmessage\",\n"
              "    \"name\": \"xmessage\"\n  },\n  {\n    \"slot\": 2,\n    \"entry\": 1,\n"
              "    \"path\": \"\",\n    \"name\": \"game.bin\"\n  }\n]\n");

    // Store rules give exit code 3: a link already in the slot, or a program linked in another
    // slot. Argument errors give 1: more than 259 characters, a path that ends in a slash, slot 6,
    // missing words, or --json on link.
    const struct {
        std::vector<std::string> args;
        int rc;
        const char* says;
    } refusals[] = {
        {{"profile", "link", "2", "/usr/bin/xmessage"}, 3, "already"},
        {{"profile", "link", "0", "/usr/bin/xmessage"}, 3, "unlink it there first"},
        {{"profile", "link", "0", std::string(260, 'n')}, 1, "259"},
        {{"profile", "link", "0", "/usr/bin/"}, 1, "names no program"},
        {{"profile", "link", "6", "x"}, 1, "slot"},
        {{"profile", "link", "0"}, 1, "usage"},
        {{"profile", "unlink", "1", "xmessage"}, 3, "not linked"},
        {{"profile", "links", "0"}, 1, "usage"},
        {{"profile", "link", "0", "x", "--json"}, 1, "usage"},
    };
    const std::string before = ReadFileBytes(data / "ZurideVizav");
    for (const auto& c : refusals) {
        const Result r = Run(c.args);
        EXPECT_EQ(r.rc, c.rc) << c.args[1] << " " << c.args.back();
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    // None of the refused commands may change the settings file at all.
    EXPECT_EQ(ReadFileBytes(data / "ZurideVizav"), before);

    // Six more links on top of the two make eight, so the ninth is refused.
    for (int i = 0; i < 6; ++i) {
        Ok({"profile", "link", "2", "p" + std::to_string(i)});
    }
    const Result full = Run({"profile", "link", "2", "p6"});
    EXPECT_EQ(full.rc, 3);
    EXPECT_NE(full.err.find("8 programs"), std::string::npos) << full.err;

    // By name, unlink also takes a link made by path.
    Ok({"profile", "unlink", "2", "xmessage"});
    Ok({"profile", "unlink", "2", "game.bin"});
    Ok({"profile", "link", "2", "p6"});
    EXPECT_EQ(Ok({"profile", "links"}).out.find("xmessage"), std::string::npos);
}

TEST_F(CtlTest, ButtonChoicesFollowTheMenuRulesAndApplyFillsTheEntries) {
    // The refusal texts checked below are in English only with lan_id set to 1.
    Ok({"set", "-", "lan_id", "1"});                    // refusals in English
    EXPECT_EQ(Run({"button", "0", "1", "161"}).rc, 3);  // button 1 holds the only 160
    Ok({"macro", "new", "M", "p:20", "r:20"});
    // Buttons 2 and 4 run macro 0 and buttons 3 and 5 run a recoil sequence. That is four in all,
    // so a fifth on button 6 is refused: 166 and 167 count toward the same limit.
    Ok({"button", "0", "2", "166", "--macro", "0"});
    Ok({"button", "0", "3", "167", "--recoil", "1"});
    Ok({"button", "0", "4", "166", "--macro", "0"});
    Ok({"button", "0", "5", "167", "--recoil", "0"});
    const Result fifth = Run({"button", "0", "6", "166", "--macro", "0"});
    EXPECT_EQ(fifth.rc, 3);
    // The refusal says what the app's warning window says, with no number.
    EXPECT_NE(fifth.err.find("At most four buttons can run a macro"), std::string::npos) << fifth.err;
    EXPECT_EQ(fifth.err.find("warning"), std::string::npos) << fifth.err;
    EXPECT_EQ(Run({"macro", "delete", "0"}).rc, 3);  // used by a button
    const Result applied = Run({"apply"});
    EXPECT_EQ(applied.rc, 0) << applied.err;
    const IniDocument settings = LoadIniDocument(data / "ZurideVizav").document;
    uint8_t entry[380];
    // Button 2's entry is stored as ButtonAssigned1, so the entry index is the button number minus
    // 1.
    ASSERT_TRUE(settings.GetStruct(u"Profile0Setting", u"ButtonAssigned1", entry, sizeof entry));
    EXPECT_EQ(entry[1], 166);
    EXPECT_EQ(entry[2], 2);  // step count of the macro
    ASSERT_TRUE(settings.GetStruct(u"Profile0Setting", u"ButtonAssigned2", entry, sizeof entry));
    EXPECT_EQ(entry[1], 167);
    EXPECT_EQ(entry[2], 5);
    EXPECT_EQ(entry[4], 3);  // UZI presses with id + 2
    Ok({"apply", "2"});
    // apply with a slot number makes that slot the active one.
    EXPECT_EQ(LoadIniDocument(data / "ZurideVizav").document.GetInt(u"Setting", u"Active", -1), 2);
}

// An entry a button of any profile uses - not only the current one - cannot
// be deleted, and the help says so.
TEST_F(CtlTest, DeleteIsRefusedWhileAButtonOfAnyProfileUsesTheEntryAsTheHelpSays) {
    Ok({"macro", "new", "M", "p:20", "r:20"});
    Ok({"recoil", "new", "R", "10:0:-1"});
    Ok({"button", "4", "2", "166", "--macro", "0"});
    Ok({"button", "4", "3", "167", "--recoil", "8"});
    const IniDocument settings = LoadIniDocument(data / "ZurideVizav").document;
    // The profile whose buttons use the entries must not be the current one, or the test would
    // only show the current-profile rule.
    ASSERT_NE(settings.GetInt(u"Setting", u"Current", -1), 4);
    EXPECT_EQ(Run({"macro", "delete", "0"}).rc, 3);
    EXPECT_EQ(Run({"recoil", "delete", "8"}).rc, 3);
    const std::string help = Run({"--help"}).out;
    for (const char* line :
         {"macro delete POS   (refused while a button of any profile uses it)",
          "recoil delete POS   (not the presets at 0..7, nor one a button of any profile uses)"}) {
        EXPECT_NE(help.find(line), std::string::npos) << line;
    }
    EXPECT_EQ(help.find("current profile uses"), std::string::npos) << help;
}

TEST_F(CtlTest, LimitsAreRefusedWithTheirWarnings) {
    Ok({"set", "-", "lan_id", "1"});  // refusals in English
    std::vector<std::string> args = {"macro", "new", "Long"};
    // The 93 events are one more than the limit of 92.
    for (int i = 0; i < 93; ++i) {
        args.push_back(i % 2 ? "r:20" : "p:20");
    }
    const Result tooLong = Run(args);
    EXPECT_EQ(tooLong.rc, 3);
    EXPECT_NE(tooLong.err.find("at most 92 events"), std::string::npos) << tooLong.err;

    fs::create_directories(data);
    // Setting Total to 100 makes the store full, so both new and import are refused with 3.
    std::ofstream(data / "MacroSetting", std::ios::binary) << "[Setting]\r\nTotal=100\r\n";
    EXPECT_EQ(Run({"macro", "new", "X", "p:20", "r:20"}).rc, 3);
    std::ofstream(data / "a.mac", std::ios::binary) << "[MacroProfile]\r\nName=a\r\n";
    EXPECT_EQ(Run({"macro", "import", (data / "a.mac").string()}).rc, 3);
}

TEST_F(CtlTest, BadArgumentsExitWithOneAndWriteNothingBadly) {
    const std::vector<std::vector<std::string>> cases = {
        {"macro"},
        {"macro", "frobnicate"},
        {"macro", "show", "0"},
        {"macro", "show", "x"},
        {"macro", "new", "N", "p:20"},
        {"macro", "new", "N", "p:20", "q:1"},
        {"macro", "new", "N", "p:20", "d:0"},
        {"macro", "new", "N", "p:20", "d:12751"},
        {"macro", "new", "N", "p:160", "r:160"},  // a key without a name
        {"macro", "new", "N", "p:Nope", "r:Nope"},
        {"macro", "new", "N", "p:NA", "r:NA"},                      // a name several keys show
        {"macro", "new", "N", "p:Left Windows", "r:Left Windows"},  // a name of no event code
        {"codes", "buttons"},
        {"codes", "keys", "functions"},
        {"macro", "new", "", "p:20", "r:20"},
        {"macro", "new", "\xff\xfe", "p:20", "r:20"},
        {"macro", "export", "0", "x.mac"},
        {"macro", "list", "--json", "extra"},
        {"recoil", "new", "N"},
        {"recoil", "new", "N", "1000:0:0"},
        {"recoil", "new", "N", "10:51:0"},
        {"recoil", "new", "N", "10:0:1"},
        {"recoil", "new", "N", "10:0"},
        {"recoil", "new", "N", "1:0:0", "1:0:0", "1:0:0", "1:0:0", "1:0:0", "1:0:0", "1:0:0", "1:0:0",
         "1:0:0"},
        {"recoil", "edit", "42", "1:0:0"},
        {"macro", "edit", "42", "p:20", "r:20"},
        {"macro", "edit", "0", "p:20"},
        {"recoil", "show", "-1"},
        {"button", "0", "8", "161"},
        {"button", "0", "0", "161"},
        {"button", "6", "2", "161"},
        {"button", "0", "2", "300"},
        {"button", "0", "2", "0"},
        {"button", "0", "2", "166"},
        {"button", "0", "2", "166", "--macro", "0"},  // no macros yet
        {"button", "0", "2", "168"},
        {"button", "0", "2", "168", "--sub", "208"},
        {"button", "0", "2", "161", "--sub", "200"},
        {"button", "0", "2", "161", "--recoil", "0"},
        {"profile", "export", "9", "x.ini"},
        {"profile", "import", "0"},
        {"profile", "wipe", "0"},
        {"apply", "7"},
        {"apply", "0", "1"},
    };
    // Every case must fail with exit code 1 and explain why on stderr.
    for (const auto& args : cases) {
        const Result r = Run(args);
        std::string line;
        for (const auto& a : args) {
            line += a + " ";
        }
        EXPECT_EQ(r.rc, 1) << line << r.err;
        EXPECT_FALSE(r.err.empty()) << line;
    }
    // The empty list shows that no refused command added a macro.
    EXPECT_EQ(Ok({"macro", "list", "--json"}).out, "[]\n");
    EXPECT_EQ(Run({"macro", "import", (dir / "missing.mac").string()}).rc, 2);
    fs::remove(data / "MacroSetting");
    // With a directory in place of the store, both writing commands fail with 2, and the directory
    // is left as it was.
    fs::create_directory(data / "MacroSetting");  // unreadable store: nothing is rewritten over it
    EXPECT_EQ(Run({"macro", "new", "X", "p:20", "r:20"}).rc, 2);
    EXPECT_EQ(Run({"apply"}).rc, 2);
    EXPECT_TRUE(fs::is_directory(data / "MacroSetting"));
    EXPECT_EQ(Run({"profile", "import", "0", (dir / "missing.ini").string()}).rc, 2);
}

// A file that holds no entry still imports, as an empty one, and the command
// says so, so that a wrong file does not pass unnoticed.
TEST_F(CtlTest, FilesWithoutAnEntryImportAsEmptyOnesWithANote) {
    for (const char* name : {"empty.mac", "empty.mmac"}) {
        std::ofstream(dir / name, std::ios::binary) << "[Other]\r\nx=1\r\n";
    }
    const Result macro = Ok({"macro", "import", (dir / "empty.mac").string()});
    EXPECT_EQ(macro.out, "0\n");
    EXPECT_NE(macro.err.find("held no"), std::string::npos) << macro.err;
    const Result recoil = Ok({"recoil", "import", (dir / "empty.mmac").string()});
    EXPECT_EQ(recoil.out, "8\n");
    EXPECT_NE(recoil.err.find("held no"), std::string::npos) << recoil.err;
}

// Events by the names the macro editor shows, in any case, give the same
// macro as their codes; numbers stay codes.
TEST_F(CtlTest, MacroEventsTakeKeyNamesAsWellAsCodes) {
    // Names match in any case, and a code may be written in hex or in decimal. Equal event lists
    // show that A is 20, Left Button is 1 and Space Bar is 0x57 (87).
    Ok({"macro", "new", "ByName", "p:A", "d:30", "r:a", "p:Left Button", "r:left button", "p:Space Bar",
        "r:SPACE BAR", "p:1", "r:1"});
    Ok({"macro", "new", "ByCode", "p:20", "d:30", "r:20", "p:1", "r:1", "p:0x57", "r:87", "p:1", "r:1"});
    const std::string byName = Ok({"macro", "show", "0", "--json"}).out;
    const std::string byCode = Ok({"macro", "show", "1", "--json"}).out;
    EXPECT_EQ(byName.substr(byName.find("\"events\"")), byCode.substr(byCode.find("\"events\"")));
    // The plain form of show prints each event as its code followed by the key's name.
    EXPECT_NE(Ok({"macro", "show", "0"}).out.find("p:20\tA\n"), std::string::npos);
}

// What `button` and `macro new` accept, with the app's texts in both
// languages: every listed key is accepted by `macro new`, every listed
// function code by `button` (given what it needs).
TEST_F(CtlTest, CodesListsWhatTheOtherCommandsAccept) {
    const std::string functions = Ok({"codes", "functions"}).out;
    EXPECT_NE(functions.find("160    Left click"), std::string::npos) << functions;
    EXPECT_NE(functions.find("Levé"), std::string::npos) << "the Czech text";
    EXPECT_NE(functions.find("168    Media"), std::string::npos);
    EXPECT_NE(functions.find("needs --sub 192..202"), std::string::npos);
    const std::string keys = Ok({"codes", "keys"}).out;
    EXPECT_NE(keys.find("20    A\n"), std::string::npos) << keys;
    EXPECT_EQ(keys.find("Left click"), std::string::npos) << "only the keys";

    const std::string text = Ok({"codes", "--json"}).out;
    for (const char* expected : {"\"functions\":[", "\"keys\":[", "{\"code\":20,\"name\":\"A\"}",
                                 "{\"code\":192,\"en\":\"Play/Pause\""}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    }
    // Key names that contain spaces, parentheses or a slash work both as event names and as the
    // macro's name.
    for (const char* key : {"Num Lock", "Caps Lock", "Forward", "(Enter)", "Pause/Break"}) {
        const std::string word = std::string("p:") + key;
        EXPECT_EQ(Run({"macro", "new", key, word, std::string("r:") + key}).rc, 0) << key;
    }
}

TEST_F(CtlTest, DamagedStoresLoadWithoutCrashing) {
    fs::create_directories(data);
    std::ofstream(data / "MacroSetting", std::ios::binary)
        << "[Setting]\r\nTotal=999999\r\n0=-7\r\n1=5\r\n[MacroProfile5]\r\nName=Dup\r\nMacro=ZZ\r\n"
           "[MacroProfile2]\r\nName=Dup\r\n";
    std::ofstream(data / "BulletSetting", std::ios::binary)
        << "[Setting]\r\nTotal=3\r\n0=1\r\n1=1\r\n2=200\r\n[BulletProfile1]\r\nName=x\r\nBulletNum=0\r\n";
    std::ofstream(data / "ZurideVizav", std::ios::binary) << "\xff\xfe[\0S\0";
    // Damaged stores still list. The macro store is reported as damaged on stderr, and a copy of
    // it is kept under the .damaged name.
    const Result macros = Ok({"macro", "list", "--json"});
    // The entry naming section -7 and the second listing of section 5 are dropped.
    EXPECT_EQ(macros.out.rfind("[{\"position\":0,\"name\":\"Dup\",\"sectionNumber\":5,\"events\":0,", 0), 0u)
        << macros.out;
    EXPECT_NE(macros.err.find("damaged: macro store"), std::string::npos) << macros.err;
    EXPECT_TRUE(fs::exists(data / "MacroSetting.damaged"));
    EXPECT_EQ(Ok({"recoil", "show", "0", "--json"}).out,
              "{\"name\":\"x\",\"id\":1,\"shotCount\":1,\"shots\":[[0,-50,0]]}\n");
    // Only the first recoil entry is checked in detail; showing entry 1 must just succeed.
    Ok({"recoil", "show", "1"});
}

// Each unreadable file is named once, with the reason it cannot be read.
TEST_F(CtlTest, UnreadableFilesAreNamedOnceWithTheReason) {
    fs::create_directories(data);
    const fs::path folder = runner.Root() / "folder";
    fs::create_directories(folder);
    const std::string notRegular = "cannot read " + folder.string() + ": not a regular file\n";
    struct Case {
        std::vector<std::string> args;
        std::string expectedEnd;
    };
    const Case cases[] = {
        {{"macro", "import", folder.string()}, notRegular},
        {{"recoil", "import", folder.string()}, notRegular},
        {{"profile", "import", "0", folder.string()}, notRegular},
    };
    for (const Case& c : cases) {
        const Result r = Run(c.args);
        EXPECT_NE(r.rc, 0) << c.args[0];
        ASSERT_GE(r.err.size(), c.expectedEnd.size()) << r.err;
        // The reason must be the last line of stderr for each import.
        EXPECT_EQ(r.err.substr(r.err.size() - c.expectedEnd.size()), c.expectedEnd) << c.args[0];
    }

    fs::remove(data / "ZurideVizav");
    fs::create_directories(data / "ZurideVizav");
    const Result apply = Run({"apply"});
    EXPECT_NE(apply.rc, 0);
    EXPECT_NE(apply.err.find("cannot read " + (data / "ZurideVizav").string() + ": not a regular file\n"),
              std::string::npos)
        << apply.err;
    fs::remove(data / "ZurideVizav");

    fs::remove(data / "BulletSetting");
    // A link that names itself can never be read. load must report the recoil store and must not
    // try to write over it.
    fs::create_symlink("BulletSetting", data / "BulletSetting");  // a link to itself
    const Result load = Run({"load"});
    EXPECT_NE(load.err.find("cannot read the recoil store " + (data / "BulletSetting").string() + ": "),
              std::string::npos)
        << load.err;
    EXPECT_EQ(load.err.find("cannot write"), std::string::npos) << load.err;
}

}  // namespace
}  // namespace zv
