#pragma once
// The single-instance guard: an exclusive flock on a lock file in
// $XDG_RUNTIME_DIR (else in the settings folder), used only when that folder is
// this user's and writable by nobody else. The lock goes with the process, so
// a crashed instance never blocks the next start.

#include <filesystem>
#include <string>

namespace zv {

enum class InstanceLockResult {
    Acquired,       // this process is the one instance
    HeldElsewhere,  // another instance holds it
    Unavailable,    // no lock file could be made; the caller runs unguarded
};

class InstanceLock {
  public:
    InstanceLock() = default;
    ~InstanceLock() { Release(); }
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    InstanceLockResult Acquire(const std::string& name);
    void Release();
    bool Held() const { return fd_ >= 0; }

    // Where the lock file for name lives; empty when no safe folder exists.
    static std::filesystem::path LockFilePath(const std::string& name);

  private:
    int fd_ = -1;
};

}  // namespace zv
