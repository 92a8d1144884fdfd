#pragma once
// A file mapped read-only, for readers that use its bytes in place.
//
// Reading a large file copies every byte into fresh memory; mapping it shares
// the page cache's own pages. A mapped file that another program cuts short
// would end the process with SIGBUS at the next touch of a page past its new
// end: every mapping made here is registered with a SIGBUS handler that gives
// such a page zeros instead, so a reader that checks what it reads (a
// checksum) sees damage, never a crash. Faults anywhere else go on to the
// handler there was before.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

namespace zv {

class MappedFile {
  public:
    // The regular file at path, mapped whole when its size is within
    // [minBytes, maxBytes]; null when it is missing, not a regular file, out
    // of bounds, or cannot be mapped and guarded.
    static std::shared_ptr<const MappedFile> Open(const std::filesystem::path& path, uint64_t minBytes,
                                                  uint64_t maxBytes);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    const unsigned char* Data() const { return data_; }
    uint64_t Size() const { return size_; }
    // Reads size bytes at offset through the file, not the mapping: a file
    // cut short meanwhile reads short, and this answers false.
    bool ReadAt(void* out, size_t size, uint64_t offset) const;

  private:
    MappedFile() = default;
    int fd_ = -1;
    uint64_t size_ = 0;
    const unsigned char* data_ = nullptr;
};

}  // namespace zv
