#include "core/macros/MacroStore.h"

#include <algorithm>
#include <cstring>

#include "core/common/Text.h"
#include "core/settings/DataPaths.h"
#include "core/settings/StoreIndex.h"

namespace zv {

namespace fs = std::filesystem;

namespace {

std::u16string Number(int n) {
    return AsciiToUtf16(std::to_string(n));
}

void ReadMacroSection(const IniDocument& doc, std::u16string_view section, std::u16string& name,
                      EventBlock& block, RepeatPair& repeat) {
    name = doc.GetString(section, u"Name", u"");
    block = EventBlock{};
    doc.GetStruct(section, u"Macro", &block, sizeof block);
    repeat.times = static_cast<uint8_t>(doc.GetInt(section, u"ReaptTimes", 0));
    repeat.type = static_cast<uint8_t>(doc.GetInt(section, u"ReaptType", 0));
}

void WriteMacroSection(IniDocument& doc, std::u16string_view section, std::u16string_view name,
                       const EventBlock& block, RepeatPair repeat) {
    doc.WriteString(section, u"Name", name);
    doc.WriteStruct(section, u"Macro", &block, sizeof block);
    doc.WriteInt(section, u"ReaptTimes", repeat.times);
    doc.WriteInt(section, u"ReaptType", repeat.type);
}

IniDocument LoadStore() {
    return LoadIniDocument(MacroSettingsPath()).document;
}

}  // namespace

void MacroStore::Clear() {
    names.clear();
    damage.clear();
    sectionNumbers.fill(-1);
    std::memset(events.data(), 0, sizeof(EventBlock) * events.size());
    repeats.fill(RepeatPair{});
}

int MacroStore::PositionOfSection(int sectionNumber) const {
    for (int i = 0; i < Count(); ++i) {
        if (sectionNumbers[i] == sectionNumber) {
            return i;
        }
    }
    return -1;
}

std::u16string MacroSectionName(int sectionNumber) {
    return u"MacroProfile" + Number(sectionNumber);
}

void LoadAllMacros(MacroStore& store, const IniDocument& doc) {
    store.names.clear();
    StoreIndexRead index = ReadStoreIndex(doc, kMacroFileSection, kMaxMacros);
    store.damage = std::move(index.damage);
    const int total = static_cast<int>(index.numbers.size());
    std::copy(index.numbers.begin(), index.numbers.end(), store.sectionNumbers.begin());
    for (int k = 0; k < total; ++k) {
        std::u16string name;
        const std::u16string section = MacroSectionName(store.sectionNumbers[k]);
        ReadMacroSection(doc, section, name, store.events[k], store.repeats[k]);
        if (!UndecodableStructText(doc, section, u"Macro", sizeof(EventBlock)).empty()) {
            store.damage.push_back("the events of macro \"" + Utf16ToUtf8(name) + "\" (" + Utf16ToUtf8(section) +
                                   ") do not decode; they are kept as stored");
        }
        store.names.push_back(std::move(name));
    }
}

IniReadStatus LoadAllMacros(MacroStore& store, std::string* readError) {
    const fs::path path = MacroSettingsPath();
    const IniLoadResult loaded = LoadIniDocument(path);
    LoadAllMacros(store, loaded.document);
    if (!store.damage.empty()) {
        const DamagedCopy copy = KeepDamagedCopy(path);
        store.damage.push_back(copy.error.empty() ? "a copy of the file as read is kept at " + copy.path.string()
                                                  : "no copy of the file could be kept: " + copy.error);
    }
    if (readError) {
        *readError = loaded.error;
    }
    return loaded.status;
}

IniDocument MacroStoreDocument(const MacroStore& store) {
    IniDocument doc;
    const int count = std::min(store.Count(), kMaxMacros);
    WriteStoreIndex(doc, std::span(store.sectionNumbers.data(), static_cast<size_t>(count)));
    for (int j = 0; j < count; ++j) {
        WriteMacroSection(doc, MacroSectionName(store.sectionNumbers[j]), store.names[j], store.events[j],
                          store.repeats[j]);
    }
    return doc;
}

WriteResult SaveMacros(const MacroStore& store, int position, const fs::path& file) {
    if (file.empty()) {
        // Written whole over the old file in one replace: the old store stays
        // intact until the new one is complete. Events this app could not
        // decode (and so holds as empty) go back as they were stored.
        return EditIniFile(MacroSettingsPath(), [&](IniDocument& doc) {
            IniDocument rewritten = MacroStoreDocument(store);
            const size_t count = static_cast<size_t>(std::min(store.Count(), kMaxMacros));
            CarryUndecodableEvents(doc, rewritten, kMacroFileSection, std::span(store.sectionNumbers.data(), count),
                                   std::span(store.events.data(), count));
            doc = std::move(rewritten);
        });
    }
    if (position < 0 || position >= store.Count()) {
        return WriteResult::Failed("no macro at that position");
    }
    return EditIniFile(file, [&](IniDocument& doc) {
        WriteMacroSection(doc, kMacroFileSection, store.names[position], store.events[position],
                          store.repeats[position]);
    });
}

std::u16string DefaultMacroName(const MacroStore& store, std::u16string_view prefix) {
    return FirstFreeName(store.names, prefix, kMaxMacros);
}

int FreeSectionNumber(const MacroStore& store) {
    for (int n = 0; n < kMaxMacros; ++n) {
        if (store.PositionOfSection(n) < 0) {
            return n;
        }
    }
    return -1;
}

int SectionNumberAt(int position) {
    return StoreIndexAt(LoadStore(), position);
}

std::u16string MacroName(int sectionNumber) {
    return IniFile(MacroSettingsPath()).GetString(MacroSectionName(sectionNumber), u"Name", u"");
}

std::u16string MacroDisplayName(int sectionNumber, std::u16string_view prefix) {
    if (sectionNumber == -1) {
        return std::u16string(prefix);
    }
    std::u16string name = MacroName(sectionNumber);
    if (name.empty()) {
        name = std::u16string(prefix) + u" " + Number(sectionNumber + 1);
    }
    return name;
}

MacroRecord ReadMacroRecord(int sectionNumber) {
    MacroRecord record;
    record.sectionNumber = sectionNumber;
    ReadMacroSection(LoadStore(), MacroSectionName(sectionNumber), record.name, record.events, record.repeat);
    return record;
}

MacroImportResult ImportMacro(MacroStore& store, const fs::path& file, std::u16string_view defaultPrefix) {
    if (store.Count() >= kMaxMacros) {
        return MacroImportResult::StoreFull;
    }
    const IniLoadResult loaded = LoadIniDocument(file);
    if (loaded.status == IniReadStatus::Missing) {
        return MacroImportResult::FileMissing;
    }
    if (loaded.status == IniReadStatus::Unreadable) {
        return MacroImportResult::FileUnreadable;
    }
    // Importing anything else as an empty nameless macro would only clutter
    // the store with an entry the user never made.
    if (!loaded.document.HasSection(kMacroFileSection)) {
        return MacroImportResult::NotAMacroFile;
    }
    const int n = store.Count();
    store.sectionNumbers[n] = FreeSectionNumber(store);
    std::u16string name = DefaultMacroName(store, defaultPrefix);
    ReadMacroSection(loaded.document, kMacroFileSection, name, store.events[n], store.repeats[n]);
    store.names.push_back(ImportedEntryName(std::move(name), store.names));
    return SaveMacros(store, -1, {}) ? MacroImportResult::Imported : MacroImportResult::StoreNotWritten;
}

WriteResult ExportMacro(const MacroStore& store, int position, const fs::path& file) {
    return SaveMacros(store, position, file);
}

WriteResult DeleteMacro(MacroStore& store, int position) {
    const int count = store.Count();
    if (position < 0 || position >= count) {
        return WriteResult::Failed("no macro at that position");
    }
    for (int i = position; i + 1 < count; ++i) {
        store.sectionNumbers[i] = store.sectionNumbers[i + 1];
        store.events[i] = store.events[i + 1];
        store.repeats[i] = store.repeats[i + 1];
    }
    store.names.erase(store.names.begin() + position);
    store.sectionNumbers[count - 1] = -1;
    store.events[count - 1].events[0] = MacroEvent{};
    store.repeats[count - 1] = RepeatPair{};
    return SaveMacros(store, -1, {});
}

WriteResult SaveEditedMacro(const MacroRecord& macro, bool& registerInIndex) {
    bool clash = false;
    WriteResult written = EditIniFile(MacroSettingsPath(), [&](IniDocument& doc) {
        const std::u16string section = MacroSectionName(macro.sectionNumber);
        if (registerInIndex) {
            if (doc.HasSection(section)) {
                clash = true;  // another writer's macro, or one the index lost: never overwrite it
                return;
            }
            AppendToStoreIndex(doc, kMacroFileSection, kMaxMacros, macro.sectionNumber);
        }
        doc.WriteString(section, u"Name", macro.name);
        doc.WriteInt(section, u"ReaptTimes", macro.repeat.times);
        doc.WriteInt(section, u"ReaptType", macro.repeat.type);
        doc.WriteStruct(section, u"Macro", &macro.events, sizeof macro.events);
    });
    if (clash) {
        return WriteResult::Failed("the store already holds a section " + Utf16ToUtf8(MacroSectionName(macro.sectionNumber)) +
                                   "; reload the macros and try again");
    }
    if (written) {
        registerInIndex = false;
    }
    return written;
}

}  // namespace zv
