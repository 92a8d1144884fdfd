#pragma once
// A table of the settings record's fields by name: the command line prints and
// sets fields through it, and load diagnostics compare records with it.

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/settings/MouseSettings.h"

namespace zv {

enum class FieldKind : uint8_t {
    Int,        // one 32-bit integer (count 1) or an array of them (count > 1)
    Text,       // UTF-16 field(s) of `chars` characters each
    Buttons,    // the eight button entries
};

struct FieldInfo {
    const char* name;     // the field name as in the record
    FieldKind kind;
    size_t offset;        // within MouseSettings (header) or ProfileSettings
    int count;            // array length, 1 for a plain field
    int chars;            // Text: characters per field
    int maxChars;         // Text: characters kept when set or read
    int32_t lo, hi;       // Int: valid range (inclusive)
    bool anyValue;        // Int: every 32-bit value is valid (colours)
    bool isArray() const { return count > 1; }
};

std::span<const FieldInfo> HeaderFields();
std::span<const FieldInfo> ProfileFields();
const FieldInfo* FindField(std::span<const FieldInfo> table, std::string_view name);

inline int32_t* IntAt(void* record, const FieldInfo& f, int index) {
    return reinterpret_cast<int32_t*>(static_cast<char*>(record) + f.offset) + index;
}
inline const int32_t* IntAt(const void* record, const FieldInfo& f, int index) {
    return reinterpret_cast<const int32_t*>(static_cast<const char*>(record) + f.offset) + index;
}
inline char16_t* TextAt(void* record, const FieldInfo& f, int index) {
    return reinterpret_cast<char16_t*>(static_cast<char*>(record) + f.offset) + index * f.chars;
}
inline const char16_t* TextAt(const void* record, const FieldInfo& f, int index) {
    return reinterpret_cast<const char16_t*>(static_cast<const char*>(record) + f.offset) + index * f.chars;
}

}  // namespace zv
