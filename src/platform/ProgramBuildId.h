#pragma once
// The GNU build ID of a program: a hash the linker writes into the program
// over everything it linked. It stays the same when the program is copied,
// installed or stripped, and changes with any change to its code, so a file
// made by the build for one program can name that program portably.

#include <filesystem>
#include <string>

namespace zv {

// The running program's build ID in lowercase hexadecimal, read from its own
// loaded notes; empty when it was linked without one.
std::string RunningProgramBuildId();
// The same for the ELF program file at path; empty when it has none or is
// not a 64-bit ELF file of this machine's byte order.
std::string ProgramFileBuildId(const std::filesystem::path& path);

}  // namespace zv
