#include "core/settings/SettingsFields.h"

#include <string>

#include "core/common/Text.h"

namespace zv {

namespace {

// The runs written entry by entry must end inside the table and hold entries
// of the same count, or the writer would interleave past an array's end.
constexpr bool RunsAreWellFormed(std::span<const FieldInfo> table) {
    for (size_t i = 0; i < table.size(); ++i) {
        if (table[i].Has(kFieldWithNext) && (i + 1 == table.size() || table[i + 1].count != table[i].count)) {
            return false;
        }
    }
    return true;
}
static_assert(RunsAreWellFormed(kHeaderFields));
static_assert(RunsAreWellFormed(kProfileFields));

// A default outside its own range would be replaced at the first validation,
// so the file's default and validation's would disagree.
constexpr bool DefaultsAreInRange(std::span<const FieldInfo> table) {
    for (const FieldInfo& f : table) {
        for (int i = 0; f.kind == FieldKind::Int && i < f.count; ++i) {
            if (!f.InRange(f.missing.At(i)) || !f.InRange(f.invalid.At(i))) {
                return false;
            }
        }
    }
    return true;
}
static_assert(DefaultsAreInRange(kHeaderFields));
static_assert(DefaultsAreInRange(kProfileFields));

template <size_t N>
constexpr std::array<FieldInfo, N> InRecordOrder(const FieldInfo (&table)[N]) {
    std::array<FieldInfo, N> sorted = std::to_array(table);
    std::sort(sorted.begin(), sorted.end(),
              [](const FieldInfo& a, const FieldInfo& b) { return a.offset < b.offset; });
    return sorted;
}

constexpr auto kHeaderInRecordOrder = InRecordOrder(kHeaderFields);
constexpr auto kProfileInRecordOrder = InRecordOrder(kProfileFields);

// Every byte of a record belongs to exactly one field: a member left out of a
// table, or one declared twice, fails here.
template <size_t N>
constexpr bool CoversRecord(const std::array<FieldInfo, N>& sorted, size_t offset, size_t end) {
    for (const FieldInfo& f : sorted) {
        if (f.offset != offset) {
            return false;
        }
        offset += static_cast<size_t>(f.count) * EntryBytes(f);
    }
    return offset == end;
}
static_assert(CoversRecord(kHeaderInRecordOrder, 0, offsetof(MouseSettings, Profiles)));
static_assert(CoversRecord(kProfileInRecordOrder, 0, sizeof(ProfileSettings)));

}  // namespace

std::span<const FieldInfo> HeaderFields(FieldOrder order) {
    return order == FieldOrder::Written ? std::span<const FieldInfo>(kHeaderFields)
                                        : std::span<const FieldInfo>(kHeaderInRecordOrder);
}

std::span<const FieldInfo> ProfileFields(FieldOrder order) {
    return order == FieldOrder::Written ? std::span<const FieldInfo>(kProfileFields)
                                        : std::span<const FieldInfo>(kProfileInRecordOrder);
}

std::u16string FieldKey(const FieldInfo& f, int index) {
    std::string key = f.key;
    if (f.isArray()) {
        key += std::to_string(index);
    }
    return AsciiToUtf16(key);
}

std::u16string_view TextOf(const void* record, const FieldInfo& f, int index) {
    const char16_t* text = TextAt(record, f, index);
    size_t n = 0;
    while (n < static_cast<size_t>(f.chars) && text[n] != 0) {
        ++n;
    }
    return std::u16string_view(text, n);
}

}  // namespace zv
