/*
 * Reads and edits the program links kept in each profile's ExePath/ExeName entries. ProgramLinks
 * flattens the profiles in use into a list that MatchProgram searches, by path first and by file
 * name second. ParseProgramRef turns a command-line word into a ProgramRef, which LinkProgram
 * writes into a profile's first empty entry and UnlinkProgram clears. Only slots below the clamped
 * Totle are read when matching and when looking for duplicates.
 */
#include "core/helper/ProgramProfiles.h"

#include <algorithm>
#include <filesystem>

#include "core/common/Text.h"

namespace zv::helper {

namespace {

// The longest text LinkProgram accepts for a path or a name.
constexpr size_t kMaxChars = kPathChars - 1;

// Clamped so a stored count that is negative or too large cannot index outside Profiles; Totle -1
// gives 0 slots.
int SlotsInUse(const MouseSettings& settings) {
    return std::clamp(settings.Totle, 0, kProfileCount);
}

// A target with a path matches only an equal path. A name-only target matches only entries with no
// path, so it never collides with a path link that shares its file name.
bool NamesProgram(const ProfileSettings& profile, int entry, const ProgramRef& target) {
    const std::u16string_view path = FieldText(profile.ExePath[entry]);
    const std::u16string_view name = FieldText(profile.ExeName[entry]);
    if (!target.path.empty()) {
        return path == target.path;
    }
    return path.empty() && name == target.name;
}

}  // namespace

std::vector<ProgramLink> ProgramLinks(const MouseSettings& settings) {
    std::vector<ProgramLink> links;
    for (int slot = 0; slot < SlotsInUse(settings); ++slot) {
        const ProfileSettings& profile = settings.Profiles[slot];
        for (int entry = 0; entry < kCarriedPaths; ++entry) {
            ProgramLink link{slot, entry, std::u16string(FieldText(profile.ExePath[entry])),
                             std::u16string(FieldText(profile.ExeName[entry]))};
            if (!link.path.empty() || !link.name.empty()) {
                links.push_back(std::move(link));
            }
        }
    }
    return links;
}

std::u16string_view ProgramFileName(std::u16string_view path) {
    // For "/usr/bin/game" this gives "game"; for "/usr/bin/" it gives "".
    const size_t slash = path.rfind(u'/');
    return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

std::optional<ProgramLink> MatchProgram(const std::vector<ProgramLink>& links, std::u16string_view exePath) {
    if (exePath.empty()) {
        return std::nullopt;
    }
    // All path matches are tried before any name match, so a path link in a later slot wins over a
    // name link in an earlier one.
    for (const ProgramLink& link : links) {
        if (!link.path.empty() && link.path == exePath) {
            return link;
        }
    }
    const std::u16string_view name = ProgramFileName(exePath);
    // An empty name would otherwise match a link stored with a path but no name.
    if (name.empty()) {
        return std::nullopt;
    }
    for (const ProgramLink& link : links) {
        if (link.name == name) {
            return link;
        }
    }
    return std::nullopt;
}

std::optional<ProgramRef> ParseProgramRef(std::u16string_view program, std::u16string_view workingFolder) {
    if (program.empty() || program.find(u'\0') != std::u16string_view::npos) {
        return std::nullopt;
    }
    if (program.find(u'/') == std::u16string_view::npos) {
        // A bare "." or ".." names a folder, not a program.
        if (program == u"." || program == u"..") {
            return std::nullopt;
        }
        return ProgramRef{{}, std::u16string(program)};
    }
    // A relative path is joined to the working folder and then normalised; "bin/../game" in
    // "/home/u" becomes "/home/u/game".
    std::filesystem::path path(Utf16ToUtf8(program));
    if (path.is_relative()) {
        path = std::filesystem::path(Utf16ToUtf8(workingFolder)) / path;
    }
    path = path.lexically_normal();
    // A path ending in '/' normalises to an empty file name, so it is refused.
    if (!path.has_filename() || path.filename() == "." || path.filename() == "..") {
        return std::nullopt;  // a folder, not a program
    }
    return ProgramRef{Utf8ToUtf16(path.string()), Utf8ToUtf16(path.filename().string())};
}

LinkOutcome LinkProgram(MouseSettings& settings, int slot, const ProgramRef& target) {
    if (target.path.size() > kMaxChars || target.name.size() > kMaxChars) {
        return {LinkResult::TooLong, slot, 0};
    }
    // The slot being linked is scanned too; the first entry that names the target decides between
    // AlreadyLinked and LinkedElsewhere.
    for (int other = 0; other < SlotsInUse(settings); ++other) {
        for (int entry = 0; entry < kCarriedPaths; ++entry) {
            if (NamesProgram(settings.Profiles[other], entry, target)) {
                return {other == slot ? LinkResult::AlreadyLinked : LinkResult::LinkedElsewhere, other,
                        entry};
            }
        }
    }
    ProfileSettings& profile = settings.Profiles[slot];
    // Only an entry with both fields empty is reused.
    for (int entry = 0; entry < kCarriedPaths; ++entry) {
        if (FieldText(profile.ExePath[entry]).empty() && FieldText(profile.ExeName[entry]).empty()) {
            SetFieldText(profile.ExePath[entry], target.path);
            SetFieldText(profile.ExeName[entry], target.name);
            return {LinkResult::Linked, slot, entry};
        }
    }
    return {LinkResult::ProfileFull, slot, 0};
}

int UnlinkProgram(MouseSettings& settings, int slot, const ProgramRef& target) {
    ProfileSettings& profile = settings.Profiles[slot];
    int emptied = 0;
    for (int entry = 0; entry < kCarriedPaths; ++entry) {
        // Unlike NamesProgram, a name-only target clears every entry with that name, even one that
        // also holds a path.
        const bool named = target.path.empty() ? FieldText(profile.ExeName[entry]) == target.name
                                               : FieldText(profile.ExePath[entry]) == target.path;
        if (named) {
            SetFieldText(profile.ExePath[entry], u"");
            SetFieldText(profile.ExeName[entry], u"");
            ++emptied;
        }
    }
    return emptied;
}

}  // namespace zv::helper
