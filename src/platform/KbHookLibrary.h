#pragma once
// The system-wide capture plugin, loaded from one absolute path and checked to
// be ours: every entry point of KbHookContract.h present and the same contract
// version. Unloaded on destruction; the caller removes its hooks first.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/KbHookContract.h"

namespace zv {

class KbHookLibrary {
  public:
    // nullptr when the file is missing, is no library, lacks an entry point or
    // speaks another contract version; `whyNot` then says which.
    static std::unique_ptr<KbHookLibrary> Load(const std::filesystem::path& path,
                                               std::string* whyNot = nullptr);
    ~KbHookLibrary();
    KbHookLibrary(const KbHookLibrary&) = delete;
    KbHookLibrary& operator=(const KbHookLibrary&) = delete;

    ZvHookInstallFn installhook = nullptr;
    ZvHookInstallFn installmousehook = nullptr;
    ZvHookInstallFn hookDlg = nullptr;
    ZvHookEnableFn enablehook = nullptr;
    ZvHookEnableFn enablemousehook = nullptr;
    ZvHookRemoveFn removehook = nullptr;
    ZvHookRemoveFn removemousehook = nullptr;
    ZvHookActiveFn active = nullptr;

  private:
    KbHookLibrary() = default;
    void* handle_ = nullptr;
};

}  // namespace zv
