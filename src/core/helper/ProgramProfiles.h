#pragma once
// Which profile a program gets, from the ExePath%d/ExeName%d entries of the
// profiles in use, and the rules by which the command line adds and removes
// such a link. Entry i of a profile names one program: ExePath[i] its full
// path, ExeName[i] its file name; either may be empty (a link by name only has
// no path). Names compare byte for byte, as the file system has them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/MouseSettings.h"

namespace zv::helper {

struct ProgramLink {
    int slot = 0;   // profile slot, from 0
    int entry = 0;  // 0..kCarriedPaths-1
    std::u16string path;
    std::u16string name;
};

// Every non-empty entry of the profiles in use (slots below Totle), in slot
// and entry order.
std::vector<ProgramLink> ProgramLinks(const MouseSettings& settings);

// The profile of the program running from `exePath` (the target of
// /proc/PID/exe): the first link whose path is exePath, else the first link
// whose name is exePath's file name. Nothing when no profile names it.
std::optional<ProgramLink> MatchProgram(const std::vector<ProgramLink>& links, std::u16string_view exePath);

// The last component of a path ("" for a path ending in '/').
std::u16string_view ProgramFileName(std::u16string_view path);

// What `profile link SLOT PROGRAM` stores: a PROGRAM holding a '/' is a path
// (made absolute against `workingFolder`, "." and ".." resolved lexically)
// and links by path, with its file name beside it; any other word links by
// name only.
struct ProgramRef {
    std::u16string path;  // empty: by name only
    std::u16string name;
};
std::optional<ProgramRef> ParseProgramRef(std::u16string_view program, std::u16string_view workingFolder);

enum class LinkResult {
    Linked,
    TooLong,          // path or name above kPathChars - 1 characters
    AlreadyLinked,    // this profile names the program already (see `otherSlot`)
    LinkedElsewhere,  // another profile in use names it: the first would always win
    ProfileFull,      // all kCarriedPaths entries hold a program
};
struct LinkOutcome {
    LinkResult result = LinkResult::Linked;
    int slot = 0;   // Linked: the profile changed; Already/Elsewhere: the profile naming it
    int entry = 0;  // Linked: the entry used
};
// Links `target` to `slot` (a slot in use) in the first empty entry. A program
// counts as named already when an entry has the same path (links by path) or,
// for a link by name, the same name with no path.
LinkOutcome LinkProgram(MouseSettings& settings, int slot, const ProgramRef& target);

// Empties every entry of `slot` naming the program: by path for a target with a
// path, else every entry with that file name. Returns how many were emptied.
int UnlinkProgram(MouseSettings& settings, int slot, const ProgramRef& target);

}  // namespace zv::helper
