#pragma once
// The rules a single field change must pass beyond the field's own range: the
// ones that depend on the rest of the record (Totle and the slots in use, the
// current and active profile, distinct profile sections). The command line's
// `set` asks here before it writes; a window editing the same fields would too.

#include <string>

#include "core/settings/MouseSettings.h"
#include "core/settings/SettingsFields.h"

namespace zv {

struct FieldChangeVerdict {
    enum class Kind {
        Allowed,
        OutOfRange,  // the value lies outside what the record allows now
        Refused,     // the value is valid but the change would break the record
    };
    Kind kind = Kind::Allowed;
    std::string reason;  // empty when allowed

    bool Allowed() const { return kind == Kind::Allowed; }
};

// slot: the profile slot changed, or -1 for the header. field and index as in
// the field table; number is the new value of an integer field (ignored for
// the others).
FieldChangeVerdict CheckFieldChange(const MouseSettings& settings, int slot, const FieldInfo& field, int index,
                                    int32_t number);

}  // namespace zv
