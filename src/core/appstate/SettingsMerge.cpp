/*
 * Performs a three-way merge of the settings, one byte range per field entry, driven by the header
 * and profile field tables in written order. Each clash records its profile, key, offset and size,
 * so Differs can later test whether it still holds. DescribeClashes turns the list into short text
 * for a message.
 */
#include "core/appstate/SettingsMerge.h"

#include <cstring>
#include <span>

#include "core/buttons/ButtonAssignment.h"
#include "core/common/Text.h"
#include "core/settings/SettingsFields.h"

namespace zv {

namespace {

// For each entry: if ours still equals base, it takes theirs. Otherwise a clash is recorded only
// if theirs changed from base to something other than ours. Example: base 800, ours 1600, theirs
// 3200 keeps 1600 and records a clash; theirs 1600 keeps 1600 with none.
void MergeRecord(std::span<const FieldInfo> table, int profile, const void* base, const void* theirs,
                 void* ours, std::vector<MergeClash>& clashes) {
    for (const FieldInfo& f : table) {
        const size_t size = EntryBytes(f);
        for (int i = 0; i < f.count; ++i) {
            const size_t at = f.offset + static_cast<size_t>(i) * size;
            const auto* b = static_cast<const char*>(base) + at;
            const auto* t = static_cast<const char*>(theirs) + at;
            char* o = static_cast<char*>(ours) + at;
            if (std::memcmp(b, o, size) == 0) {
                std::memcpy(o, t, size);
            } else if (std::memcmp(b, t, size) != 0 && std::memcmp(o, t, size) != 0) {
                clashes.push_back({profile, FieldKey(f, i), at, size});
            }
        }
    }
}

}  // namespace

bool MergeClash::Differs(const MouseSettings& a, const MouseSettings& b) const {
    // The offset is relative to the record MergeSettings passed: the whole MouseSettings for a
    // header field (profile -1), otherwise that slot's profile record.
    const void* ra = profile < 0 ? static_cast<const void*>(&a) : &a.Profiles[profile];
    const void* rb = profile < 0 ? static_cast<const void*>(&b) : &b.Profiles[profile];
    return std::memcmp(static_cast<const char*>(ra) + offset, static_cast<const char*>(rb) + offset, bytes) !=
           0;
}

std::vector<MergeClash> MergeSettings(const MouseSettings& base, const MouseSettings& theirs,
                                      MouseSettings& ours) {
    std::vector<MergeClash> clashes;
    // The header is merged first as profile -1, then each slot separately, so clash offsets are
    // relative to each record.
    MergeRecord(HeaderFields(FieldOrder::Written), -1, &base, &theirs, &ours, clashes);
    for (int slot = 0; slot < kProfileCount; ++slot) {
        MergeRecord(ProfileFields(FieldOrder::Written), slot, &base.Profiles[slot], &theirs.Profiles[slot],
                    &ours.Profiles[slot], clashes);
    }
    return clashes;
}

std::u16string DescribeClashes(const std::vector<MergeClash>& clashes, std::u16string_view profileWord,
                               size_t maxLines) {
    std::u16string text;
    for (size_t i = 0; i < clashes.size(); ++i) {
        const MergeClash& c = clashes[i];
        if (!text.empty()) {
            text += u'\n';
        }
        // Example with maxLines 4: six clashes give four key lines and "(+2)"; five give four
        // lines and "(+1)"; exactly four give no count line.
        if (i == maxLines && clashes.size() > maxLines) {
            text += u"(+" + AsciiToUtf16(std::to_string(clashes.size() - maxLines)) + u")";
            break;
        }
        if (c.profile >= 0) {
            text += std::u16string(profileWord) + u' ' + AsciiToUtf16(std::to_string(c.profile + 1)) + u": ";
        }
        text += c.key;
    }
    return text;
}

}  // namespace zv
