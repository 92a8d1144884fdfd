#pragma once
// One advisory lock per settings folder, held for the whole read-change-write
// of a write sequence, so two writers (the window, the command line, a tool)
// never build on the same old file and drop each other's changes. Readers take
// none: every write is an atomic rename, so a reader always sees a whole file.
//
// The lock is an flock on a file in the folder. It is re-entrant within a
// thread (a sequence that saves two files, or a save inside a caller's
// sequence, takes it once), and it excludes other threads of this process as
// well as other processes. Waiting is bounded: a lock that cannot be had in
// time is a failure with a reason, never a silent skip.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace zv {

// Name of the lock file inside a settings folder.
inline constexpr const char* kWriteLockFileName = ".write-lock";

class [[nodiscard]] WriteSequenceLock {
  public:
    // Locks every settings folder (the folders of the three settings paths).
    static WriteSequenceLock ForSettings();
    // Locks the folders holding the given files, each once, in the one order
    // every writer takes them in: a sequence over files it was handed (which
    // need not be the process-wide paths) still excludes their other writers.
    static WriteSequenceLock ForFilesFolders(const std::vector<std::filesystem::path>& files);
    // Locks the settings folder holding file; holds nothing when file lies
    // outside the settings folders (an export chosen by the user).
    static WriteSequenceLock ForFile(const std::filesystem::path& file);
    // Locks the given folder (a folder that does not exist needs no lock).
    static WriteSequenceLock ForFolder(const std::filesystem::path& folder);

    WriteSequenceLock(WriteSequenceLock&& other) noexcept;
    WriteSequenceLock& operator=(WriteSequenceLock&& other) noexcept;
    WriteSequenceLock(const WriteSequenceLock&) = delete;
    WriteSequenceLock& operator=(const WriteSequenceLock&) = delete;
    ~WriteSequenceLock();

    bool Ok() const { return reason_.empty(); }
    // Why the lock could not be had; empty when held.
    const std::string& Reason() const { return reason_; }

  private:
    WriteSequenceLock() = default;
    static WriteSequenceLock ForFolderKeys(const std::vector<std::string>& sortedKeys);
    void Release();
    std::vector<std::string> held_;  // folder keys, in taking order
    std::string reason_;
};

// How long a writer waits for another one to finish (5 s unless changed).
std::chrono::milliseconds WriteLockWait();
void SetWriteLockWait(std::chrono::milliseconds wait);

}  // namespace zv
