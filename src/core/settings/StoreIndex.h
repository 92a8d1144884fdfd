#pragma once
// What the macro store and the recoil store share: the index in section
// "Setting" ("Total" and the keys "0".."Total-1", each naming the section
// number of one list position) and the naming rules of their entries.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/IniFile.h"

namespace zv {

inline constexpr std::u16string_view kStoreIndexSection = u"Setting";

// The section numbers of the listed entries. "Total" is held to
// 0..maxEntries (a hand-edited file may say more, or less than zero); a
// missing position key k reads as k.
std::vector<int32_t> ReadStoreIndex(const IniDocument& doc, int maxEntries);
// "Total" = numbers.size(), then the keys "0".. in order.
void WriteStoreIndex(IniDocument& doc, std::span<const int32_t> numbers);
// Lists number at the old "Total" and raises "Total" by one.
void AppendToStoreIndex(IniDocument& doc, int32_t number);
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
