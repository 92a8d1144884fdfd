/*
 * Finds the GNU build ID note in one of two places: in the running program's loaded segments,
 * found through dl_iterate_phdr, or in an ELF file read with pread. Both paths hand the bytes of
 * each PT_NOTE segment to BuildIdInNotes. It walks the note records and returns the first GNU
 * build ID as lowercase hex, or an empty string.
 */
#include "platform/ProgramBuildId.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace zv {

namespace {

// File notes segments larger than this are skipped, which bounds the buffer allocated for them.
constexpr size_t kMaxNotesBytes = 64 * 1024;

// Note names and descriptions are padded to four bytes. For example, 5 becomes 8 and 4 stays 4.
size_t Aligned4(size_t n) {
    return (n + 3) & ~size_t(3);
}

// The build ID among the notes of one PT_NOTE segment.
std::string BuildIdInNotes(const unsigned char* notes, size_t size) {
    size_t at = 0;
    // Each bounds test subtracts only amounts already known not to exceed size, so no unsigned sum
    // can wrap. A record whose padded parts run past the segment ends the walk with an empty
    // result.
    while (size - at >= sizeof(Elf64_Nhdr)) {
        Elf64_Nhdr header;
        std::memcpy(&header, notes + at, sizeof header);
        at += sizeof header;
        const size_t name = Aligned4(header.n_namesz);
        const size_t desc = Aligned4(header.n_descsz);
        if (name > size - at || desc > size - at - name) {
            return {};
        }
        // "GNU" with its terminating zero is four bytes, and the comparison includes that zero.
        if (header.n_type == NT_GNU_BUILD_ID && header.n_namesz == 4 &&
            std::memcmp(notes + at, "GNU", 4) == 0) {
            static const char kHex[] = "0123456789abcdef";
            std::string hex;
            for (size_t i = 0; i < header.n_descsz; ++i) {
                const unsigned char byte = notes[at + name + i];
                hex += kHex[byte >> 4];
                hex += kHex[byte & 15];
            }
            return hex;
        }
        at += name + desc;
    }
    return {};
}

int FromLoadedProgram(dl_phdr_info* info, size_t, void* out) {
    // The first object reported is the program itself.
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type == PT_NOTE) {
            // Segment addresses are relative to the object's load base, dlpi_addr.
            const auto* notes = reinterpret_cast<const unsigned char*>(info->dlpi_addr + segment.p_vaddr);
            *static_cast<std::string*>(out) = BuildIdInNotes(notes, segment.p_memsz);
            if (!static_cast<std::string*>(out)->empty()) {
                break;
            }
        }
    }
    // Returning nonzero stops dl_iterate_phdr after this first object, whether or not an ID was
    // found.
    return 1;
}

// A short read counts as failure, the same as an error.
bool ReadAt(int fd, void* out, size_t size, uint64_t offset) {
    return pread(fd, out, size, off_t(offset)) == ssize_t(size);
}

std::string FromFile(int fd) {
    Elf64_Ehdr elf;
    // Only the 64-bit header layout is read, so a 32-bit file is refused here. The entry size
    // check guards the fixed-stride header reads below.
    if (!ReadAt(fd, &elf, sizeof elf, 0) || std::memcmp(elf.e_ident, ELFMAG, SELFMAG) != 0 ||
        elf.e_ident[EI_CLASS] != ELFCLASS64 || elf.e_phentsize != sizeof(Elf64_Phdr)) {
        return {};
    }
    for (unsigned i = 0; i < elf.e_phnum; ++i) {
        Elf64_Phdr segment;
        if (!ReadAt(fd, &segment, sizeof segment, elf.e_phoff + uint64_t(i) * sizeof segment)) {
            return {};
        }
        // Taken from the file's bytes (p_filesz), not the in-memory size used for the running
        // program.
        if (segment.p_type != PT_NOTE || segment.p_filesz > kMaxNotesBytes) {
            continue;
        }
        std::vector<unsigned char> notes(size_t(segment.p_filesz));
        if (!ReadAt(fd, notes.data(), notes.size(), segment.p_offset)) {
            return {};
        }
        if (std::string id = BuildIdInNotes(notes.data(), notes.size()); !id.empty()) {
            return id;
        }
    }
    return {};
}

}  // namespace

std::string RunningProgramBuildId() {
    std::string id;
    dl_iterate_phdr(FromLoadedProgram, &id);
    return id;
}

std::string ProgramFileBuildId(const std::filesystem::path& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return {};
    }
    std::string id = FromFile(fd);
    close(fd);
    return id;
}

}  // namespace zv
