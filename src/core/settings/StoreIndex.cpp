#include "core/settings/StoreIndex.h"

#include <algorithm>

#include "core/common/Text.h"

namespace zv {

namespace {

std::u16string Number(int n) {
    return AsciiToUtf16(std::to_string(n));
}

}  // namespace

std::vector<int32_t> ReadStoreIndex(const IniDocument& doc, int maxEntries) {
    const int total = std::clamp<int32_t>(doc.GetInt(kStoreIndexSection, u"Total", 0), 0, maxEntries);
    std::vector<int32_t> numbers(static_cast<size_t>(total));
    for (int k = 0; k < total; ++k) {
        numbers[k] = doc.GetInt(kStoreIndexSection, Number(k), k);
    }
    return numbers;
}

void WriteStoreIndex(IniDocument& doc, std::span<const int32_t> numbers) {
    doc.WriteInt(kStoreIndexSection, u"Total", static_cast<int32_t>(numbers.size()));
    for (size_t k = 0; k < numbers.size(); ++k) {
        doc.WriteInt(kStoreIndexSection, Number(static_cast<int>(k)), numbers[k]);
    }
}

void AppendToStoreIndex(IniDocument& doc, int32_t number) {
    const int total = doc.GetInt(kStoreIndexSection, u"Total", 0);
    doc.WriteInt(kStoreIndexSection, Number(total), number);
    doc.WriteInt(kStoreIndexSection, u"Total", total + 1);
}

int32_t StoreIndexAt(const IniDocument& doc, int position) {
    return position < 0 ? -1 : doc.GetInt(kStoreIndexSection, Number(position), -1);
}

std::u16string FirstFreeName(const std::vector<std::u16string>& names, std::u16string_view prefix,
                             int maxEntries) {
    for (int k = 1; k <= maxEntries; ++k) {
        std::u16string candidate = std::u16string(prefix) + u" " + Number(k);
        if (std::find(names.begin(), names.end(), candidate) == names.end()) {
            return candidate;
        }
    }
    return {};
}

std::u16string ImportedEntryName(std::u16string name, const std::vector<std::u16string>& names) {
    for (const std::u16string& existing : names) {
        if (existing == name) {
            name += u"-1";
        }
    }
    return name;
}

}  // namespace zv
