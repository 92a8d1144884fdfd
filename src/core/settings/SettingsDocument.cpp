/*
 * Reads a settings file once and derives from that one read both the settings the app would use
 * and the verdicts about them. ReadSettingsDocument loads the file under the size limit, keeps the
 * record as loaded beside a validated copy, and, only when the read succeeded, keeps the document,
 * reads the macro and recoil stores, and fills damage through FindDamage and problems through
 * CheckLoadedSettings. Undamaged and ProblemsText judge only from those stored fields.
 */
#include "core/settings/SettingsDocument.h"

#include <optional>
#include <utility>

#include "core/common/Text.h"
#include "core/settings/SettingsCheck.h"
#include "core/settings/SettingsFields.h"
#include "core/settings/StoreIndex.h"

namespace zv {

namespace {

// A missing store holds no section; an unreadable one cannot say.
std::optional<IniDocument> ReadStore(const std::filesystem::path& path) {
    // No path and an unreadable store both give nullopt, which the caller passes on as a null
    // store so that kind's section check is skipped.
    if (path.empty()) {
        return std::nullopt;
    }
    IniLoadResult loaded = LoadIniDocument(path);
    if (loaded.status == IniReadStatus::Unreadable) {
        return std::nullopt;
    }
    return std::move(loaded.document);
}

const FieldInfo& TotleField() {
    return *FindField(kHeaderFields, "Totle");
}

void FindDamage(SettingsDocument& read, const MouseSettings& raw) {
    const IniDocument& doc = *read.document;
    const FieldInfo& totleField = TotleField();
    const std::string totleKey = std::string("\"") + totleField.key + "\"";
    const bool hasTotle = doc.FindView(kSettingSection, FieldKey(totleField, 0)).has_value();
    // A file without content has no Totle yet is not counted as damage here; Undamaged still
    // refuses it for lacking the key.
    if (!hasTotle && HasContent(doc)) {
        read.damage.push_back("there is no " + totleKey + " in section \"" + Utf16ToUtf8(kSettingSection) +
                              "\"");
    } else if (hasTotle && !totleField.InRange(raw.Totle)) {
        read.damage.push_back(totleKey + " is " + std::to_string(raw.Totle) + ", outside " +
                              std::to_string(totleField.lo) + ".." + std::to_string(totleField.hi));
    }
    for (UndecodableButton& entry : UndecodableButtonEntries(raw, doc, read.undecoded)) {
        read.damage.push_back(std::move(entry.line));
        read.damagedButtons.push_back(entry.where);
    }
}

}  // namespace

bool SettingsDocument::Undamaged() const {
    // Status is tested first, so document, null unless Ok, is only dereferenced when set.
    return status == IniReadStatus::Ok && damage.empty() &&
           document->FindView(kSettingSection, FieldKey(TotleField(), 0)).has_value();
}

std::string SettingsDocument::ProblemsText() const {
    if (status == IniReadStatus::Missing) {
        return "file missing";
    }
    if (status != IniReadStatus::Ok) {
        return "unreadable: " + readError;
    }
    std::string text;
    for (const std::string& problem : problems) {
        text += (text.empty() ? "" : "; ") + problem;
    }
    return text;
}

SettingsDocument ReadSettingsDocument(const std::filesystem::path& path,
                                      const std::filesystem::path& macroStore,
                                      const std::filesystem::path& recoilStore) {
    SettingsDocument read;
    IniLoadResult loaded = LoadIniDocument(path, kSettingsFileMaxBytes);
    read.status = loaded.status;
    read.readError = std::move(loaded.error);
    // An unread file loads as an empty one: every field at its default.
    auto raw = std::make_unique<MouseSettings>();
    // Reset first, so keys the file lacks keep their defaults; raw stays apart from settings
    // because the checks compare values as read with values validated.
    ResetSettings(*raw);
    LoadSettings(*raw, loaded.document, read.undecoded);
    read.settings = std::make_unique<MouseSettings>(*raw);
    ValidateSettings(*read.settings);
    if (read.status != IniReadStatus::Ok) {
        // The load marked every button entry of the empty document as reset; clearing undecoded
        // keeps an unread file from reporting them.
        read.undecoded.fill(0);
        return read;
    }
    const std::optional<IniDocument> macros = ReadStore(macroStore);
    const std::optional<IniDocument> recoil = ReadStore(recoilStore);
    read.document = std::make_shared<IniDocument>(std::move(loaded.document));
    FindDamage(read, *raw);
    read.problems = CheckLoadedSettings(*read.document, *raw, read.undecoded, *read.settings,
                                        macros ? &*macros : nullptr, recoil ? &*recoil : nullptr);
    return read;
}

}  // namespace zv
