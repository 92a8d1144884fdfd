// What the window does with a settings file or store another writer changed.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "../TempSettingsDir.h"
#include "core/appstate/AppState.h"
#include "core/appstate/FileChangeRules.h"

namespace zv {
namespace {

// The table shows the precedence. A file that is not whole, or that holds our own write, is
// ignored whatever else holds. Otherwise an open field or window postpones, unapplied edits lead
// to KeepEdits, and only a window without edits reloads.
TEST(DecideFileChange, ReloadsOnlyWhatIsNewAndWholeAndKeepsUnappliedEdits) {
    using A = FileChangeAction;
    const struct {
        const char* name;
        FileChangeFacts facts;
        FileChangeAction expected;
    } cases[] = {
        {"someone else's change, no edits", {true, false, false, false}, A::Reload},
        {"someone else's change, unapplied edits", {true, false, true, false}, A::KeepEdits},
        {"our own write (or a touch)", {true, true, false, false}, A::Ignore},
        {"our own write with edits made since", {true, true, true, false}, A::Ignore},
        {"missing, unreadable, damaged or half-written", {false, false, false, false}, A::Ignore},
        {"not whole, mid-edit", {false, false, true, true}, A::Ignore},
        {"a change while a field or window is open", {true, false, false, true}, A::Postpone},
        {"a change with edits while a field is open", {true, false, true, true}, A::Postpone},
        {"our own write while a field is open", {true, true, true, true}, A::Ignore},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecideFileChange(c.facts), c.expected);
    }
}

// A level that differs from the applied copy is an unapplied edit, but it is worth asking about
// only when it also differs from what the device reported. Working 5 with device 5 is unapplied
// yet not asked about; working 4 with device 5 is asked about.
TEST(HasEditsToAskAbout, ALevelTheMouseChangedIsNoEditButALevelChosenHereIs) {
    const struct {
        const char* name;
        int32_t deviceLevel;   // reported by the helper for slot 2, -1: none
        int32_t workingLevel;  // slot 2's level in the working copy
        bool otherEdit;        // the pointer speed of slot 0 changed too
        bool ask;
    } cases[] = {
        {"nothing changed", -1, 3, false, false},
        {"the mouse moved the level", 5, 5, false, false},
        {"the mouse moved it, then the user chose another", 5, 4, false, true},
        {"the level chosen here, no report", -1, 4, false, true},
        {"the mouse moved the level and another field was edited", 5, 5, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppState state;
        // Applied level 3 is the baseline every case compares against.
        state.copies.applied.Profiles[2].DPI_Cur = 3;
        state.copies.working = state.copies.applied;
        state.copies.working.Profiles[2].DPI_Cur = c.workingLevel;
        if (c.otherEdit) {
            state.copies.working.Profiles[0].Mouse_Speed = state.copies.applied.Profiles[0].Mouse_Speed + 1;
        }
        state.deviceLevel[2] = c.deviceLevel;
        EXPECT_EQ(HasEditsToAskAbout(state), c.ask);
        // Unapplied edits ignore the device report: any level other than 3, or the speed edit,
        // counts.
        EXPECT_EQ(HasUnappliedEdits(state), c.workingLevel != 3 || c.otherEdit);
    }
}

// OtherWriter loads, changes and saves the file through its own copies, so the window's state is
// untouched and only the disk changes.
class SettingsChangeTest : public test::TempSettingsDir {
  protected:
    // The file as another writer (the command line) leaves it.
    static void OtherWriter(void (*change)(MouseSettings&)) {
        const auto other = std::make_unique<SettingsCopies>();
        ASSERT_EQ(LoadWorkingSettings(*other, MouseSettingsPath()).status, IniReadStatus::Ok);
        change(other->working);
        ASSERT_TRUE(SaveSettings(other->working, MouseSettingsPath()));
    }
    // Follows the watcher's path: read the disk copy, decide, and take the change only when a copy
    // was read.
    static FileChangeAction Take(AppState& state) {
        const std::unique_ptr<MouseSettings> disk = ReadSettingsOnDisk(MouseSettingsPath());
        const FileChangeAction action = DecideFileChange(SettingsChangeFacts(state, disk.get(), false));
        // With no disk copy there is nothing to take; the action is still returned for checking.
        if (disk) {
            TakeSettingsChange(state, *disk, action);
        }
        return action;
    }
};

TEST_F(SettingsChangeTest, AWindowWithoutEditsShowsTheFileAndOurOwnApplyIsNotTakenAgain) {
    AppState& state = FreshState();
    GetAllSetting(state);
    OtherWriter([](MouseSettings& s) { s.Profiles[2].Mouse_Speed = 9; });

    EXPECT_EQ(Take(state), FileChangeAction::Reload);
    // A reload puts the file's value into all three copies, so nothing looks edited afterwards.
    for (const MouseSettings* copy : {&state.copies.working, &state.copies.applied, &state.onDisk}) {
        EXPECT_EQ(copy->Profiles[2].Mouse_Speed, 9);
    }

    state.copies.working.Profiles[0].lift_height = 2;
    ASSERT_TRUE(Apply(state).Ok());
    // After Apply the disk holds what we wrote, so the next look is recognised as our own write.
    EXPECT_EQ(Take(state), FileChangeAction::Ignore) << "the file holds what we wrote";
}

TEST_F(SettingsChangeTest, UnappliedEditsStayAndBothWritersChangesReachTheFileAtApply) {
    AppState& state = FreshState();
    GetAllSetting(state);
    state.copies.working.Profiles[0].DPI_Cur = 5;      // the user's edits
    state.copies.working.Profiles[1].Mouse_Speed = 2;  // ... one of them the other writer also changes
    OtherWriter([](MouseSettings& s) {
        s.Profiles[1].Mouse_Speed = 8;
        s.Profiles[3].lift_height = 3;
    });

    // With unapplied edits the change is merged. The user's value stays where both writers changed
    // a field, and the other writer's value shows where only they did.
    EXPECT_EQ(Take(state), FileChangeAction::KeepEdits);
    EXPECT_EQ(state.copies.working.Profiles[0].DPI_Cur, 5);
    EXPECT_EQ(state.copies.working.Profiles[1].Mouse_Speed, 2) << "the user's value wins, as at Apply";
    EXPECT_EQ(state.copies.working.Profiles[3].lift_height, 3) << "a field the user left alone shows theirs";
    EXPECT_EQ(state.copies.applied.Profiles[3].lift_height, 3) << "and is not an unapplied edit";
    // Working and applied still differ, so the user's edits remain unapplied.
    EXPECT_NE(std::memcmp(&state.copies.working, &state.copies.applied, sizeof(MouseSettings)), 0);

    // A second change before Apply: the base moved with the first one, so
    // the first writer's value is not mistaken for an edit of ours.
    OtherWriter([](MouseSettings& s) { s.Profiles[3].lift_height = 1; });
    // At Apply a second merge runs against the moved base. Profile 3 takes 1 from the second
    // change, and Mouse_Speed in profile 1 is reported as the single clash.
    const ApplyReport report = Apply(state);
    ASSERT_TRUE(report.Ok());
    EXPECT_EQ(report.clashes, (std::vector<MergeClash>{MergeClash{1, u"Mouse_Speed"}}))
        << "the user hears that their value went over the other writer's";
    const auto after = std::make_unique<SettingsCopies>();
    ASSERT_EQ(LoadWorkingSettings(*after, MouseSettingsPath()).status, IniReadStatus::Ok);
    EXPECT_EQ(after->working.Profiles[0].DPI_Cur, 5);
    EXPECT_EQ(after->working.Profiles[1].Mouse_Speed, 2);
    EXPECT_EQ(after->working.Profiles[3].lift_height, 1);
}

// The window shows an empty name as "Profil N" in both copies. That is no
// edit of the user's: a name the command line sets meanwhile must reach the
// file at the next Apply, whether or not the window took the change first.
TEST_F(SettingsChangeTest, ADefaultNameShownYieldsToANameSetMeanwhile) {
    // Both orders must end with Foo in the file: applying at once merges at Apply, and taking the
    // change first merges when the watcher runs.
    for (const bool tookChangeFirst : {false, true}) {
        SCOPED_TRACE(tookChangeFirst ? "after the window took the change" : "Apply at once");
        AppState& state = FreshState();
        // Removing the file leaves every profile name empty, so each is shown as a default name.
        std::filesystem::remove(MouseSettingsPath());
        GetAllSetting(state);
        ShowDefaultProfileNames(state, u"Profil");
        // Shown names count from 1, so profile index 3 reads Profil 4.
        ASSERT_EQ(FieldText(state.copies.working.Profiles[3].Profil_Name), u"Profil 4");
        // This edit elsewhere makes the change a merge (KeepEdits) instead of a reload.
        state.copies.working.Profiles[0].GamingMode = 1;  // an unapplied edit
        OtherWriter([](MouseSettings& s) { SetFieldText(s.Profiles[3].Profil_Name, u"Foo"); });
        if (tookChangeFirst) {
            EXPECT_EQ(Take(state), FileChangeAction::KeepEdits);
            EXPECT_EQ(FieldText(state.copies.working.Profiles[3].Profil_Name), u"Foo");
        }

        const ApplyReport report = Apply(state);
        ASSERT_TRUE(report.Ok()) << report.error;
        // No clash: the shown default name is not treated as a value the user chose.
        EXPECT_TRUE(report.clashes.empty());
        const auto after = std::make_unique<SettingsCopies>();
        ASSERT_EQ(LoadWorkingSettings(*after, MouseSettingsPath()).status, IniReadStatus::Ok);
        EXPECT_EQ(FieldText(after->working.Profiles[3].Profil_Name), u"Foo");
        EXPECT_EQ(FieldText(after->working.Profiles[2].Profil_Name), u"Profil 3") << "the rest as shown";
        EXPECT_EQ(after->working.Profiles[0].GamingMode, 1);
        EXPECT_EQ(FieldText(state.copies.working.Profiles[3].Profil_Name), u"Foo");
    }
}

// Each case leaves the file in a shape the window must not take, and the working copy must stay as
// before, byte for byte.
TEST_F(SettingsChangeTest, FilesThatAreNotWholeAreNotTaken) {
    AppState& state = FreshState();
    GetAllSetting(state);
    const MouseSettings before = state.copies.working;
    const std::string sound = ReadBytes(MouseSettingsPath());
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"not a settings file", "hello\r\n"},
        {"no Totle", Crlf({"[Setting]", "Current=0"})},
        {"Totle 0", Crlf({"[Setting]", "Totle=0"})},
        {"cut before its Setting section ends", sound.substr(0, sound.find("Totle"))},
        {"a button entry that does not decode, beside a sound change",
         [&] {
             std::string bytes = sound;
             // Offset 20 lies four characters into ButtonAssigned2's value, since the key is 16
             // characters long. That character is flipped between 7 and 8 so the entry no longer
             // decodes.
             const size_t at = bytes.find("ButtonAssigned2=") + 20;
             bytes[at] = bytes[at] == '7' ? '8' : '7';
             // 13 is the length of "Mouse_Speed=5". This sound change alone would be worth taking,
             // so Ignore shows that one bad entry spoils the whole file.
             bytes.replace(bytes.find("Mouse_Speed=5"), 13, "Mouse_Speed=9");
             return bytes;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(MouseSettingsPath(), c.bytes);
        EXPECT_EQ(Take(state), FileChangeAction::Ignore);
        EXPECT_EQ(std::memcmp(&state.copies.working, &before, sizeof(MouseSettings)), 0);
        EXPECT_FALSE(std::filesystem::exists(MouseSettingsPath().string() + ".damaged"))
            << "reading for the watcher keeps no copies";
    }
    // A removed file is no change to take either.
    std::filesystem::remove(MouseSettingsPath());
    EXPECT_EQ(Take(state), FileChangeAction::Ignore);
    EXPECT_FALSE(std::filesystem::exists(MouseSettingsPath())) << "and writes no defaults";
}

}  // namespace
}  // namespace zv
