/*
 * Reads and writes MouseSettings and single profiles through an IniDocument, driven by the
 * SettingsFields tables. Each table becomes a KeyedTable of keys once. ForEachKeyInWrittenOrder
 * walks it for both ReadFields and WriteFields, so reads and writes visit the same keys in the
 * same order. The header section comes first because its Totle decides how many slots and profiles
 * follow, and each profile uses the section number held in ProfileSection. Path forms wrap the
 * document forms with LoadIniDocument or EditIniFile, and LoadWorkingSettings joins the file read,
 * damage reporting and the writing of a missing file.
 */
#include "core/settings/ProfileConfigFile.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/common/Text.h"
#include "core/settings/DataPaths.h"
#include "core/settings/FirstStartLanguage.h"
#include "core/settings/Log.h"
#include "core/settings/SettingsDocument.h"
#include "core/settings/SettingsFields.h"
#include "core/settings/StoreIndex.h"

namespace zv {

namespace fs = std::filesystem;

namespace {

// The profiles to read: those validation keeps. A "Totle" of 0 or less is
// corrected to 1 there, so profile 0 must be read, or the next save would
// write defaults over the stored one.
int ProfilesToRead(int32_t totle) {
    // For example, Totle 0 or -3 gives 1, Totle 9 gives 6 and Totle 3 gives 3.
    return totle < 1 ? 1 : std::min<int32_t>(totle, kProfileCount);
}

int ProfilesToWrite(int32_t totle) {
    // Unlike reading, a Totle of 0 or less writes no profile at all. For example, -2 gives 0 and 9
    // gives 6.
    return std::clamp<int32_t>(totle, 0, kProfileCount);
}

// A table in written order with the key of every entry, built once: the keys
// are the same on every read and write.
struct KeyedTable {
    std::span<const FieldInfo> fields;
    // keys[f] matches fields[f] and holds a key for every one of its count entries, even for a
    // per-slot field that may visit fewer.
    std::vector<std::vector<std::u16string>> keys;  // [field][entry]

    explicit KeyedTable(std::span<const FieldInfo> table) : fields(table) {
        for (const FieldInfo& f : fields) {
            std::vector<std::u16string>& entries = keys.emplace_back();
            for (int i = 0; i < f.count; ++i) {
                entries.push_back(FieldKey(f, i));
            }
        }
    }
};

const KeyedTable& HeaderTable() {
    // A function-local static, built on first use and shared by every later read and write.
    static const KeyedTable table(HeaderFields(FieldOrder::Written));
    return table;
}

const KeyedTable& ProfileTable() {
    static const KeyedTable table(ProfileFields(FieldOrder::Written));
    return table;
}

// Calls visit(field, entry, key) for every key in the order it is written:
// field after field, and a run of fields marked kFieldWithNext entry by entry
// (entry 0 of each, then entry 1 of each, ...). slots() gives how many entries
// of a per-slot field there are; it is asked when the field is reached.
template <typename Slots, typename Visit>
void ForEachKeyInWrittenOrder(const KeyedTable& table, Slots slots, Visit visit) {
    const std::span<const FieldInfo> fields = table.fields;
    for (size_t first = 0; first < fields.size();) {
        size_t last = first;
        // The run ends at the first field without kFieldWithNext, so the table's last field must
        // not carry that flag.
        while (fields[last].Has(kFieldWithNext)) {
            ++last;
        }
        // The entry count of a run comes from its first field. Every field in the run must have at
        // least that many entries, because keys[f][i] is indexed with it.
        const int entries = fields[first].Has(kFieldPerSlot) ? slots() : fields[first].count;
        for (int i = 0; i < entries; ++i) {
            for (size_t f = first; f <= last; ++f) {
                visit(fields[f], i, std::u16string_view(table.keys[f][i]));
            }
        }
        first = last + 1;
    }
}

// undecoded, when given, gets bit i set for each button entry i that was
// missing or did not decode.
template <typename Slots>
void ReadFields(const KeyedTable& table, void* record, const IniDocument& doc, std::u16string_view section,
                Slots slots, uint32_t* undecoded = nullptr) {
    ForEachKeyInWrittenOrder(table, slots, [&](const FieldInfo& f, int i, std::u16string_view key) {
        switch (f.kind) {
            case FieldKind::Int:
                *IntAt(record, f, i) = doc.GetInt(section, key, f.missing.At(i));
                break;
            case FieldKind::Text:
                // Text is cut to chars - 1 so the field always keeps a terminating zero. An absent
                // key leaves the field all zero.
                CopyToField(TextAt(record, f, i), f.chars, f.chars - 1, doc.GetString(section, key, u""));
                break;
            case FieldKind::Buttons:
                // A missing or damaged entry is left unset, so validation gives
                // the button its default function.
                if (!doc.GetStruct(section, key, ButtonAt(record, f, i), sizeof(ButtonAssignment))) {
                    // Resetting leaves function code 0xFF, which validation later replaces with
                    // the button's default function.
                    ResetButtonEntry(*ButtonAt(record, f, i), i);
                    if (undecoded) {
                        *undecoded |= 1u << i;
                    }
                }
                break;
        }
    });
}

template <typename Slots>
void WriteFields(const KeyedTable& table, const void* record, IniDocument& doc, std::u16string_view section,
                 Slots slots) {
    ForEachKeyInWrittenOrder(table, slots, [&](const FieldInfo& f, int i, std::u16string_view key) {
        switch (f.kind) {
            case FieldKind::Int:
                // Values are written as stored; nothing here validates them before writing.
                doc.WriteInt(section, key, *IntAt(record, f, i));
                break;
            case FieldKind::Text:
                doc.WriteString(section, key, TextOf(record, f, i));
                break;
            case FieldKind::Buttons:
                doc.WriteStruct(section, key, ButtonAt(record, f, i), sizeof(ButtonAssignment));
                break;
        }
    });
}

// A profile table has no per-slot field.
int NoSlots() {
    return 0;
}

}  // namespace

std::u16string ProfileSectionName(int sectionNumber, bool single) {
    // Section 3 gives "Profile3Setting". With single set, the number is ignored.
    return single ? std::u16string(u"ProfileSetting")
                  : u"Profile" + AsciiToUtf16(std::to_string(sectionNumber)) + u"Setting";
}

// Totle comes first in the table, so the slots are counted from the Totle just read.
void ReadSettingSection(MouseSettings& s, const IniDocument& doc) {
    // A Totle read as 0 or less still reads the per-slot entries of one slot.
    ReadFields(HeaderTable(), &s, doc, kSettingSection, [&] { return ProfilesToRead(s.Totle); });
}

void WriteSettingSection(const MouseSettings& s, IniDocument& doc) {
    // Per-slot entries are written only for the slots that SaveSettings also writes profiles for.
    WriteFields(HeaderTable(), &s, doc, kSettingSection, [&] { return ProfilesToWrite(s.Totle); });
}

namespace {

void ReadProfile(ProfileSettings& target, int sectionNumber, const IniDocument& doc, bool single,
                 uint32_t* undecoded) {
    // Starting from target keeps any bytes outside the table as they were. Reading into the copy
    // changes target only once every field is read.
    ProfileSettings p = target;  // scratch record, copied over the target at the end
    ReadFields(ProfileTable(), &p, doc, ProfileSectionName(sectionNumber, single), NoSlots, undecoded);
    target = p;
}

void LoadSettings(MouseSettings& s, const IniDocument& doc, UndecodedButtons* undecoded) {
    ReadSettingSection(s, doc);
    // Profile i reads from the section number that the header read just placed in
    // ProfileSection[i], and reports into slot i of undecoded.
    for (int i = 0; i < ProfilesToRead(s.Totle); ++i) {
        ReadProfile(s.Profiles[i], s.ProfileSection[i], doc, false, undecoded ? &(*undecoded)[i] : nullptr);
    }
}

}  // namespace

void ReadProfile(ProfileSettings& target, int sectionNumber, const IniDocument& doc, bool single) {
    ReadProfile(target, sectionNumber, doc, single, nullptr);
}

void WriteProfile(const ProfileSettings& profile, int sectionNumber, IniDocument& doc, bool single) {
    WriteFields(ProfileTable(), &profile, doc, ProfileSectionName(sectionNumber, single), NoSlots);
}

void LoadSettings(MouseSettings& s, const IniDocument& doc) {
    LoadSettings(s, doc, nullptr);
}

void LoadSettings(MouseSettings& s, const IniDocument& doc, UndecodedButtons& undecoded) {
    // Cleared first because ReadFields only ever sets bits.
    undecoded.fill(0);
    LoadSettings(s, doc, &undecoded);
}

void SaveSettings(const MouseSettings& s, IniDocument& doc) {
    WriteSettingSection(s, doc);
    for (int i = 0; i < ProfilesToWrite(s.Totle); ++i) {
        // Each profile goes to the section named by its ProfileSection entry, so two slots with
        // the same number write into one section.
        WriteProfile(s.Profiles[i], s.ProfileSection[i], doc, false);
    }
}

IniLoadResult ReadSettingSection(MouseSettings& settings, const fs::path& path) {
    IniLoadResult loaded = LoadIniDocument(path);
    // The settings are filled from loaded.document whatever its status. The caller reads the
    // status from the returned result.
    ReadSettingSection(settings, loaded.document);
    return loaded;
}

WriteResult WriteSettingSection(const MouseSettings& settings, const fs::path& path) {
    return EditIniFile(path, [&](IniDocument& doc) { WriteSettingSection(settings, doc); });
}

IniLoadResult ReadProfile(ProfileSettings& profile, int sectionNumber, const fs::path& path, bool single) {
    IniLoadResult loaded = LoadIniDocument(path);
    ReadProfile(profile, sectionNumber, loaded.document, single);
    return loaded;
}

WriteResult WriteProfile(const ProfileSettings& profile, int sectionNumber, const fs::path& path,
                         bool single) {
    // The lambda writes this copy, so what is written is the profile as it was when the call
    // began.
    const ProfileSettings snapshot = profile;
    return EditIniFile(path, [&](IniDocument& doc) { WriteProfile(snapshot, sectionNumber, doc, single); });
}

IniLoadResult LoadSettings(MouseSettings& settings, const fs::path& path) {
    IniLoadResult loaded = LoadIniDocument(path);
    LoadSettings(settings, loaded.document);
    return loaded;
}

WriteResult SaveSettings(const MouseSettings& settings, const fs::path& path) {
    return EditIniFile(path, [&](IniDocument& doc) { SaveSettings(settings, doc); });
}

std::vector<UndecodableButton> UndecodableButtonEntries(const MouseSettings& s, const IniDocument& doc,
                                                        const UndecodedButtons& candidates) {
    std::vector<UndecodableButton> found;
    // Dereferenced without a check, so kProfileFields must contain a "ButtonAssigned" field.
    const FieldInfo& buttons = *FindField(kProfileFields, "ButtonAssigned");
    for (int i = 0; i < ProfilesToRead(s.Totle); ++i) {
        // A slot with no candidate bit is skipped without building its section name.
        if (!candidates[i]) {
            continue;
        }
        const std::u16string section = ProfileSectionName(s.ProfileSection[i], false);
        for (int b = 0; b < buttons.count; ++b) {
            const std::u16string key = FieldKey(buttons, b);
            // A set bit alone is not enough. The stored entry must also give non-empty text from
            // UndecodableStructText.
            if ((candidates[i] >> b & 1) &&
                !UndecodableStructText(doc, section, key, sizeof(ButtonAssignment)).empty()) {
                found.push_back({{i, b},
                                 "profile " + std::to_string(i + 1) + ", button " + std::to_string(b + 1) +
                                     ": \"" + Utf16ToUtf8(key) + "\" in section \"" + Utf16ToUtf8(section) +
                                     "\" does not decode; the button is reset to its default function"});
            }
        }
    }
    return found;
}

std::vector<UndecodableButton> UndecodableButtonEntries(const MouseSettings& s, const IniDocument& doc) {
    UndecodedButtons all;
    // With every bit set, each button of each read slot is checked.
    all.fill(~0u);
    return UndecodableButtonEntries(s, doc, all);
}

FullLoadReport LoadWorkingSettings(SettingsCopies& copies, const fs::path& requested) {
    FullLoadReport report;
    WriteLog("GetAllSetting_in");
    // An empty requested path falls back to the default settings file.
    const fs::path path = requested.empty() ? MouseSettingsPath() : requested;
    WriteLog("GetAllSetting_1");
    SettingsDocument read = ReadSettingsDocument(path);
    report.status = read.status;
    report.readError = std::move(read.readError);
    report.damage = std::move(read.damage);
    report.resetButtons = std::move(read.damagedButtons);
    // A copy is kept only when damage was found, and its outcome is appended as the last damage
    // line.
    if (!report.damage.empty()) {
        const DamagedCopy copy = KeepDamagedCopy(path);
        report.damage.push_back(copy.error.empty()
                                    ? "a copy of the file as read is kept at " + copy.path.string()
                                    : "no copy of the file could be kept: " + copy.error);
    }
    report.document = std::move(read.document);
    WriteLog("GetAllSetting_2");
    // read.settings is dereferenced unchecked, so ReadSettingsDocument must always supply
    // settings.
    copies.working = *read.settings;  // validated by the read
    // Only a file that was missing is written out complete, and only when a path is known. A
    // first-start language, when there is one, replaces lan_id before the write.
    if (read.status == IniReadStatus::Missing && !path.empty()) {
        if (const std::optional<int32_t> language = FirstStartLanguage()) {
            copies.working.lan_id = *language;
        }
        const WriteResult written = SaveSettings(copies.working, path);
        // Success and failure are taken from the result separately, through Ok() and its boolean
        // test.
        report.wroteDefaults = written.Ok();
        report.writeFailed = !written;
        report.writeError = written.Reason();
    }
    return report;
}

FullLoadReport GetAllSetting(SettingsCopies& copies, const fs::path& requested) {
    FullLoadReport report = LoadWorkingSettings(copies, requested);
    WriteLog("GetAllSetting_3");
    WriteLog("GetAllSetting_4");
    // Both copies are equal after the full load, so no edit counts as pending yet.
    copies.applied = copies.working;
    WriteLog("GetAllSetting_5");
    WriteLog("GetAllSetting_6");
    WriteLog("GetAllSetting_end");
    return report;
}

}  // namespace zv
