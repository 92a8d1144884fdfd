#pragma once
// The file dialogs the flows need, as an interface: the windows implement it
// with the platform's dialogs, tests and the command line with fixed answers.

#include <filesystem>
#include <optional>
#include <string>

namespace zv {

enum class DialogFolder { Desktop, Pictures };

struct FileDialogSpec {
    bool save = false;             // save form (else open)
    const char* defaultExtension;  // ".ini"
    const char* initialName;       // "*.ini"
    const char* filterName;        // "Configure File(*.ini)"
    const char* filterPattern;     // "*.ini"
    bool mustExist = false;
    bool askOverwrite = false;
    bool hideReadOnly = false;
    DialogFolder folder = DialogFolder::Desktop;
};

inline constexpr FileDialogSpec kExportProfileDialog{true,  ".ini", "*.ini", "Configure File(*.ini)", "*.ini",
                                                     false, true,   true,    DialogFolder::Desktop};
inline constexpr FileDialogSpec kImportProfileDialog{false, ".ini", "*.ini", "Configure File(*.ini)", "*.ini",
                                                     true,  false,  false,   DialogFolder::Desktop};
inline constexpr FileDialogSpec kChoosePictureDialog{false, ".jpg", "*.jpg", "JPG File(*.jpg)",     "*.jpg",
                                                     false, true,   true,    DialogFolder::Pictures};
inline constexpr FileDialogSpec kExportMacroDialog{true,  ".mac", "*.mac", "Macro File(*.mac)",  "*.mac",
                                                   false, true,   true,    DialogFolder::Desktop};
inline constexpr FileDialogSpec kImportMacroDialog{false, ".mac", "*.mac", "Macro File(*.mac)",  "*.mac",
                                                   true,  false,  false,   DialogFolder::Desktop};
// Both recoil dialogs are the save form; import requires an existing file.
inline constexpr FileDialogSpec kExportRecoilDialog{
    true, ".mmac", "*.mmac", "M-Macro File(*.mmac)", "*.mmac", false, true, true, DialogFolder::Desktop};
inline constexpr FileDialogSpec kImportRecoilDialog{true, ".mmac", "*.mmac", "M-Macro File(*.mmac)", "*.mmac",
                                                    true, false,   false,    DialogFolder::Desktop};

class FileDialogs {
  public:
    virtual ~FileDialogs() = default;
    // The chosen file, or nothing when the user cancelled.
    virtual std::optional<std::filesystem::path> Ask(const FileDialogSpec& dialog) = 0;
};

// Answers every dialog with a path fixed beforehand (the command line's
// argument), or cancels when there is none. Remembers the last dialog asked.
class GivenPathDialogs final : public FileDialogs {
  public:
    GivenPathDialogs() = default;
    explicit GivenPathDialogs(std::filesystem::path path) : answer(std::move(path)) {}
    std::optional<std::filesystem::path> Ask(const FileDialogSpec& dialog) override {
        asked = &dialog;
        return answer;
    }

    std::optional<std::filesystem::path> answer;
    const FileDialogSpec* asked = nullptr;
};

}  // namespace zv
