#include "core/appstate/StoreFileFlows.h"

namespace zv {

Warning WarningFor(FlowResult result) {
    switch (result) {
        case FlowResult::ListFull:
            return Warning::ListFull;
        case FlowResult::InUse:
            return Warning::EntryInUse;
        default:
            return Warning::None;
    }
}

FlowResult ExportMacroWithDialog(const AppState& state, int position, FileDialogs& dialogs) {
    if (position < 0 || position >= state.macros.Count()) {
        return FlowResult::NotAllowed;
    }
    const auto file = dialogs.Ask(kExportMacroDialog);
    if (!file) {
        return FlowResult::Cancelled;
    }
    return ExportMacro(state.macros, position, *file) ? FlowResult::Done : FlowResult::FileError;
}

FlowResult ImportMacroWithDialog(AppState& state, FileDialogs& dialogs, std::u16string_view defaultPrefix) {
    const auto file = dialogs.Ask(kImportMacroDialog);
    if (!file) {
        return FlowResult::Cancelled;
    }
    if (state.macroStoreUnreadable) {
        return FlowResult::FileError;
    }
    switch (ImportMacro(state.macros, *file, defaultPrefix)) {
        case MacroImportResult::Imported:
            return FlowResult::Done;
        case MacroImportResult::StoreFull:
            return FlowResult::ListFull;
        default:
            return FlowResult::FileError;
    }
}

FlowResult DeleteMacroAt(AppState& state, int position) {
    if (position < 0 || position >= state.macros.Count()) {
        return FlowResult::NotAllowed;
    }
    if (ButtonUsingSource(state.CurrentProfile(), kFuncMacro, state.macros.sectionNumbers[position]) != 0) {
        return FlowResult::InUse;
    }
    if (state.macroStoreUnreadable) {
        return FlowResult::FileError;
    }
    return DeleteMacro(state.macros, position) ? FlowResult::Done : FlowResult::FileError;
}

FlowResult ExportRecoilWithDialog(const AppState& state, int position, FileDialogs& dialogs) {
    if (position < 0 || position >= state.recoil.Count()) {
        return FlowResult::NotAllowed;
    }
    const auto file = dialogs.Ask(kExportRecoilDialog);
    if (!file) {
        return FlowResult::Cancelled;
    }
    return ExportRecoilProfile(state.recoil, position, *file) ? FlowResult::Done : FlowResult::FileError;
}

FlowResult ImportRecoilWithDialog(AppState& state, FileDialogs& dialogs, std::u16string_view defaultPrefix) {
    const auto file = dialogs.Ask(kImportRecoilDialog);
    if (!file) {
        return FlowResult::Cancelled;
    }
    if (state.recoilStoreUnreadable) {
        return FlowResult::FileError;
    }
    switch (ImportRecoilProfile(state.recoil, *file, defaultPrefix)) {
        case RecoilImportResult::Imported:
            return FlowResult::Done;
        case RecoilImportResult::StoreFull:
            return FlowResult::ListFull;
        default:
            return FlowResult::FileError;
    }
}

FlowResult DeleteRecoilAt(AppState& state, int position) {
    if (position < 0 || position >= state.recoil.Count()) {
        return FlowResult::NotAllowed;
    }
    const bool used = ButtonUsingSource(state.CurrentProfile(), kFuncRecoil, state.recoil.ids[position]) != 0;
    if (!used && state.recoilStoreUnreadable) {
        return FlowResult::FileError;
    }
    switch (DeleteRecoilProfile(state.recoil, position, used)) {
        case RecoilDeleteResult::Deleted:
            return FlowResult::Done;
        case RecoilDeleteResult::InUse:
            return FlowResult::InUse;
        case RecoilDeleteResult::StoreNotWritten:
            return FlowResult::FileError;
        default:
            return FlowResult::NotAllowed;
    }
}

bool CanAddRecoil(const AppState& state) {
    return state.recoil.Count() < kMaxRecoilProfiles;
}

}  // namespace zv
