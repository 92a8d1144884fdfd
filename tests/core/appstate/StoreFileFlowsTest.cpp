#include <gtest/gtest.h>

#include "../TempSettingsDir.h"
#include "core/appstate/StoreFileFlows.h"

namespace zv {
namespace {

using StoreFileFlowsTest = test::TempSettingsDir;

TEST_F(StoreFileFlowsTest, DialogsAndRulesDecideWhatChanges) {
    AppState& state = FreshState();
    GetAllSetting(state, {});
    state.macros.names = {u"m"};
    state.macros.sectionNumbers[0] = 3;
    ASSERT_TRUE(SaveMacros(state.macros, -1, {}));
    GivenPathDialogs dialogs;

    EXPECT_EQ(ExportMacroWithDialog(state, 0, dialogs), FlowResult::Cancelled);
    EXPECT_EQ(ImportMacroWithDialog(state, dialogs, u"Macro"), FlowResult::Cancelled);
    EXPECT_EQ(state.macros.Count(), 1);
    dialogs.answer = dir / "m.mac";
    EXPECT_EQ(ExportMacroWithDialog(state, 0, dialogs), FlowResult::Done);
    EXPECT_EQ(ImportMacroWithDialog(state, dialogs, u"Macro"), FlowResult::Done);
    EXPECT_EQ(state.macros.names[1], u"m-1");

    state.CurrentProfile().ButtonAssigned[2] = {3, kFuncMacro, 0, 0, {}, 0, 0, {}, 3};
    EXPECT_EQ(DeleteMacroAt(state, 0), FlowResult::InUse);
    EXPECT_EQ(DeleteMacroAt(state, 1), FlowResult::Done);
    EXPECT_EQ(DeleteMacroAt(state, 5), FlowResult::NotAllowed);

    EXPECT_EQ(DeleteRecoilAt(state, 0), FlowResult::NotAllowed);  // a preset
    dialogs.answer = dir / "r.mmac";
    EXPECT_EQ(ExportRecoilWithDialog(state, 1, dialogs), FlowResult::Done);
    EXPECT_EQ(ImportRecoilWithDialog(state, dialogs, u"Recoil"), FlowResult::Done);
    EXPECT_EQ(state.recoil.names[8], u"UZI-1");
    state.CurrentProfile().ButtonAssigned[4] = {5, kFuncRecoil, 0, 0, {}, 0, 0, {}, state.recoil.ids[8]};
    EXPECT_EQ(DeleteRecoilAt(state, 8), FlowResult::InUse);
    EXPECT_TRUE(CanAddRecoil(state));
}

TEST_F(StoreFileFlowsTest, StoresUnreadableAtLoadAreNeverRewritten) {
    AppState& state = FreshState();
    GetAllSetting(state, {});
    GivenPathDialogs dialogs;
    dialogs.answer = dir / "r.mmac";
    ASSERT_EQ(ExportRecoilWithDialog(state, 1, dialogs), FlowResult::Done);
    state.macros.names = {u"m"};
    ASSERT_TRUE(SaveMacros(state.macros, -1, {}));
    ASSERT_TRUE(ExportMacro(state.macros, 0, dir / "m.mac"));

    // Both stores become unreadable before the load: files too large to read,
    // which a rewrite could replace (unlike a folder or a file without access).
    const auto unreadableSize = kIniMaxFileBytes + 1;
    for (const auto& store : {MacroSettingsPath(), BulletSettingsPath()}) {
        std::filesystem::resize_file(store, unreadableSize);
    }
    state = AppState{};
    GetAllSetting(state, {});
    EXPECT_EQ(ImportRecoilWithDialog(state, dialogs, u"Recoil"), FlowResult::FileError);
    dialogs.answer = dir / "m.mac";
    EXPECT_EQ(ImportMacroWithDialog(state, dialogs, u"Macro"), FlowResult::FileError);
    EXPECT_EQ(DeleteMacroAt(state, 0), FlowResult::NotAllowed);  // nothing listed
    for (const auto& store : {MacroSettingsPath(), BulletSettingsPath()}) {
        EXPECT_EQ(std::filesystem::file_size(store), unreadableSize) << store;
    }
}

}  // namespace
}  // namespace zv
