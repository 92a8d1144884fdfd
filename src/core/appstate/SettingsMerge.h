#pragma once
// Apply's merge: the window writes back only what its user changed since the
// settings were last loaded or applied, so changes another writer (the command
// line, a second tool) made to the file meanwhile survive.

#include <string>
#include <vector>

#include "core/settings/MouseSettings.h"

namespace zv {

// One entry both sides changed to different values: the user's value stayed.
struct MergeClash {
    int profile = -1;    // profile slot, -1 for a header field
    std::u16string key;  // the entry's key in the file ("DPI_Value3", "Profil_Name")
    // Where the entry lies in its record (the header or the profile).
    size_t offset = 0;
    size_t bytes = 0;
    bool operator==(const MergeClash& other) const { return profile == other.profile && key == other.key; }
    // Whether the entry still differs between the two records.
    bool Differs(const MouseSettings& a, const MouseSettings& b) const;
};

// Merges in place, field by field (each entry of an array, each button entry,
// each header field on its own): an entry of ours that still equals base takes
// theirs; one the user changed stays. Bytes no field covers stay ours. Returns
// the entries the other writer changed as well, to something else: there the
// user's value won over theirs, which the user should hear of.
std::vector<MergeClash> MergeSettings(const MouseSettings& base, const MouseSettings& theirs,
                                      MouseSettings& ours);

// The clashes as one line each: "<profileWord> <slot + 1>: <key>", or the key
// alone for a header field; past maxLines, one last line "(+N)" counts the
// rest, so a message window holds the list.
std::u16string DescribeClashes(const std::vector<MergeClash>& clashes, std::u16string_view profileWord,
                               size_t maxLines = 4);

}  // namespace zv
