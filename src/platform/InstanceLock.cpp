#include "platform/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "core/settings/DataPaths.h"

namespace zv {

namespace fs = std::filesystem;

namespace {

// A folder fit to hold the lock file: after links are followed, a real folder
// that this user owns and nobody else may write into, so no other user can
// have made it first, nor remove or replace the lock file inside it.
bool IsOwnUnsharedFolder(const fs::path& folder) {
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

fs::path LockFolder() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/') {
        if (IsOwnUnsharedFolder(runtime)) {
            return fs::path(runtime);
        }
    }
    // Never a shared folder such as /tmp, where another user could make the
    // folder first: the settings folder lies under this user's home and is
    // made private by the program.
    EnsureDataFolder();
    const fs::path data = DataFolder();
    return !data.empty() && IsOwnUnsharedFolder(data) ? data : fs::path();
}

}  // namespace

fs::path InstanceLock::LockFilePath(const std::string& name) {
    const fs::path folder = LockFolder();
    return folder.empty() ? fs::path() : folder / (name + ".lock");
}

InstanceLockResult InstanceLock::Acquire(const std::string& name) {
    Release();
    const fs::path file = LockFilePath(name);
    if (file.empty()) {
        return InstanceLockResult::Unavailable;
    }
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return InstanceLockResult::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        return err == EWOULDBLOCK ? InstanceLockResult::HeldElsewhere : InstanceLockResult::Unavailable;
    }
    fd_ = fd;
    return InstanceLockResult::Acquired;
}

void InstanceLock::Release() {
    if (fd_ >= 0) {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
        fd_ = -1;
    }
}

}  // namespace zv
