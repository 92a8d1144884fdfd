#include "core/appstate/SettingsMerge.h"

#include <cstring>
#include <span>

#include "core/buttons/ButtonAssignment.h"
#include "core/settings/SettingsFields.h"

namespace zv {

namespace {

void MergeRecord(std::span<const FieldInfo> table, const void* base, const void* theirs, void* ours) {
    for (const FieldInfo& f : table) {
        const size_t size = EntryBytes(f);
        for (int i = 0; i < f.count; ++i) {
            const size_t at = f.offset + static_cast<size_t>(i) * size;
            const auto* b = static_cast<const char*>(base) + at;
            char* o = static_cast<char*>(ours) + at;
            if (std::memcmp(b, o, size) == 0) {
                std::memcpy(o, static_cast<const char*>(theirs) + at, size);
            }
        }
    }
}

}  // namespace

void MergeSettings(const MouseSettings& base, const MouseSettings& theirs, MouseSettings& ours) {
    MergeRecord(HeaderFields(FieldOrder::Written), &base, &theirs, &ours);
    for (int slot = 0; slot < kProfileCount; ++slot) {
        MergeRecord(ProfileFields(FieldOrder::Written), &base.Profiles[slot], &theirs.Profiles[slot],
                    &ours.Profiles[slot]);
    }
}

}  // namespace zv
