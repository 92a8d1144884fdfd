#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../TempSettingsDir.h"
#include "core/appstate/AppState.h"
#include "core/appstate/SettingsMerge.h"

namespace zv {
namespace {

struct Records {
    MouseSettings base{}, ours{}, theirs{};
};

struct MergeCase {
    const char* name;
    void (*ours)(MouseSettings&);    // the user's edits since the last load or Apply
    void (*theirs)(MouseSettings&);  // another writer's changes to the file
    void (*check)(const MouseSettings& merged, const MouseSettings& base);
};

const MergeCase kCases[] = {
    {"nobody changed anything", [](MouseSettings&) {}, [](MouseSettings&) {},
     [](const MouseSettings& m, const MouseSettings& b) { EXPECT_EQ(m.Profiles[0].DPI_Cur, b.Profiles[0].DPI_Cur); }},
    {"only the user changed a field", [](MouseSettings& s) { s.Profiles[1].DPI_Cur = 5; }, [](MouseSettings&) {},
     [](const MouseSettings& m, const MouseSettings&) { EXPECT_EQ(m.Profiles[1].DPI_Cur, 5); }},
    {"only the other writer changed a field", [](MouseSettings&) {},
     [](MouseSettings& s) { s.Profiles[1].DPI_Cur = 4; },
     [](const MouseSettings& m, const MouseSettings&) { EXPECT_EQ(m.Profiles[1].DPI_Cur, 4); }},
    {"both changed the same field: the user's wins", [](MouseSettings& s) { s.Profiles[1].DPI_Cur = 5; },
     [](MouseSettings& s) { s.Profiles[1].DPI_Cur = 4; },
     [](const MouseSettings& m, const MouseSettings&) { EXPECT_EQ(m.Profiles[1].DPI_Cur, 5); }},
    {"different entries of one array keep both", [](MouseSettings& s) { s.Profiles[2].DPI_Color[0] = 0x123456; },
     [](MouseSettings& s) { s.Profiles[2].DPI_Color[1] = 0x654321; },
     [](const MouseSettings& m, const MouseSettings&) {
         EXPECT_EQ(m.Profiles[2].DPI_Color[0], 0x123456);
         EXPECT_EQ(m.Profiles[2].DPI_Color[1], 0x654321);
     }},
    {"different fields of different slots keep both", [](MouseSettings& s) { s.Profiles[0].light_speed = 2; },
     [](MouseSettings& s) { s.Profiles[5].lift_height = 3; },
     [](const MouseSettings& m, const MouseSettings&) {
         EXPECT_EQ(m.Profiles[0].light_speed, 2);
         EXPECT_EQ(m.Profiles[5].lift_height, 3);
     }},
    {"a name the other writer gave stays whole",
     [](MouseSettings& s) { s.Profiles[3].GamingMode = 1; },
     [](MouseSettings& s) { std::u16string(u"Theirs").copy(s.Profiles[3].Profil_Name, 6); },
     [](const MouseSettings& m, const MouseSettings&) {
         EXPECT_EQ(std::u16string(m.Profiles[3].Profil_Name), u"Theirs");
         EXPECT_EQ(m.Profiles[3].GamingMode, 1);
     }},
    {"button entries merge one by one",
     [](MouseSettings& s) { s.Profiles[0].ButtonAssigned[2].functionType = 166; },
     [](MouseSettings& s) { s.Profiles[0].ButtonAssigned[4].functionType = 167; },
     [](const MouseSettings& m, const MouseSettings&) {
         EXPECT_EQ(m.Profiles[0].ButtonAssigned[2].functionType, 166);
         EXPECT_EQ(m.Profiles[0].ButtonAssigned[4].functionType, 167);
     }},
    {"header fields merge too", [](MouseSettings& s) { s.Current = 2; }, [](MouseSettings& s) { s.lan_id = 1; },
     [](const MouseSettings& m, const MouseSettings&) {
         EXPECT_EQ(m.Current, 2);
         EXPECT_EQ(m.lan_id, 1);
     }},
};

TEST(MergeSettings, TakesTheirsWhereTheUserChangedNothing) {
    for (const MergeCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const auto r = std::make_unique<Records>();
        ResetSettings(r->base);
        r->ours = r->base;
        r->theirs = r->base;
        c.ours(r->ours);
        c.theirs(r->theirs);
        MergeSettings(r->base, r->theirs, r->ours);
        c.check(r->ours, r->base);
    }
}

using ApplyMergeTest = test::TempSettingsDir;

TEST_F(ApplyMergeTest, ApplyKeepsWhatAnotherWriterSavedMeanwhile) {
    AppState& state = FreshState();
    GetAllSetting(state);
    state.copies.working.Profiles[0].DPI_Cur = 5;  // the user's unapplied edit

    // Meanwhile the command line changes another field of the file.
    const auto other = std::make_unique<SettingsCopies>();
    ASSERT_EQ(LoadWorkingSettings(*other, paths.mouse).status, IniReadStatus::Ok);
    other->working.Profiles[1].lift_height = 3;
    ASSERT_TRUE(SaveSettings(other->working, paths.mouse));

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

}  // namespace
}  // namespace zv
