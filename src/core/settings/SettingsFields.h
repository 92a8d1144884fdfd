#pragma once
// Every field of the settings record, declared once: its key as written in the
// profile configuration file, its default, its valid range, its kind and where
// it sits in the record. Each table is in the order its keys are written, which
// decides the file's bytes. Reading and writing the file, reset, validation,
// the command line's load and set, the merge at Apply and the main window's
// sliders all work from these tables; nothing else states a key, a default or a
// range of a settings field. A button entry's own rules (function codes and
// their defaults) belong to the entry, in core/buttons/ButtonAssignment.h.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/settings/MouseSettings.h"

namespace zv {

enum class FieldKind : uint8_t {
    Int,      // one 32-bit integer (count 1) or an array of them (count > 1)
    Text,     // UTF-16 field(s) of `chars` characters each
    Buttons,  // the eight button entries, stored as checksummed structures
};

// The default of entry i of an integer field.
struct FieldDefault {
    int32_t value = 0;      // the default; with `counting`, the default of entry 0
    bool counting = false;  // entry i takes value + i
    // One default per entry. Told apart by the flag, not by testing the
    // pointer: GCC's null-pointer sanitizer makes that test non-constant, and
    // the tables' checks run at compile time.
    bool hasPerEntry = false;
    const int32_t* perEntry = nullptr;

    constexpr FieldDefault() = default;
    constexpr FieldDefault(int32_t v) : value(v) {}  // NOLINT: a plain number is the common default
    constexpr int32_t At(int index) const {
        return hasPerEntry ? perEntry[index] : counting ? value + index : value;
    }
};

constexpr FieldDefault CountingFrom(int32_t first) {
    FieldDefault d(first);
    d.counting = true;
    return d;
}

constexpr FieldDefault PerEntry(const int32_t* values) {
    FieldDefault d;
    d.hasPerEntry = true;
    d.perEntry = values;
    return d;
}

enum FieldFlag : uint16_t {
    kFieldResetUnset = 1 << 0,  // reset marks it unset: -1, an empty text, an unset button entry
    kFieldQuietFix = 1 << 1,    // a value validation replaces does not count as a change
    kFieldBelowTotle = 1 << 2,  // valid only below the record's Totle (Current, Active)
    kFieldPerSlot = 1 << 3,     // one entry per profile slot in use; the rest are neither read nor written
    kFieldWithNext = 1 << 4,    // written entry by entry together with the next field
};

struct FieldInfo {
    const char* name;  // as in the record; the command line's name for it
    const char* key;   // as written; the entries of an array append their index
    FieldKind kind;
    size_t offset;                      // within MouseSettings (header) or ProfileSettings
    int count = 1;                      // entries; 1 for a plain field
    int chars = 0;                      // Text: characters per entry, the terminating zero included
    int32_t lo = 0, hi = 0;             // Int: valid range (inclusive)
    bool anyValue = false;              // Int: every 32-bit value is valid (colours)
    FieldDefault missing;               // Int: taken when the file has no key
    FieldDefault invalid;               // Int: put over a value outside lo..hi
    const int32_t* restored = nullptr;  // Int: put in by restore-defaults; null: kept
    uint16_t flags = 0;

    constexpr bool isArray() const { return count > 1; }
    constexpr bool Has(uint16_t flag) const { return (flags & flag) != 0; }
    constexpr bool InRange(int32_t v) const { return anyValue || (v >= lo && v <= hi); }
    // v held within the range, for guards that index a table by the value.
    constexpr int32_t Clamp(int32_t v) const { return anyValue ? v : std::clamp(v, lo, hi); }

    constexpr FieldInfo Key(const char* written) const {
        FieldInfo f = *this;
        f.key = written;
        return f;
    }
    constexpr FieldInfo Flags(uint16_t set) const {
        FieldInfo f = *this;
        f.flags = static_cast<uint16_t>(f.flags | set);
        return f;
    }
    constexpr FieldInfo ReplacedBy(FieldDefault d) const {
        FieldInfo f = *this;
        f.invalid = d;
        return f;
    }
    constexpr FieldInfo Restores(const int32_t* values) const {
        FieldInfo f = *this;
        f.restored = values;
        return f;
    }
};

// Field builders; the key is the field's name unless Key() says otherwise.
constexpr FieldInfo Field(const char* name, size_t offset, FieldKind kind, int count) {
    return FieldInfo{.name = name,
                     .key = name,
                     .kind = kind,
                     .offset = offset,
                     .count = count,
                     .missing = {},
                     .invalid = {}};
}
constexpr FieldInfo IntField(const char* name, size_t offset, int32_t lo, int32_t hi, FieldDefault def,
                             int count = 1) {
    FieldInfo f = Field(name, offset, FieldKind::Int, count);
    f.lo = lo;
    f.hi = hi;
    f.missing = f.invalid = def;
    return f;
}
constexpr FieldInfo ColourField(const char* name, size_t offset, int count, FieldDefault whenMissing) {
    FieldInfo f = Field(name, offset, FieldKind::Int, count);
    f.anyValue = true;
    f.missing = f.invalid = whenMissing;
    return f;
}
constexpr FieldInfo TextField(const char* name, size_t offset, int count, int chars) {
    FieldInfo f = Field(name, offset, FieldKind::Text, count);
    f.chars = chars;
    return f;
}
constexpr FieldInfo ButtonsField(const char* name, size_t offset, int count) {
    return Field(name, offset, FieldKind::Buttons, count);
}

#define ZV_FIELD(record, member) #member, offsetof(record, member)

// Colour values: red in bits 0-7, green 8-15, blue 16-23.
inline constexpr int32_t kLevelColours[kLevelCount] = {0x0000FF, 0xFF0000, 0x00FF00, 0xFF00FF,
                                                       0x00FFFF, 0xFFFF00, 0xFFFFFF};
inline constexpr int32_t kCycleColours[kLevelCount] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF,
                                                       0xFFFF00, 0xFF00FF, 0xFFFFFF};

// Section "Setting".
inline constexpr FieldInfo kHeaderFields[] = {
    IntField(ZV_FIELD(MouseSettings, Totle), 1, kProfileCount, 6).ReplacedBy(1).Flags(kFieldQuietFix),
    IntField(ZV_FIELD(MouseSettings, Current), 0, kProfileCount - 1, 0).Flags(kFieldBelowTotle),
    IntField(ZV_FIELD(MouseSettings, Active), 0, kProfileCount - 1, 0)
        .Flags(kFieldBelowTotle | kFieldResetUnset),
    IntField(ZV_FIELD(MouseSettings, Show_TrayIcon), 0, 1, 1).Flags(kFieldResetUnset),
    IntField(ZV_FIELD(MouseSettings, Show_OSD), 0, 1, 1).Flags(kFieldResetUnset),
    IntField(ZV_FIELD(MouseSettings, lan_id), 0, 1, 0).Flags(kFieldResetUnset | kFieldQuietFix),
    TextField(ZV_FIELD(MouseSettings, BGFilesPath), 1, kPathChars).Flags(kFieldResetUnset),
    // Keys "0", "1", ...: slot i names its section "Profile%dSetting" with entry i.
    IntField(ZV_FIELD(MouseSettings, ProfileSection), 0, kProfileCount - 1, CountingFrom(0), kProfileCount)
        .Key("")
        .Flags(kFieldPerSlot),
};

// Sections "Profile%dSetting" and "ProfileSetting".
inline constexpr FieldInfo kProfileFields[] = {
    IntField(ZV_FIELD(ProfileSettings, GroupID), 0, 20, 0).Flags(kFieldResetUnset),
    IntField(ZV_FIELD(ProfileSettings, DPI_Cur), 0, 6, 3).Flags(kFieldResetUnset),
    IntField(ZV_FIELD(ProfileSettings, DPI_Value), 0, 7, CountingFrom(1), kLevelCount)
        .Flags(kFieldResetUnset | kFieldWithNext),
    ColourField(ZV_FIELD(ProfileSettings, DPI_Color), kLevelCount, PerEntry(kLevelColours))
        .Restores(kLevelColours),
    IntField(ZV_FIELD(ProfileSettings, POLLRATE_VALUE), 0, 3, 2).Flags(kFieldResetUnset),
    IntField(ZV_FIELD(ProfileSettings, Enable_light), 0, 1, 1).Flags(kFieldResetUnset),
    IntField(ZV_FIELD(ProfileSettings, Cycle_enable), 0, 1, 0),
    IntField(ZV_FIELD(ProfileSettings, light_type), 0, 6, 0).Flags(kFieldResetUnset),
    IntField(ZV_FIELD(ProfileSettings, light_bright), 0, 5, 5).Flags(kFieldResetUnset),
    IntField(ZV_FIELD(ProfileSettings, light_speed), 1, 5, 3).Flags(kFieldResetUnset),
    IntField(ZV_FIELD(ProfileSettings, light_bright_colorID), 0, 6, 0),
    IntField(ZV_FIELD(ProfileSettings, lift_height), 0, 3, 0).Flags(kFieldResetUnset),
    IntField(ZV_FIELD(ProfileSettings, GamingMode), 0, 1, 0),
    // A file without the keys gives red everywhere; restore-defaults the cycle's colours.
    ColourField(ZV_FIELD(ProfileSettings, light_Color), kLevelCount, 0x0000FF).Restores(kCycleColours),
    ColourField(ZV_FIELD(ProfileSettings, light_Cycle), kLevelCount, PerEntry(kCycleColours))
        .Restores(kCycleColours),
    IntField(ZV_FIELD(ProfileSettings, DBClick_Speed), 1, 10, 4).Flags(kFieldResetUnset),
    IntField(ZV_FIELD(ProfileSettings, Scroll_Speed), 1, 10, 3).Flags(kFieldResetUnset),
    IntField(ZV_FIELD(ProfileSettings, scroll_page), 0, 1, 0).Flags(kFieldResetUnset),
    IntField(ZV_FIELD(ProfileSettings, Mouse_Speed), 1, 10, 5).Flags(kFieldResetUnset),
    IntField(ZV_FIELD(ProfileSettings, mouse_enhance), 0, 1, 0).Flags(kFieldResetUnset),
    TextField(ZV_FIELD(ProfileSettings, Profil_Name), 1, kNameChars).Flags(kFieldResetUnset),
    TextField(ZV_FIELD(ProfileSettings, SYNCFilesPath), 1, kPathChars).Flags(kFieldResetUnset),
    TextField(ZV_FIELD(ProfileSettings, ExePath), kCarriedPaths, kPathChars)
        .Flags(kFieldResetUnset | kFieldWithNext),
    TextField(ZV_FIELD(ProfileSettings, ExeName), kCarriedPaths, kPathChars)
        .Flags(kFieldResetUnset | kFieldWithNext),
    ButtonsField(ZV_FIELD(ProfileSettings, ButtonAssigned), kButtonCount).Flags(kFieldResetUnset),
};

#undef ZV_FIELD

// Written order is the tables' own; record order follows the members, for
// what is shown to people (the command line's JSON and field list, reports).
enum class FieldOrder { Written, InRecord };

std::span<const FieldInfo> HeaderFields(FieldOrder order);
std::span<const FieldInfo> ProfileFields(FieldOrder order);

constexpr const FieldInfo* FindField(std::span<const FieldInfo> table, std::string_view name) {
    for (const FieldInfo& f : table) {
        if (name == f.name) {
            return &f;
        }
    }
    return nullptr;
}

// A field of kProfileFields by name; a name that is not there does not compile
// where the call is a constant expression.
constexpr const FieldInfo& ProfileField(std::string_view name) {
    return *FindField(kProfileFields, name);
}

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
inline ButtonAssignment* ButtonAt(void* record, const FieldInfo& f, int index) {
    return reinterpret_cast<ButtonAssignment*>(static_cast<char*>(record) + f.offset) + index;
}
inline const ButtonAssignment* ButtonAt(const void* record, const FieldInfo& f, int index) {
    return reinterpret_cast<const ButtonAssignment*>(static_cast<const char*>(record) + f.offset) + index;
}

// The key entry index is written under: an array's entries append their
// index in decimal ("DPI_Value3"; "3" for a section number).
std::u16string FieldKey(const FieldInfo& f, int index);

// The text of entry index up to its terminating zero.
std::u16string_view TextOf(const void* record, const FieldInfo& f, int index);

// Bytes of one entry, for comparing and copying entries whole.
constexpr size_t EntryBytes(const FieldInfo& f) {
    switch (f.kind) {
        case FieldKind::Int:
            return sizeof(int32_t);
        case FieldKind::Text:
            return static_cast<size_t>(f.chars) * sizeof(char16_t);
        case FieldKind::Buttons:
            return sizeof(ButtonAssignment);
    }
    return 0;
}

}  // namespace zv
