#pragma once
// Whole-file reads and atomic replaces, the only file I/O of the settings
// files and stores. A read never blocks (FIFOs, devices) and refuses files
// above a size limit instead of reading them in part; a replace writes a
// temporary file in the same folder, syncs it and renames it over the old one,
// so the old file stays whole until the new one is complete.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/common/WriteResult.h"

namespace zv {

enum class ReadStatus { Ok, Missing, Unreadable };

struct FileBytes {
    ReadStatus status = ReadStatus::Missing;
    std::string bytes;  // empty unless status is Ok
    std::string error;  // why the file could not be read
};

// Reads a regular file of at most maxBytes.
FileBytes ReadRegularFile(const std::filesystem::path& path, std::uintmax_t maxBytes);

// Replaces the file with bytes atomically, keeping the mode of the file it
// replaces (a new file gets 0666 less the umask). A path that is a symbolic
// link is written through: the file the link finally names is replaced in its
// own folder (a dangling link's file is made), and the link stays a link.
// After a replace, temporary files of earlier writers of the same file that
// were killed half-way are removed (see RemoveStaleTempFiles).
WriteResult ReplaceFile(const std::filesystem::path& path, std::string_view bytes);

// The file a chain of symbolic links ends at (path itself when it is no link);
// error says why there is none (a loop, an unreadable link).
struct LinkTarget {
    std::filesystem::path path;
    std::string error;
};
LinkTarget FollowLinks(const std::filesystem::path& path);

// Temporary files of ReplaceFile older than this belong to writers that died.
inline constexpr std::chrono::seconds kStaleTempAge{10 * 60};

// Removes the temporary files ReplaceFile made for target (".NAME.XXXXXX" in
// its folder) that this user owns and that were last changed before
// now - maxAge; a younger one may be another writer's work in progress.
// Returns how many were removed.
int RemoveStaleTempFiles(const std::filesystem::path& target, std::chrono::system_clock::time_point now,
                         std::chrono::seconds maxAge = kStaleTempAge);

bool FileExists(const std::filesystem::path& path);

}  // namespace zv
