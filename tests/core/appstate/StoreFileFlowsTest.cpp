/*
 * Checks the flows that export, import and delete entries of the macro and recoil stores, on a
 * temporary settings folder. GivenPathDialogs answers each file dialog with the path in its answer
 * member, and with none set the flows are cancelled. The flows return a FlowResult, or a
 * FlowOutcome that also carries a reason text, and they change both the store file and the lists
 * in the AppState. Cases cover name clashes, entries still used by a button, presets, stores
 * unreadable at load, and the wording of import notes and failures.
 */
#include <gtest/gtest.h>

#include "../TempSettingsDir.h"
#include "core/appstate/StoreFileFlows.h"

namespace zv {
namespace {

using StoreFileFlowsTest = test::TempSettingsDir;

TEST_F(StoreFileFlowsTest, DialogsAndRulesDecideWhatChanges) {
    AppState& state = FreshState();
    GetAllSetting(state);
    state.macros.names = {u"m"};
    state.macros.sectionNumbers[0] = 3;
    ASSERT_TRUE(SaveStore(state.macros, paths.macro));
    GivenPathDialogs dialogs;

    // With no answer both flows return Cancelled, and the list keeps its one macro.
    EXPECT_EQ(ExportWithDialog(state, StoreName::Macros, 0, dialogs), FlowResult::Cancelled);
    EXPECT_EQ(ImportWithDialog(state, StoreName::Macros, dialogs), FlowResult::Cancelled);
    EXPECT_EQ(state.macros.Count(), 1);
    dialogs.answer = dir / "m.mac";
    EXPECT_EQ(ExportWithDialog(state, StoreName::Macros, 0, dialogs), FlowResult::Done);
    EXPECT_EQ(ImportWithDialog(state, StoreName::Macros, dialogs), FlowResult::Done);
    // The imported macro repeats the existing name m, so it is appended at position 1 as m-1.
    EXPECT_EQ(state.macros.names[1], u"m-1");

    // The last member of the assignment is its source, 3, which is the section number of entry 0,
    // so entry 0 is in use. Entry 1 is not in use, and position 5 does not exist.
    state.CurrentProfile().ButtonAssigned[2] = {3, kFuncMacro, 0, 0, {}, 0, 0, {}, 3};
    EXPECT_EQ(DeleteEntryAt(state, StoreName::Macros, 0), FlowResult::InUse);
    EXPECT_EQ(DeleteEntryAt(state, StoreName::Macros, 1), FlowResult::Done);
    EXPECT_EQ(DeleteEntryAt(state, StoreName::Macros, 5), FlowResult::NotAllowed);

    // Recoil position 0 is a preset and cannot be deleted.
    EXPECT_EQ(DeleteEntryAt(state, StoreName::Recoil, 0), FlowResult::NotAllowed);  // a preset
    dialogs.answer = dir / "r.mmac";
    EXPECT_EQ(ExportWithDialog(state, StoreName::Recoil, 1, dialogs), FlowResult::Done);
    EXPECT_EQ(ImportWithDialog(state, StoreName::Recoil, dialogs), FlowResult::Done);
    // The exported copy of entry 1 comes back at position 8 with -1 added to its name.
    EXPECT_EQ(state.recoil.names[8], u"UZI-1");
    // A recoil source holds the entry's id, so a button holding ids[8] keeps entry 8 from being
    // deleted.
    state.CurrentProfile().ButtonAssigned[4] = {5, kFuncRecoil, 0, 0, {}, 0, 0, {}, state.recoil.ids[8]};
    EXPECT_EQ(DeleteEntryAt(state, StoreName::Recoil, 8), FlowResult::InUse);
    EXPECT_TRUE(CanAddRecoil(state));
}

TEST_F(StoreFileFlowsTest, AnEntryAnotherProfilesButtonPlaysIsKept) {
    AppState& state = FreshState();
    GetAllSetting(state);
    state.macros.names = {u"a", u"b"};
    state.macros.sectionNumbers[0] = 0;
    state.macros.sectionNumbers[1] = 1;
    ASSERT_TRUE(SaveStore(state.macros, paths.macro));
    // Adding one modulo kProfileCount picks a profile other than the current one, wrapping from
    // the last to the first, so the in-use check must look beyond the current profile.
    const int other = (state.Working().Current + 1) % kProfileCount;
    state.Working().Profiles[other].ButtonAssigned[6] = {7, kFuncMacro, 0, 0, {}, 0, 0, {}, 1};

    EXPECT_EQ(DeleteEntryAt(state, StoreName::Macros, 1), FlowResult::InUse);
    EXPECT_EQ(state.macros.Count(), 2);
    EXPECT_EQ(DeleteEntryAt(state, StoreName::Macros, 0), FlowResult::Done);
    // The kept entry's number is not handed out again.
    EXPECT_NE(FreeSectionNumber(state.macros), 1);
}

TEST_F(StoreFileFlowsTest, StoresUnreadableAtLoadAreNeverRewritten) {
    AppState& state = FreshState();
    GetAllSetting(state);
    GivenPathDialogs dialogs;
    dialogs.answer = dir / "r.mmac";
    // The export files are made while the stores still load, so there is something to import after
    // the stores turn unreadable.
    ASSERT_EQ(ExportWithDialog(state, StoreName::Recoil, 1, dialogs), FlowResult::Done);
    state.macros.names = {u"m"};
    ASSERT_TRUE(SaveStore(state.macros, paths.macro));
    ASSERT_TRUE(ExportEntry(state.macros, 0, dir / "m.mac"));

    // Both stores become unreadable before the load: files too large to read,
    // which a rewrite could replace (unlike a folder or a file without access).
    const auto unreadableSize = kIniMaxFileBytes + 1;
    for (const auto& store : {paths.macro, paths.bullet}) {
        std::filesystem::resize_file(store, unreadableSize);
    }
    // The state is rebuilt and reloaded, so both stores are now read past the size limit and fail
    // to load.
    FreshState();
    GetAllSetting(state);
    EXPECT_EQ(ImportWithDialog(state, StoreName::Recoil, dialogs), FlowResult::FileError);
    dialogs.answer = dir / "m.mac";
    EXPECT_EQ(ImportWithDialog(state, StoreName::Macros, dialogs), FlowResult::FileError);
    // The macro list loaded empty, so even position 0 is NotAllowed.
    EXPECT_EQ(DeleteEntryAt(state, StoreName::Macros, 0), FlowResult::NotAllowed);  // nothing listed
    for (const auto& store : {paths.macro, paths.bullet}) {
        // The sizes are unchanged, which shows that no flow rewrote either store.
        EXPECT_EQ(std::filesystem::file_size(store), unreadableSize) << store;
    }
}

// The command line prints these reasons as they stand, so each refusal names
// the file and what is wrong with it, the same way for both stores.
TEST_F(StoreFileFlowsTest, ImportsSayWhyTheyFailAndNoteAFileWithoutAnEntry) {
    AppState& state = FreshState();
    GetAllSetting(state);
    const std::filesystem::path folder = dir / "folder";
    std::filesystem::create_directory(folder);
    WriteBytes(dir / "macro.mac", Crlf({"[MacroProfile]", "Name=m"}));
    WriteBytes(dir / "recoil.mmac", Crlf({"[BulletProfile]", "Name=r"}));
    const std::string missing = (dir / "none").string();
    struct Case {
        StoreName store;
        std::filesystem::path file;
        std::string reason;
    };
    const Case cases[] = {
        {StoreName::Macros, dir / "none", "no such file: " + missing},
        {StoreName::Recoil, dir / "none", "no such file: " + missing},
        {StoreName::Macros, folder, "cannot read " + folder.string() + ": not a regular file"},
        {StoreName::Recoil, folder, "cannot read " + folder.string() + ": not a regular file"},
    };
    // Each case answers the dialog with its own path. The reason must match the exact text, since
    // it is printed as it stands.
    for (const Case& c : cases) {
        GivenPathDialogs dialogs(c.file);
        const FlowOutcome outcome = ImportWithDialog(state, c.store, dialogs);
        EXPECT_EQ(outcome, FlowResult::FileError) << c.reason;
        EXPECT_EQ(outcome.reason, c.reason);
    }
    // No failed import added an entry: there are no macros, and the recoil store holds only the
    // presets.
    EXPECT_EQ(state.macros.Count(), 0);
    EXPECT_EQ(state.recoil.Count(), kPresetCount);

    // A file without the store's section is not refused: it adds an empty
    // entry, and the note says the file held none.
    const Case empty[] = {
        {StoreName::Macros, dir / "recoil.mmac",
         (dir / "recoil.mmac").string() +
             " held no macro (no [MacroProfile] section): imported as an empty macro"},
        {StoreName::Recoil, dir / "macro.mac",
         (dir / "macro.mac").string() +
             " held no recoil sequence (no [BulletProfile] section): imported as an empty recoil sequence"},
    };
    // A recoil file imported as a macro, and the reverse, each add one entry with an empty name.
    // The reason is then a note, not a refusal.
    for (const Case& c : empty) {
        GivenPathDialogs dialogs(c.file);
        const FlowOutcome outcome = ImportWithDialog(state, c.store, dialogs);
        EXPECT_EQ(outcome, FlowResult::Done);
        EXPECT_EQ(outcome.reason, c.reason);
    }
    EXPECT_EQ(state.macros.names, std::vector<std::u16string>{u""});
    EXPECT_EQ(state.recoil.Count(), kPresetCount + 1);
    EXPECT_EQ(state.recoil.names.back(), u"");
}

}  // namespace
}  // namespace zv
