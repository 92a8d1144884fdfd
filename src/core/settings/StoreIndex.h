#pragma once
// What the macro store and the recoil store share: the index in section
// "Setting" ("Total" and the keys "0".."Total-1", each naming the section
// number of one list position) and the naming rules of their entries.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/Text.h"
#include "core/settings/IniFile.h"

namespace zv {

inline constexpr std::u16string_view kStoreIndexSection = u"Setting";

// The entries a store holds, in list order, and what was wrong with its index.
struct StoreIndexRead {
    std::vector<int32_t> numbers;
    // One line per fault found; empty for an intact store. A damaged index is
    // repaired, never trusted to drop entries: see ReadStoreIndex.
    std::vector<std::string> damage;
};

// The section numbers of the listed entries: the index ("Total" and keys
// 0..Total-1, a missing key k reading as k), then every numbered section
// (sectionPrefix + number) the index does not list, in ascending number, so a
// later rewrite of the store never drops one. A missing index, a "Total"
// outside 0..maxEntries, negative or repeated entries count as damage. At most
// maxEntries numbers.
StoreIndexRead ReadStoreIndex(const IniDocument& doc, std::u16string_view sectionPrefix, int maxEntries);

// True when the file holds anything but blanks, line breaks and byte-order
// marks: an empty file is new, not damaged.
bool HasContent(const IniDocument& doc);

// The text of key in a section that holds one whose checksummed structure of
// structSize bytes does not decode; empty when it decodes or is missing.
std::u16string UndecodableStructText(const IniDocument& doc, std::u16string_view section,
                                      std::u16string_view key, size_t structSize);

// For a whole-store rewrite: each listed entry whose stored structure (key
// "Macro") did not decode, and which the caller therefore holds as an empty
// event block, gets its stored text back in the rewritten document, so a
// rewrite never writes zeros over events this app could not read.
template <typename EventBlockT>
void CarryUndecodableEvents(const IniDocument& stored, IniDocument& rewritten, std::u16string_view sectionPrefix,
                            std::span<const int32_t> numbers, std::span<const EventBlockT> held) {
    for (size_t j = 0; j < numbers.size() && j < held.size(); ++j) {
        const std::u16string section = std::u16string(sectionPrefix) + AsciiToUtf16(std::to_string(numbers[j]));
        const std::u16string text = UndecodableStructText(stored, section, u"Macro", sizeof(EventBlockT));
        if (!text.empty() && held[j].events[0].code == 0) {
            rewritten.WriteString(section, u"Macro", text);
        }
    }
}

// Before anything rewrites a damaged store: keeps its bytes beside it as
// "<file>.damaged" (or ".damaged-2", ... when an older, different copy is
// there; nothing is written when an identical copy is). Returns the copy's path,
// or the failure.
struct DamagedCopy {
    std::filesystem::path path;
    std::string error;  // empty on success
};
DamagedCopy KeepDamagedCopy(const std::filesystem::path& file);
// "Total" = numbers.size(), then the keys "0".. in order.
void WriteStoreIndex(IniDocument& doc, std::span<const int32_t> numbers);
// Lists number at the old "Total" and raises "Total" by one. A damaged index
// (see ReadStoreIndex) is written out repaired first, so a new entry never
// lands at a negative position.
void AppendToStoreIndex(IniDocument& doc, std::u16string_view sectionPrefix, int maxEntries, int32_t number);
// The section number listed at position, -1 when none is.
int32_t StoreIndexAt(const IniDocument& doc, int position);

// "prefix k" with the smallest k in 1..maxEntries not among names; empty when
// all are taken.
std::u16string FirstFreeName(const std::vector<std::u16string>& names, std::u16string_view prefix,
                             int maxEntries);
// An imported entry's name: "-1" appended once for each listed entry that
// bears the name so far.
std::u16string ImportedEntryName(std::u16string name, const std::vector<std::u16string>& names);

}  // namespace zv
