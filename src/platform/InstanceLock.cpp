#include "platform/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace zv {

namespace fs = std::filesystem;

namespace {

// A folder only we can write into: ours, a real folder, no access for others.
bool IsPrivateFolder(const fs::path& folder) {
    struct stat st {};
    return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & 077) == 0;
}

fs::path LockFolder() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/') {
        return fs::path(runtime);
    }
    // /tmp is shared: the folder must be made by us, or already be ours and
    // private, never followed through a link someone else planted.
    const fs::path folder = fs::path("/tmp") / ("zuridevizav-" + std::to_string(::getuid()));
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return {};
    }
    return IsPrivateFolder(folder) ? folder : fs::path();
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
