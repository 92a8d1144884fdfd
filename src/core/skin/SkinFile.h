#pragma once
// The language (skin) file: every window's layout, picture names and texts.
// All skin lookups of the program go to one process-wide reader, SkinIni().
//
// The windows read hundreds of entries per build and re-read texts on every
// paint, so the reader keeps the parsed file and re-parses it only when the
// file on disk may have changed. It never serves content older than the file:
// a different path, inode, size, modification or change time forces a fresh
// read, and so does a file changed so recently that a same-size rewrite within
// one timestamp tick could not be told apart.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/settings/IniFile.h"

namespace zv {

class SkinIniFile {
  public:
    SkinIniFile();
    ~SkinIniFile();
    SkinIniFile(const SkinIniFile&) = delete;
    SkinIniFile& operator=(const SkinIniFile&) = delete;

    void SetPath(std::filesystem::path path);
    const std::filesystem::path& Path() const { return path_; }

    // Missing file, section or key: the default (normally ""). Values are cut to
    // kIniMaxValueChars characters.
    std::u16string GetString(std::u16string_view section, std::u16string_view key,
                             std::u16string_view def = {}) const;
    int32_t GetInt(std::u16string_view section, std::u16string_view key, int32_t def) const;

    // The parsed file as it is on disk now (empty document when unreadable).
    // The reference is valid until the next call on this reader.
    const IniDocument& Document() const;

  private:
    struct Snapshot;
    std::filesystem::path path_;
    mutable std::unique_ptr<Snapshot> snapshot_;
};

// The process-wide reader on the current language file.
SkinIniFile& SkinIni();
void SetSkinFile(std::filesystem::path path);
// Called after every SetSkinFile, so that what follows the interface language
// outside the skin (the toolkit's own dialogs) switches with it.
void SetSkinFileObserver(std::function<void()> observer);
// Whether the current language file is the Czech one (by its file name).
bool SkinFileIsCzech();

// Language 1 selects English, every other value Czech.
std::string_view SkinFileNameForLanguage(int32_t lanId);  // "Lan\\skin_En.ini" or "Lan\\skin_Cs.ini"
// The full path under the program folder, resolved without regard to case.
std::filesystem::path SkinFileForLanguage(int32_t lanId);

// Display text of a numeric code: section "FUNC_STRING", key = the code in
// upper-case hexadecimal without leading zeros ("%X"); "" when absent.
std::u16string FuncStringKey(uint32_t code);
std::u16string GetFuncString(uint32_t code);

// The face name every skinned control and text uses. LoadSkinFontFace fills it
// from "GLOBAL"/"FONT" ("Segoe UI" when the key is absent or empty).
const std::u16string& SkinFontFace();
void SetSkinFontFace(std::u16string face);
void LoadSkinFontFace();

}  // namespace zv
