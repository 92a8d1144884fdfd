#include "core/recoil/RecoilStore.h"

#include <algorithm>
#include <cstring>

#include "core/common/Text.h"
#include "core/settings/DataPaths.h"
#include "core/settings/Log.h"
#include "core/settings/StoreIndex.h"

namespace zv {

namespace fs = std::filesystem;

namespace {

std::u16string Number(int n) {
    return AsciiToUtf16(std::to_string(n));
}

}  // namespace

void RecoilTable::Clear() {
    names.clear();
    damage.clear();
    ids.fill(-1);
    std::memset(steps.data(), 0, sizeof(RecoilSteps) * steps.size());
    selection = -1;
}

int RecoilTable::PositionOfId(int id) const {
    for (int i = 0; i < Count(); ++i) {
        if (ids[i] == id) {
            return i;
        }
    }
    return -1;
}

std::u16string RecoilSectionName(int id) {
    return u"BulletProfile" + Number(id);
}

WriteResult CreateRecoilPresets() {
    return EditIniFile(BulletSettingsPath(), [](IniDocument& doc) {
        for (int i = 0; i < kPresetCount; ++i) {
            AppendToStoreIndex(doc, kRecoilFileSection, kMaxRecoilProfiles, i);
            const std::u16string section = RecoilSectionName(i);
            doc.WriteString(section, u"Name", AsciiToUtf16(kRecoilPresets[i].name));
            doc.WriteInt(section, u"BulletNum", 1);
            const RecoilSteps steps = PresetSteps(i);
            doc.WriteStruct(section, u"Macro", &steps, sizeof steps);
        }
    });
}

void GetBulletSetting(RecoilTable& table, const IniDocument& doc) {
    WriteLog("GetBulletSetting_in");
    table.names.clear();
    const int stored = doc.GetInt(kStoreIndexSection, u"Total", 0);
    StoreIndexRead index = ReadStoreIndex(doc, kRecoilFileSection, kMaxRecoilProfiles);
    table.damage = std::move(index.damage);
    const int total = static_cast<int>(index.numbers.size());
    std::copy(index.numbers.begin(), index.numbers.end(), table.ids.begin());
    WriteLog("GetBulletSetting_1");
    WriteLog("GetBulletSetting_2");
    WriteLog("nTotal : " + std::to_string(stored));
    for (int i = 0; i < total; ++i) {
        WriteLog("nTotal : " + std::to_string(stored) + ", i = " + std::to_string(i));
        const std::u16string section = RecoilSectionName(table.ids[i]);
        table.names.push_back(doc.GetString(section, u"Name", u""));
        table.steps[i] = RecoilSteps{};
        doc.GetStruct(section, u"Macro", &table.steps[i], sizeof(RecoilSteps));
        if (!UndecodableStructText(doc, section, u"Macro", sizeof(RecoilSteps)).empty()) {
            table.damage.push_back("the steps of recoil sequence \"" + Utf16ToUtf8(table.names.back()) + "\" (" +
                                   Utf16ToUtf8(section) + ") do not decode; they are kept as stored");
        }
        WriteLog("end");
    }
    WriteLog("GetBulletSetting_end");
}

IniReadStatus GetBulletSetting(RecoilTable& table, std::string* readError) {
    const fs::path path = BulletSettingsPath();
    const IniLoadResult loaded = LoadIniDocument(path);
    GetBulletSetting(table, loaded.document);
    if (!table.damage.empty()) {
        const DamagedCopy copy = KeepDamagedCopy(path);
        table.damage.push_back(copy.error.empty() ? "a copy of the file as read is kept at " + copy.path.string()
                                                  : "no copy of the file could be kept: " + copy.error);
    }
    if (readError) {
        *readError = loaded.error;
    }
    return loaded.status;
}

std::u16string ReadRecoilProfile(RecoilTable& table, int position, const fs::path& path) {
    if (position < 0 || position >= kMaxRecoilProfiles) {
        return {};
    }
    const bool fromStore = path.empty();
    const IniDocument doc = LoadIniDocument(fromStore ? BulletSettingsPath() : path).document;
    const std::u16string section =
        fromStore ? RecoilSectionName(table.ids[position]) : std::u16string(kRecoilFileSection);
    table.steps[position] = RecoilSteps{};
    doc.GetStruct(section, u"Macro", &table.steps[position], sizeof(RecoilSteps));
    return doc.GetString(section, u"Name", u"");
}

namespace {

void WriteRecoilSection(IniDocument& doc, std::u16string_view section, const RecoilTable& table, int m) {
    doc.WriteString(section, u"Name", table.names[m]);
    doc.WriteStruct(section, u"Macro", &table.steps[m], sizeof(RecoilSteps));
    doc.WriteInt(section, u"BulletNum", -1);
}

}  // namespace

IniDocument RecoilStoreDocument(const RecoilTable& table) {
    IniDocument doc;
    const int count = std::min(table.Count(), kMaxRecoilProfiles);
    WriteStoreIndex(doc, std::span(table.ids.data(), static_cast<size_t>(count)));
    for (int m = 0; m < count; ++m) {
        WriteRecoilSection(doc, RecoilSectionName(table.ids[m]), table, m);
    }
    return doc;
}

WriteResult WriteRecoilStore(const RecoilTable& table, int position, const fs::path& path) {
    if (path.empty()) {
        // One replace of the whole file: the old store stays until the new one
        // is complete.
        // Steps this app could not decode (held as empty) go back as stored.
        return EditIniFile(BulletSettingsPath(), [&](IniDocument& doc) {
            IniDocument rewritten = RecoilStoreDocument(table);
            const size_t count = static_cast<size_t>(std::min(table.Count(), kMaxRecoilProfiles));
            CarryUndecodableEvents(doc, rewritten, kRecoilFileSection, std::span(table.ids.data(), count),
                                   std::span(table.steps.data(), count));
            doc = std::move(rewritten);
        });
    }
    if (position < 0 || position >= table.Count()) {
        return WriteResult::Failed("no recoil sequence at that position");
    }
    return EditIniFile(path,
                       [&](IniDocument& doc) { WriteRecoilSection(doc, kRecoilFileSection, table, position); });
}

RecoilImportResult ImportRecoilProfile(RecoilTable& table, const fs::path& path, std::u16string_view prefix) {
    const int count = table.Count();
    if (count + 1 > kMaxRecoilProfiles) {
        return RecoilImportResult::StoreFull;
    }
    bool hasSection = false;
    if (!path.empty()) {
        const IniLoadResult loaded = LoadIniDocument(path);
        const IniReadStatus status = loaded.status;
        hasSection = loaded.document.HasSection(kRecoilFileSection);
        if (status == IniReadStatus::Missing) {
            return RecoilImportResult::FileMissing;
        }
        if (status == IniReadStatus::Unreadable) {
            return RecoilImportResult::FileUnreadable;
        }
        if (!hasSection) {
            return RecoilImportResult::NotARecoilFile;
        }
    }
    table.ids[count] = FreeRecoilId(table);
    table.steps[count] = RecoilSteps{};
    std::u16string name = DefaultRecoilName(table, prefix);
    if (!path.empty()) {
        // A stored empty name stays empty.
        name = ImportedEntryName(ReadRecoilProfile(table, count, path), table.names);
    }
    table.names.push_back(std::move(name));
    return WriteRecoilStore(table, -1, {}) ? RecoilImportResult::Imported
                                           : RecoilImportResult::StoreNotWritten;
}

WriteResult ExportRecoilProfile(const RecoilTable& table, int position, const fs::path& path) {
    return WriteRecoilStore(table, position, path);
}

RecoilDeleteResult DeleteRecoilProfile(RecoilTable& table, int position, bool usedByButton,
                                       std::string* error) {
    const int count = table.Count();
    if (position < 0 || position >= count) {
        return RecoilDeleteResult::NoSuchPosition;
    }
    if (position < kPresetCount) {
        return RecoilDeleteResult::Preset;
    }
    if (usedByButton) {
        return RecoilDeleteResult::InUse;
    }
    for (int i = position; i + 1 < count; ++i) {
        table.ids[i] = table.ids[i + 1];
        table.steps[i] = table.steps[i + 1];
    }
    table.ids[count - 1] = -1;
    table.steps[count - 1] = RecoilSteps{};
    table.names.erase(table.names.begin() + position);
    table.selection = -1;
    const WriteResult written = WriteRecoilStore(table, -1, {});
    if (!written && error) {
        *error = written.Reason();
    }
    return written ? RecoilDeleteResult::Deleted : RecoilDeleteResult::StoreNotWritten;
}

int FreeRecoilId(const RecoilTable& table) {
    for (int candidate = 0; candidate < kMaxRecoilProfiles; ++candidate) {
        if (table.PositionOfId(candidate) < 0) {
            return candidate;
        }
    }
    return kMaxRecoilProfiles;
}

std::u16string DefaultRecoilName(const RecoilTable& table, std::u16string_view prefix) {
    return FirstFreeName(table.names, prefix, kMaxRecoilProfiles);
}

int RecoilIdAt(int position) {
    return StoreIndexAt(LoadIniDocument(BulletSettingsPath()).document, position);
}

std::u16string RecoilDisplayName(int id, std::u16string_view prefix) {
    if (id == -1) {
        return std::u16string(prefix);
    }
    std::u16string name = IniFile(BulletSettingsPath()).GetString(RecoilSectionName(id), u"Name", u"");
    if (name.empty()) {
        name = std::u16string(prefix) + u" " + Number(id + 1);
    }
    return name;
}

RecoilProfile ReadRecoilRecord(int id) {
    const IniDocument doc = LoadIniDocument(BulletSettingsPath()).document;
    const std::u16string section = RecoilSectionName(id);
    RecoilProfile p;
    p.id = id;
    p.name = doc.GetString(section, u"Name", u"");
    p.shotCount = doc.GetInt(section, u"BulletNum", 1);
    p.repeatTimes = doc.GetInt(section, u"ReaptTimes", 0);
    p.repeatType = doc.GetInt(section, u"ReaptType", 0);
    doc.GetStruct(section, u"Macro", &p.steps, sizeof p.steps);
    return p;
}

WriteResult SaveEditedRecoil(const RecoilProfile& profile, bool& appendToIndex) {
    bool clash = false;
    WriteResult written = EditIniFile(BulletSettingsPath(), [&](IniDocument& doc) {
        const std::u16string section = RecoilSectionName(profile.id);
        if (appendToIndex) {
            if (doc.HasSection(section)) {
                clash = true;  // never overwrite a sequence the table did not know of
                return;
            }
            AppendToStoreIndex(doc, kRecoilFileSection, kMaxRecoilProfiles, profile.id);
        }
        doc.WriteString(section, u"Name", profile.name);
        doc.WriteInt(section, u"ReaptTimes", 0);
        doc.WriteInt(section, u"ReaptType", profile.repeatType);
        doc.WriteInt(section, u"BulletNum", profile.shotCount);
        doc.WriteStruct(section, u"Macro", &profile.steps, sizeof profile.steps);
    });
    if (clash) {
        return WriteResult::Failed("the store already holds a section " + Utf16ToUtf8(RecoilSectionName(profile.id)) +
                                   "; reload the recoil sequences and try again");
    }
    if (written) {
        appendToIndex = false;
    }
    return written;
}

WriteResult SaveSelectedRecoil(int id, int shotCount, const RecoilSteps& steps) {
    return EditIniFile(BulletSettingsPath(), [&](IniDocument& doc) {
        const std::u16string section = RecoilSectionName(id);
        doc.WriteInt(section, u"BulletNum", shotCount);
        doc.WriteStruct(section, u"Macro", &steps, sizeof steps);
    });
}

int LoadRecoilIntoButton(ButtonAssignment& entry, const IniDocument& store) {
    if (entry.sourceIndex == -1) {
        return entry.stepCount;
    }
    std::memset(entry.steps, 0, sizeof entry.steps);
    entry.stepCount = 0;
    store.GetStruct(RecoilSectionName(entry.sourceIndex), u"Macro", entry.steps, sizeof entry.steps);
    entry.stepCount = static_cast<uint8_t>(CountEvents(entry.steps));
    return entry.stepCount;
}

int LoadRecoilIntoButton(ButtonAssignment& entry) {
    return LoadRecoilIntoButton(entry, LoadIniDocument(BulletSettingsPath()).document);
}

}  // namespace zv
