/*
 * Takes per-folder write locks for a write sequence. Each folder path is resolved to a key, the
 * keys are sorted, and each key is taken in two stages. First comes a process-wide registry, where
 * a second take by the same thread only raises a depth count and other threads wait on a condition
 * variable. Then comes a non-blocking flock on a lock file in the folder, retried with growing
 * pauses until one shared deadline. WriteSequenceLock records the keys it holds and releases them
 * in reverse order on failure, move-assignment or destruction.
 */
#include "core/settings/WriteLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "core/settings/DataPaths.h"

namespace zv {

namespace {

// Milliseconds read at each lock attempt; atomic so that SetWriteLockWait from any thread is seen
// without the registry mutex.
std::atomic<long long> gWaitMs{5000};

// The folders this process holds. flock belongs to the open file description,
// so a second open of the lock file by the same process would wait on itself:
// a held folder is counted here instead of locked again.
struct HeldFolder {
    int fd = -1;  // -1 while the holder is still waiting for the flock
    // Only this thread may nest on the folder; any other thread waits in TakeFolder.
    std::thread::id owner;
    // Outstanding takes by the owner; ReleaseFolder unlocks and forgets the folder only when this
    // reaches 0.
    int depth = 0;
};

// The mutex guards folders; released is notified whenever an entry is erased, waking threads that
// wait in TakeFolder.
struct Registry {
    std::mutex mutex;
    std::condition_variable released;
    std::map<std::string, HeldFolder> folders;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

// weakly_canonical resolves symlinks and "..", so different spellings of one folder share a key;
// on error the path is only normalised lexically, e.g. "a/./b" becomes "a/b".
std::string FolderKey(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::path key = std::filesystem::weakly_canonical(folder, ec);
    return (ec ? folder.lexically_normal() : key).string();
}

std::vector<std::string> FolderKeysOf(const std::vector<std::filesystem::path>& files) {
    // The files mostly share one folder: resolve each folder once (every
    // component is a system call).
    std::vector<std::filesystem::path> folders;
    for (const std::filesystem::path& file : files) {
        if (!file.empty()) {
            // Empty paths add nothing, and a bare file name stands for the current folder ".".
            folders.push_back(file.has_parent_path() ? file.parent_path() : std::filesystem::path("."));
        }
    }
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    std::vector<std::string> keys;
    for (const std::filesystem::path& folder : folders) {
        keys.push_back(FolderKey(folder));
    }
    // One order for every writer, so two folders never deadlock.
    std::sort(keys.begin(), keys.end());
    // The second dedupe catches spellings that differ as paths but resolve to one key, such as
    // "./x" and "x".
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

std::vector<std::string> SettingsFolderKeys() {
    return FolderKeysOf({MouseSettingsPath(), MacroSettingsPath(), BulletSettingsPath()});
}

// Takes the flock on the folder's lock file by the deadline. Returns the fd,
// or -1 with why.
int LockFolderFile(const std::string& folder, std::chrono::steady_clock::time_point deadline,
                   std::string& why) {
    const std::filesystem::path lockPath = std::filesystem::path(folder) / kWriteLockFileName;
    // O_CREAT makes the lock file with mode 0600 on first use, O_NOFOLLOW refuses a symlink at
    // that name, and O_CLOEXEC keeps the fd out of child processes.
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
    if (fd < 0) {
        why = "cannot open the write lock " + lockPath.string() + ": " + std::strerror(errno);
        return -1;
    }
    // The pause doubles after each failed try: 0.5, 1, 2, 4 and 8 ms, then stays at 10 ms.
    auto pause = std::chrono::microseconds(500);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            return fd;
        }
        // An interrupted call is retried like a busy lock; any other error ends the wait at once.
        if (errno != EWOULDBLOCK && errno != EINTR) {
            why = "cannot take the write lock " + lockPath.string() + ": " + std::strerror(errno);
            break;
        }
        // The deadline is checked only after a failed try, so one attempt is made even when the
        // deadline has already passed.
        if (std::chrono::steady_clock::now() >= deadline) {
            // The message reports the configured wait, not the time actually spent.
            why = "another program is writing the settings in " + folder + " (waited " +
                  std::to_string(WriteLockWait().count()) + " ms for it to finish); nothing written";
            break;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(10000));
    }
    ::close(fd);
    return -1;
}

// Takes one folder for this thread by the deadline; returns why it failed.
std::string TakeFolder(const std::string& key, std::chrono::steady_clock::time_point deadline) {
    Registry& r = TheRegistry();
    std::unique_lock guard(r.mutex);
    const std::thread::id me = std::this_thread::get_id();
    // A loop, because after a wakeup another thread may already have taken the freed folder again.
    for (;;) {
        auto it = r.folders.find(key);
        if (it == r.folders.end()) {
            break;
        }
        if (it->second.owner == me) {
            ++it->second.depth;
            return {};
        }
        // On timeout the wait fails only if the folder is still held; if it was freed just then,
        // the loop goes round and takes it.
        if (r.released.wait_until(guard, deadline) == std::cv_status::timeout && r.folders.count(key) != 0) {
            return "another writer of this program holds the settings in " + key + "; nothing written";
        }
    }
    // The folder is reserved before the mutex is dropped. Other threads of this process then wait
    // on the registry instead of opening the lock file themselves, since a second open in the same
    // process would wait on its own flock.
    r.folders[key] = HeldFolder{-1, me, 1};  // reserved: other threads wait on the registry
    // The mutex is not held during the flock wait, so other threads can take and release other
    // folders meanwhile.
    guard.unlock();
    std::string why;
    const int fd = LockFolderFile(key, deadline, why);
    guard.lock();
    if (fd < 0) {
        // The reservation is withdrawn and waiters are woken so they can try the folder
        // themselves.
        r.folders.erase(key);
        r.released.notify_all();
        return why;
    }
    r.folders[key].fd = fd;
    return {};
}

void ReleaseFolder(const std::string& key) {
    Registry& r = TheRegistry();
    std::lock_guard guard(r.mutex);
    auto it = r.folders.find(key);
    // An unknown key is ignored; a nested take only lowers the depth and keeps the flock.
    if (it == r.folders.end() || --it->second.depth > 0) {
        return;
    }
    ::flock(it->second.fd, LOCK_UN);
    ::close(it->second.fd);
    r.folders.erase(it);
    r.released.notify_all();
}

bool IsFolder(const std::string& key) {
    struct stat st {};
    // stat follows symlinks; a missing path or a non-directory gives false.
    return ::stat(key.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::chrono::milliseconds WriteLockWait() {
    return std::chrono::milliseconds(gWaitMs.load());
}
void SetWriteLockWait(std::chrono::milliseconds wait) {
    gWaitMs.store(wait.count());
}

WriteSequenceLock WriteSequenceLock::ForSettings() {
    return ForFolderKeys(SettingsFolderKeys());
}

WriteSequenceLock WriteSequenceLock::ForFilesFolders(const std::vector<std::filesystem::path>& files) {
    return ForFolderKeys(FolderKeysOf(files));
}

// All keys share one deadline, so the whole sequence waits at most WriteLockWait in total, not
// that long per folder. On the first failure every folder already taken is released, leaving
// reason_ set and held_ empty.
WriteSequenceLock WriteSequenceLock::ForFolderKeys(const std::vector<std::string>& sortedKeys) {
    WriteSequenceLock lock;
    const auto deadline = std::chrono::steady_clock::now() + WriteLockWait();
    for (const std::string& key : sortedKeys) {
        if (!IsFolder(key)) {
            // A missing folder is skipped and adds nothing to held_.
            continue;  // nothing can be written there; the write itself reports it
        }
        lock.reason_ = TakeFolder(key, deadline);
        if (!lock.Ok()) {
            lock.Release();
            return lock;
        }
        lock.held_.push_back(key);
    }
    return lock;
}

// A file outside the settings folders gets an empty lock whose Ok() is true and that holds
// nothing.
WriteSequenceLock WriteSequenceLock::ForFile(const std::filesystem::path& file) {
    const auto folderOf = [](const std::filesystem::path& f) {
        return f.has_parent_path() ? f.parent_path() : std::filesystem::path(".");
    };
    const std::filesystem::path folder = folderOf(file);
    // A settings file is named as the settings paths name it: then its folder
    // is theirs without resolving any of them.
    for (const std::filesystem::path& settingsFile :
         {MouseSettingsPath(), MacroSettingsPath(), BulletSettingsPath()}) {
        // Textual comparison of the unresolved folders, so the common case needs no path
        // resolution.
        if (!settingsFile.empty() && folderOf(settingsFile) == folder) {
            return ForFolderKeys({FolderKey(folder)});
        }
    }
    const std::string key = FolderKey(folder);
    // The slow path resolves all three settings folders and requires an exact key match.
    const std::vector<std::string> settings = SettingsFolderKeys();
    if (std::find(settings.begin(), settings.end(), key) == settings.end()) {
        return WriteSequenceLock();
    }
    return ForFolderKeys({key});
}

// Unlike ForFile, this locks any existing folder, whether or not it is a settings folder.
WriteSequenceLock WriteSequenceLock::ForFolder(const std::filesystem::path& folder) {
    WriteSequenceLock lock;
    const std::string key = FolderKey(folder);
    if (!IsFolder(key)) {
        return lock;
    }
    lock.reason_ = TakeFolder(key, std::chrono::steady_clock::now() + WriteLockWait());
    if (lock.Ok()) {
        lock.held_.push_back(key);
    }
    return lock;
}

WriteSequenceLock::WriteSequenceLock(WriteSequenceLock&& other) noexcept
    : held_(std::move(other.held_)), reason_(std::move(other.reason_)) {
    // held_ is cleared so that the moved-from lock's destructor releases nothing.
    other.held_.clear();
}

WriteSequenceLock& WriteSequenceLock::operator=(WriteSequenceLock&& other) noexcept {
    if (this != &other) {
        // This lock's own folders are released before it adopts the other's.
        Release();
        held_ = std::move(other.held_);
        reason_ = std::move(other.reason_);
        other.held_.clear();
    }
    return *this;
}

WriteSequenceLock::~WriteSequenceLock() {
    Release();
}

void WriteSequenceLock::Release() {
    // Release runs in reverse taking order; each ReleaseFolder only lowers the depth of a folder
    // still taken by an outer sequence.
    for (auto it = held_.rbegin(); it != held_.rend(); ++it) {
        ReleaseFolder(*it);
    }
    held_.clear();
}

}  // namespace zv
