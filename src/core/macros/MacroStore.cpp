/*
 * Keeps the macro list in memory in parallel arrays indexed by list position (names, section
 * numbers, event blocks and repeat pairs), and copies entries to and from IniDocument sections.
 * Count() is names.size(), so every slot must be filled before its name is pushed, and erasing
 * shifts all the arrays together. The free functions link the store to the shared verbs: section
 * naming, loading through ListStoredEntries, searching for a free name or number, and SaveEntry,
 * which writes one macro through WriteStoreEntry.
 */
#include "core/macros/MacroStore.h"

#include <algorithm>
#include <cstring>

#include "core/common/Text.h"

namespace zv {

namespace fs = std::filesystem;

namespace {

void ReadMacroSection(const IniDocument& doc, std::u16string_view section, std::u16string& name,
                      EventBlock& block, RepeatPair& repeat) {
    name = doc.GetString(section, u"Name", u"");
    // Zeroed first, so any bytes GetStruct leaves unwritten read as code 0, which ends the block.
    block = EventBlock{};
    doc.GetStruct(section, u"Macro", &block, sizeof block);
    // The key names must match the ones WriteEntry and SaveEntry write. Values are cut to 8 bits,
    // so 256 reads as 0.
    repeat.times = static_cast<uint8_t>(doc.GetInt(section, u"ReaptTimes", 0));
    repeat.type = static_cast<uint8_t>(doc.GetInt(section, u"ReaptType", 0));
}

}  // namespace

void MacroStore::Clear() {
    names.clear();
    damage.clear();
    // -1 marks a slot that no listed macro uses.
    sectionNumbers.fill(-1);
    std::memset(events.data(), 0, sizeof(EventBlock) * events.size());
    repeats.fill(RepeatPair{});
}

int MacroStore::PositionOfSection(int sectionNumber) const {
    // Searches only the listed positions; a stale number in an unused slot beyond Count() is never
    // matched.
    for (int i = 0; i < Count(); ++i) {
        if (sectionNumbers[i] == sectionNumber) {
            return i;
        }
    }
    return -1;
}

int32_t MacroStore::FreeNumber() const {
    return FreeSectionNumber(*this);
}

std::span<const int32_t> MacroStore::Numbers() const {
    // The length is capped at the array size, so the span never runs past the fixed arrays.
    return {sectionNumbers.data(), static_cast<size_t>(std::min(Count(), kMaxMacros))};
}

std::span<const EventBlock> MacroStore::Blocks() const {
    return {events.data(), static_cast<size_t>(std::min(Count(), kMaxMacros))};
}

std::u16string MacroStore::ReadEntry(const IniDocument& doc, std::u16string_view section, int position) {
    std::u16string name;
    ReadMacroSection(doc, section, name, events[position], repeats[position]);
    return name;
}

void MacroStore::WriteEntry(IniDocument& doc, std::u16string_view section, int position) const {
    doc.WriteString(section, u"Name", names[position]);
    doc.WriteStruct(section, u"Macro", &events[position], sizeof(EventBlock));
    doc.WriteInt(section, u"ReaptTimes", repeats[position].times);
    doc.WriteInt(section, u"ReaptType", repeats[position].type);
}

void MacroStore::ListEntry(std::u16string name, int32_t sectionNumber) {
    // Count() is the next free slot. Its number is set before the name is pushed, because the push
    // is what increases Count(). Requires Count() < kMaxMacros.
    sectionNumbers[Count()] = sectionNumber;
    names.push_back(std::move(name));
}

void MacroStore::AppendEntry(MacroRecord macro) {
    const int n = Count();
    // Fills the events and repeat pair of slot n before ListEntry lists it.
    events[n] = macro.events;
    repeats[n] = macro.repeat;
    ListEntry(std::move(macro.name), macro.sectionNumber);
}

void MacroStore::EraseEntry(int position) {
    const int count = Count();
    // Example: with count 3, erasing position 0 moves slots 1 and 2 down to 0 and 1.
    for (int i = position; i + 1 < count; ++i) {
        sectionNumbers[i] = sectionNumbers[i + 1];
        events[i] = events[i + 1];
        repeats[i] = repeats[i + 1];
    }
    names.erase(names.begin() + position);
    sectionNumbers[count - 1] = -1;
    // Only the first event is zeroed. That is enough for the freed block to count as zero events,
    // although its later bytes remain.
    events[count - 1].events[0] = MacroEvent{};
    repeats[count - 1] = RepeatPair{};
}

std::u16string MacroSectionName(int sectionNumber) {
    return StoreSectionName(kMacroStoreKind, sectionNumber);
}

void LoadStore(MacroStore& store, const IniDocument& doc) {
    // The per-entry callback does nothing.
    ListStoredEntries(store, doc, [](int) {});
}

std::u16string DefaultMacroName(const MacroStore& store, std::u16string_view prefix) {
    return FirstFreeName(store.names, prefix, kMaxMacros);
}

int FreeSectionNumber(const MacroStore& store) {
    // Example: with sections 0, 1 and 3 listed, this returns 2.
    for (int n = 0; n < kMaxMacros; ++n) {
        if (store.PositionOfSection(n) < 0) {
            return n;
        }
    }
    return -1;
}

MacroRecord ReadMacroRecord(const fs::path& storeFile, int sectionNumber) {
    MacroRecord record;
    record.sectionNumber = sectionNumber;
    // Reads the file again on every call.
    ReadMacroSection(LoadIniDocument(storeFile).document, MacroSectionName(sectionNumber), record.name,
                     record.events, record.repeat);
    return record;
}

EntrySave SaveEntry(const MacroRecord& macro, const fs::path& storeFile, bool& addToIndex,
                    const SectionSnapshot* baseline) {
    // The lambda writes into the section WriteStoreEntry hands it, and ignores the number
    // argument. A renumbered new macro therefore still lands in the section that was actually
    // chosen.
    return WriteStoreEntry(storeFile, kMacroStoreKind, macro.sectionNumber, addToIndex, baseline,
                           [&](IniDocument& doc, std::u16string_view section, int32_t) {
                               doc.WriteString(section, u"Name", macro.name);
                               doc.WriteInt(section, u"ReaptTimes", macro.repeat.times);
                               doc.WriteInt(section, u"ReaptType", macro.repeat.type);
                               doc.WriteStruct(section, u"Macro", &macro.events, sizeof macro.events);
                           });
}

}  // namespace zv
