#pragma once
// Whole-file reads and atomic replaces, the only file I/O of the settings
// files and stores. A read never blocks (FIFOs, devices) and refuses files
// above a size limit instead of reading them in part; a replace writes a
// temporary file in the same folder, syncs it and renames it over the old one,
// so the old file stays whole until the new one is complete.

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
// replaces (a new file gets 0666 less the umask).
WriteResult ReplaceFile(const std::filesystem::path& path, std::string_view bytes);

bool FileExists(const std::filesystem::path& path);

}  // namespace zv
