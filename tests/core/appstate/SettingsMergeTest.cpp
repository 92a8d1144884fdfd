/*
 * Checks the three-way merge of mouse settings and Apply's read-merge-write of the settings files.
 * The table-driven test resets a base, copies it into ours and theirs, lets each case edit both
 * copies, runs MergeSettings, then checks the merged values and the reported clashes. The fixture
 * tests load settings into an AppState, save a different change to the same file through a second
 * SettingsCopies, and call Apply to see what survives in the file and in the window's copies. The
 * last one holds the folder's write lock on another thread and checks that Apply then writes
 * nothing.
 */
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../TempSettingsDir.h"
#include "core/appstate/AppState.h"
#include "core/appstate/SettingsMerge.h"
#include "core/macros/MacroStore.h"
#include "core/settings/WriteLock.h"

namespace zv {
namespace {

// The three copies one merge case needs: base is the common starting point, and ours and theirs
// each start equal to it before the case edits them.
struct Records {
    MouseSettings base{}, ours{}, theirs{};
};

// One row of kCases; clashes lists the expected (profile index, field name) pairs in the order
// MergeSettings reports them, with -1 as the profile of header fields such as lan_id.
struct MergeCase {
    const char* name;
    void (*ours)(MouseSettings&);    // the user's edits since the last load or Apply
    void (*theirs)(MouseSettings&);  // another writer's changes to the file
    void (*check)(const MouseSettings& merged, const MouseSettings& base);
    // Entries both sides changed to different values: the user's stayed.
    std::vector<MergeClash> clashes = {};
};

const MergeCase kCases[] = {
    {"nobody changed anything", [](MouseSettings&) {}, [](MouseSettings&) {},
     [](const MouseSettings& m, const MouseSettings& b) {
         EXPECT_EQ(m.Profiles[0].DPI_Cur, b.Profiles[0].DPI_Cur);
     }},
    {"only the user changed a field", [](MouseSettings& s) { s.Profiles[1].DPI_Cur = 5; },
     [](MouseSettings&) {},
     [](const MouseSettings& m, const MouseSettings&) { EXPECT_EQ(m.Profiles[1].DPI_Cur, 5); }},
    {"only the other writer changed a field", [](MouseSettings&) {},
     [](MouseSettings& s) { s.Profiles[1].DPI_Cur = 4; },
     [](const MouseSettings& m, const MouseSettings&) { EXPECT_EQ(m.Profiles[1].DPI_Cur, 4); }},
    {"both changed the same field: the user's wins",
     [](MouseSettings& s) { s.Profiles[1].DPI_Cur = 5; },
     [](MouseSettings& s) { s.Profiles[1].DPI_Cur = 4; },
     [](const MouseSettings& m, const MouseSettings&) { EXPECT_EQ(m.Profiles[1].DPI_Cur, 5); },
     {{1, u"DPI_Cur"}}},
    {"both changed a field to the same value", [](MouseSettings& s) { s.Profiles[1].DPI_Cur = 5; },
     [](MouseSettings& s) { s.Profiles[1].DPI_Cur = 5; },
     [](const MouseSettings& m, const MouseSettings&) { EXPECT_EQ(m.Profiles[1].DPI_Cur, 5); }},
    {"clashes in an array entry, a name, a button entry and a header field",
     [](MouseSettings& s) {
         // Each of these four fields gets a different value on each side, so each is a clash. The
         // expected list puts the header first and then profiles 0, 2 and 5 in ascending order,
         // not the order edited here, and array entries are named with their index appended, as
         // DPI_Value3 and ButtonAssigned4.
         s.Profiles[0].DPI_Value[3] = 2;
         SetFieldText(s.Profiles[5].Profil_Name, u"Mine");
         s.Profiles[2].ButtonAssigned[4].functionType = 166;
         s.lan_id = 1;
     },
     [](MouseSettings& s) {
         s.Profiles[0].DPI_Value[3] = 7;
         SetFieldText(s.Profiles[5].Profil_Name, u"Theirs");
         s.Profiles[2].ButtonAssigned[4].functionType = 167;
         s.lan_id = 2;
     },
     [](const MouseSettings& m, const MouseSettings&) {
         EXPECT_EQ(m.Profiles[0].DPI_Value[3], 2);
         EXPECT_EQ(FieldText(m.Profiles[5].Profil_Name), u"Mine");
         EXPECT_EQ(m.Profiles[2].ButtonAssigned[4].functionType, 166);
         EXPECT_EQ(m.lan_id, 1);
     },
     {{-1, u"lan_id"}, {0, u"DPI_Value3"}, {2, u"ButtonAssigned4"}, {5, u"Profil_Name"}}},
    {"different entries of one array keep both",
     [](MouseSettings& s) { s.Profiles[2].DPI_Color[0] = 0x123456; },
     [](MouseSettings& s) { s.Profiles[2].DPI_Color[1] = 0x654321; },
     [](const MouseSettings& m, const MouseSettings&) {
         // Colour 0 comes from ours and colour 1 from theirs; both survive and no clash is
         // reported, because arrays merge entry by entry.
         EXPECT_EQ(m.Profiles[2].DPI_Color[0], 0x123456);
         EXPECT_EQ(m.Profiles[2].DPI_Color[1], 0x654321);
     }},
    {"different fields of different slots keep both", [](MouseSettings& s) { s.Profiles[0].light_speed = 2; },
     [](MouseSettings& s) { s.Profiles[5].lift_height = 3; },
     [](const MouseSettings& m, const MouseSettings&) {
         EXPECT_EQ(m.Profiles[0].light_speed, 2);
         EXPECT_EQ(m.Profiles[5].lift_height, 3);
     }},
    {"a name the other writer gave stays whole", [](MouseSettings& s) { s.Profiles[3].GamingMode = 1; },
     [](MouseSettings& s) { std::u16string(u"Theirs").copy(s.Profiles[3].Profil_Name, 6); },
     [](const MouseSettings& m, const MouseSettings&) {
         // Ours changes another field of profile 3 and theirs changes the name, so the name must
         // arrive whole from theirs while GamingMode comes from ours.
         EXPECT_EQ(std::u16string(m.Profiles[3].Profil_Name), u"Theirs");
         EXPECT_EQ(m.Profiles[3].GamingMode, 1);
     }},
    {"button entries merge one by one",
     [](MouseSettings& s) { s.Profiles[0].ButtonAssigned[2].functionType = 166; },
     [](MouseSettings& s) { s.Profiles[0].ButtonAssigned[4].functionType = 167; },
     [](const MouseSettings& m, const MouseSettings&) {
         // Entries 2 and 4 of the same profile's button array come from different sides, and both
         // are kept.
         EXPECT_EQ(m.Profiles[0].ButtonAssigned[2].functionType, 166);
         EXPECT_EQ(m.Profiles[0].ButtonAssigned[4].functionType, 167);
     }},
    {"header fields merge too", [](MouseSettings& s) { s.Current = 2; },
     [](MouseSettings& s) { s.lan_id = 1; },
     [](const MouseSettings& m, const MouseSettings&) {
         // Current comes from ours and lan_id from theirs, so fields outside the profiles follow
         // the same rule.
         EXPECT_EQ(m.Current, 2);
         EXPECT_EQ(m.lan_id, 1);
     }},
};

TEST(MergeSettings, TakesTheirsWhereTheUserChangedNothingAndReportsClashes) {
    for (const MergeCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // A fresh Records for each case, so nothing one case changed carries into the next.
        const auto r = std::make_unique<Records>();
        ResetSettings(r->base);
        r->ours = r->base;
        r->theirs = r->base;
        c.ours(r->ours);
        c.theirs(r->theirs);
        // MergeSettings takes base, theirs and ours in that order and leaves the result in ours,
        // which is why check reads r->ours.
        const std::vector<MergeClash> clashes = MergeSettings(r->base, r->theirs, r->ours);
        c.check(r->ours, r->base);
        EXPECT_EQ(clashes, c.clashes);
    }
}

TEST(MergeSettings, DescribesClashesPerProfile) {
    // Profile indices print 1-based after the given prefix, so index 3 reads Profil 4. A header
    // clash (-1) prints only its field name, and lines are joined by newlines.
    EXPECT_EQ(DescribeClashes({{-1, u"lan_id"}, {3, u"Profil_Name"}}, u"Profil"),
              u"lan_id\nProfil 4: Profil_Name");
    const std::vector<MergeClash> many(5, MergeClash{0, u"DPI_Cur"});
    // With a limit of 3, five clashes print as three lines, and the remaining two are counted as
    // (+2).
    EXPECT_EQ(DescribeClashes(many, u"P", 3), u"P 1: DPI_Cur\nP 1: DPI_Cur\nP 1: DPI_Cur\n(+2)");
}

using ApplyMergeTest = test::TempSettingsDir;

TEST_F(ApplyMergeTest, ApplyKeepsWhatAnotherWriterSavedMeanwhile) {
    AppState& state = FreshState();
    // GetAllSetting loads the files into state, so its working and applied copies match the file
    // before the edit below.
    GetAllSetting(state);
    state.copies.working.Profiles[0].DPI_Cur = 5;  // the user's unapplied edit

    // Meanwhile the command line changes another field of the file.
    const auto other = std::make_unique<SettingsCopies>();
    // A second set of copies loads and saves the same file, as another writer would, changing a
    // field the window did not touch.
    ASSERT_EQ(LoadWorkingSettings(*other, paths.mouse).status, IniReadStatus::Ok);
    other->working.Profiles[1].lift_height = 3;
    ASSERT_TRUE(SaveSettings(other->working, paths.mouse));

    // Apply rereads the file, merges it with the window's edits and writes the result;
    // report.error explains any failure.
    const ApplyReport report = Apply(state);
    ASSERT_TRUE(report.Ok()) << report.error;
    const auto after = std::make_unique<SettingsCopies>();
    ASSERT_EQ(LoadWorkingSettings(*after, paths.mouse).status, IniReadStatus::Ok);
    EXPECT_EQ(after->working.Profiles[0].DPI_Cur, 5);
    EXPECT_EQ(after->working.Profiles[1].lift_height, 3);
    // The window now shows the other writer's change and counts it as applied.
    EXPECT_EQ(state.copies.working.Profiles[1].lift_height, 3);
    EXPECT_EQ(state.copies.applied.Profiles[1].lift_height, 3);
}

TEST_F(ApplyMergeTest, ApplySaysWhichFieldsItTookFromTheWindowOverAnotherWriters) {
    AppState& state = FreshState();
    GetAllSetting(state);
    state.copies.working.Profiles[2].Mouse_Speed = 2;
    const auto other = std::make_unique<SettingsCopies>();
    ASSERT_EQ(LoadWorkingSettings(*other, paths.mouse).status, IniReadStatus::Ok);
    other->working.Profiles[2].Mouse_Speed = 9;
    ASSERT_TRUE(SaveSettings(other->working, paths.mouse));

    // Mouse_Speed of profile 2 changed on both sides, to 2 in the window and 9 in the file, so it
    // is a clash and the window's 2 is written.
    const ApplyReport report = Apply(state);
    ASSERT_TRUE(report.Ok()) << report.error;
    EXPECT_EQ(report.clashes, (std::vector<MergeClash>{{2, u"Mouse_Speed"}}));
    const auto after = std::make_unique<SettingsCopies>();
    ASSERT_EQ(LoadWorkingSettings(*after, paths.mouse).status, IniReadStatus::Ok);
    EXPECT_EQ(after->working.Profiles[2].Mouse_Speed, 2);
    // After the first Apply the file holds the window's values, so a second Apply finds nothing
    // new to merge and no clash.
    EXPECT_TRUE(Apply(state).clashes.empty()) << "reported once, not at every Apply";
}

// A macro another writer added to the store just before Apply, not yet seen
// by the window, must not be dropped by Apply's rewrite of the list.
TEST_F(ApplyMergeTest, ApplyKeepsAMacroStoreChangeItHadNotSeen) {
    AppState& state = FreshState();
    GetAllSetting(state);
    // The store lists one macro at position 0, kept in section 3 under the name Theirs, and is
    // written after the window loaded its list.
    WriteBytes(paths.macro, Crlf({"[Setting]", "Total=1", "0=3", "[MacroProfile3]", "Name=Theirs",
                                  "ReaptTimes=1", "ReaptType=0"}));
    ASSERT_TRUE(Apply(state).Ok());
    auto stored = std::make_unique<MacroStore>();
    ASSERT_EQ(LoadStore(*stored, paths.macro).status, IniReadStatus::Ok);
    ASSERT_EQ(stored->Count(), 1);
    EXPECT_EQ(stored->names[0], u"Theirs");
    // Apply reloads the merged store into state.macros as well as writing it.
    EXPECT_EQ(state.macros.Count(), 1) << "and the window's list shows it";
}

// Apply's read-merge-write is one sequence over the files it is given: it
// waits for their folder's writer even when the process-wide paths point
// elsewhere, and never writes while another holds it.
TEST_F(ApplyMergeTest, ApplyHoldsTheLockOfTheFoldersItWrites) {
    AppState& state = FreshState();
    GetAllSetting(state);
    state.copies.working.Profiles[0].DPI_Cur = 5;
    const std::string before = ReadBytes(paths.mouse);
    const auto elsewhere = dir / "elsewhere";
    std::filesystem::create_directory(elsewhere);
    // The process-wide paths now point to an empty folder, so only the paths Apply was handed lead
    // to dir and its lock.
    SetSettingsPaths({elsewhere / "ZurideVizav", elsewhere / "MacroSetting", elsewhere / "BulletSetting"});

    std::promise<void> held, done;
    // The writer thread takes dir's write lock, signals held, and keeps the lock until done is
    // set. Waiting on held first makes sure the lock is taken before Apply runs.
    std::thread writer([&] {
        const WriteSequenceLock lock = WriteSequenceLock::ForFolder(dir);
        held.set_value();
        done.get_future().wait();
    });
    held.get_future().wait();
    const auto wait = WriteLockWait();
    // A 50 ms wait lets Apply give up quickly. The old wait and the paths are restored before any
    // check, so later tests see them unchanged.
    SetWriteLockWait(std::chrono::milliseconds(50));
    const ApplyReport report = Apply(state);
    SetWriteLockWait(wait);
    done.set_value();
    writer.join();
    SetSettingsPaths(paths);

    // Apply reports that it wrote no settings, its error text mentions writing, and the mouse file
    // is byte for byte as it was before the edit.
    EXPECT_FALSE(report.settingsWritten);
    EXPECT_NE(report.error.find("writ"), std::string::npos) << report.error;
    EXPECT_TRUE(ReadBytes(paths.mouse) == before) << "the file was written";
}

}  // namespace
}  // namespace zv
