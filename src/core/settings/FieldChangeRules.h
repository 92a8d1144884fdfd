#pragma once
// The rules a single field change must pass: the field's own (its range from
// the field table; for a button entry its code, step count and number) and the
// ones that depend on the rest of the record (Totle and the slots in use, the
// current and active profile, distinct profile sections). The command line's
// `set` goes through here; a window editing the same fields would too.

#include <string>
#include <string_view>

#include "core/settings/MouseSettings.h"
#include "core/settings/SettingsFields.h"

namespace zv {

struct FieldChangeVerdict {
    enum class Kind {
        Allowed,
        OutOfRange,  // the value lies outside what the field or the record allows now
        Refused,     // the value is valid but the change would break the record
    };
    Kind kind = Kind::Allowed;
    std::string reason;  // empty when allowed

    bool Allowed() const { return kind == Kind::Allowed; }
};

// A new value for one entry of a field; the member of the field's kind counts.
struct FieldValue {
    int32_t number = 0;         // Int
    std::u16string text;        // Text; cut to the field's size when put in
    ButtonAssignment button{};  // Buttons
};

// The field's own rules for value as entry index. written: the value as the
// user wrote it, for the reason; empty names an integer in decimal.
FieldChangeVerdict CheckFieldValue(const FieldInfo& field, int index, const FieldValue& value,
                                   std::string_view written = {});

// slot: the profile slot changed, or -1 for the header. field and index as in
// the field table; number is the new value of an integer field (ignored for
// the others).
FieldChangeVerdict CheckFieldChange(const MouseSettings& settings, int slot, const FieldInfo& field,
                                    int index, int32_t number);

// Why a message from another process carries a value the field it sets does
// not allow (the display switch's Show_OSD, the level change's slot and level);
// empty when its values may be taken. Messages that set no field pass.
std::string RefusedMessageValue(uint32_t message, int64_t wParam, int64_t lParam);

// Both checks, then the value put into entry index of the field when allowed;
// the record is left as it was otherwise.
FieldChangeVerdict ApplyFieldChange(MouseSettings& settings, int slot, const FieldInfo& field, int index,
                                    const FieldValue& value);

}  // namespace zv
