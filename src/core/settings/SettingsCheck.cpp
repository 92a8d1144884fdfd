#include "core/settings/SettingsCheck.h"

#include <memory>

#include "core/common/Text.h"
#include "core/macros/MacroStore.h"
#include "core/recoil/RecoilStore.h"
#include "core/settings/ProfileConfigFile.h"
#include "core/settings/SettingsFields.h"

namespace zv {

namespace {

std::string FieldLabel(const FieldInfo& f, int index) {
    return f.isArray() ? std::string(f.name) + "[" + std::to_string(index) + "]" : std::string(f.name);
}

// Reports integer fields whose loaded value validation replaced.
void CompareInts(std::span<const FieldInfo> table, const void* raw, const void* valid,
                 const std::string& where, std::vector<std::string>& out) {
    for (const FieldInfo& f : table) {
        if (f.kind != FieldKind::Int) {
            continue;
        }
        for (int i = 0; i < f.count; ++i) {
            const int32_t before = *IntAt(raw, f, i);
            const int32_t after = *IntAt(valid, f, i);
            if (before != after) {
                out.push_back(where + ": " + FieldLabel(f, i) + " " + std::to_string(before) +
                              " is out of range; using " + std::to_string(after));
            }
        }
    }
}

// What validation does not catch by the code alone. A step count past the 92
// steps is repaired (the entry takes its default); reserved bytes and the
// source index are only reported: the application never writes the former, and
// the latter may name a section of a store that is damaged right now, so
// replacing either would drop what the user chose.
void CheckButtonEntry(const ButtonAssignment& entry, const std::string& where, const std::string& resetNote,
                      const IniDocument* macroStore, const IniDocument* recoilStore,
                      std::vector<std::string>& out) {
    if (entry.stepCount > kMaxSteps) {
        out.push_back(where + " holds " + std::to_string(entry.stepCount) + " steps (at most " +
                      std::to_string(kMaxSteps) + ")" + resetNote);
    }
    if (entry.reserved3 != 0 || entry.reserved374[0] != 0 || entry.reserved374[1] != 0) {
        out.push_back(where + " has reserved bytes that are not zero");
    }
    const bool macro = entry.functionType == kFuncMacro;
    if ((!macro && entry.functionType != kFuncRecoil) || entry.sourceIndex == -1) {
        return;  // only these two name a section; -1 names none
    }
    const char* what = macro ? "macro" : "recoil sequence";
    const IniDocument* store = macro ? macroStore : recoilStore;
    if (entry.sourceIndex < 0) {
        out.push_back(where + " names " + what + " " + std::to_string(entry.sourceIndex) +
                      ", which no store can hold");
    } else if (store && !store->HasSection(macro ? MacroSectionName(entry.sourceIndex)
                                                 : RecoilSectionName(entry.sourceIndex))) {
        out.push_back(where + " names " + what + " " + std::to_string(entry.sourceIndex) + ", which the " +
                      (macro ? "macro" : "recoil") + " store does not hold");
    }
}

// The settings as read from doc, before validation, and which button
// entries the read had to reset.
struct RawSettings {
    std::unique_ptr<MouseSettings> record = std::make_unique<MouseSettings>();
    UndecodedButtons undecoded{};
};

RawSettings ReadRaw(const IniDocument& doc) {
    RawSettings raw;
    ResetSettings(*raw.record);
    LoadSettings(*raw.record, doc, raw.undecoded);
    return raw;
}

}  // namespace

std::vector<std::string> CheckLoadedSettings(const IniDocument& doc, const MouseSettings& rawRecord,
                                             const UndecodedButtons& undecoded,
                                             const MouseSettings& validated, const IniDocument* macroStore,
                                             const IniDocument* recoilStore) {
    const MouseSettings* raw = &rawRecord;
    const MouseSettings* valid = &validated;
    std::vector<std::string> out;
    const FieldInfo& totle = *FindField(kHeaderFields, "Totle");
    if (!doc.HasSection(kSettingSection)) {
        out.push_back(Utf16ToUtf8(kSettingSection) + ": section missing; the header takes its defaults");
    } else if (!doc.FindView(kSettingSection, FieldKey(totle, 0))) {
        out.push_back(Utf16ToUtf8(kSettingSection) + ": " + totle.key + " missing; " +
                      std::to_string(raw->Totle) + " profiles are read");
    }
    CompareInts(HeaderFields(FieldOrder::InRecord), raw, valid, Utf16ToUtf8(kSettingSection), out);
    const FieldInfo& buttons = *FindField(kProfileFields, "ButtonAssigned");
    const int profiles = raw->Totle < 0 ? 0 : (raw->Totle > kProfileCount ? kProfileCount : raw->Totle);
    for (int slot = 0; slot < profiles; ++slot) {
        const std::u16string section = ProfileSectionName(raw->ProfileSection[slot], false);
        const std::string where = Utf16ToUtf8(section);
        if (!doc.HasSection(section)) {
            out.push_back(where + ": section missing; profile " + std::to_string(slot + 1) +
                          " takes its defaults");
            continue;
        }
        if (slot >= valid->Totle) {
            continue;  // not validated, so nothing was replaced
        }
        CompareInts(ProfileFields(FieldOrder::InRecord), &raw->Profiles[slot], &valid->Profiles[slot], where,
                    out);
        for (int j = 0; j < buttons.count; ++j) {
            const std::u16string key = FieldKey(buttons, j);
            const std::string button = "; button " + std::to_string(j + 1) + " takes its default function";
            // Every slot checked here was read from this section, so the
            // entry as read is the decoded one unless the read reset it.
            const ButtonAssignment& probe = raw->Profiles[slot].ButtonAssigned[j];
            if (!doc.FindView(section, key)) {
                out.push_back(where + ": " + Utf16ToUtf8(key) + " missing" + button);
            } else if (undecoded[slot] >> j & 1) {
                out.push_back(where + ": " + Utf16ToUtf8(key) + " is damaged (length or checksum)" + button);
            } else if (j < kShownButtonCount && !IsValidFunctionCode(probe.functionType)) {
                // The eighth entry holds the invalid code 0 by design.
                out.push_back(where + ": " + Utf16ToUtf8(key) + " holds invalid function code " +
                              std::to_string(probe.functionType) + button);
            } else {
                CheckButtonEntry(probe, where + ": " + Utf16ToUtf8(key), button, macroStore, recoilStore,
                                 out);
            }
        }
    }
    return out;
}

std::vector<std::string> CheckSettingsDocument(const IniDocument& doc, const IniDocument* macroStore,
                                               const IniDocument* recoilStore) {
    const RawSettings raw = ReadRaw(doc);
    auto valid = std::make_unique<MouseSettings>(*raw.record);
    ValidateSettings(*valid);
    return CheckLoadedSettings(doc, *raw.record, raw.undecoded, *valid, macroStore, recoilStore);
}

std::vector<std::string> CheckSettingsDocument(const IniDocument& doc, const MouseSettings& validated) {
    const RawSettings raw = ReadRaw(doc);
    return CheckLoadedSettings(doc, *raw.record, raw.undecoded, validated, nullptr, nullptr);
}

}  // namespace zv
