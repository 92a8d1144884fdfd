/*
 * Whole-file reads and atomic replaces on POSIX calls. ReplaceFile resolves links with
 * FollowLinks, writes a mkstemp temporary beside the final target, syncs it and renames it over
 * that target. Only after a successful rename does it call RemoveStaleTempFiles, which finds
 * leftovers through IsTempNameOf. ReadRegularFile checks type and size on the open descriptor
 * rather than on the path. Failure text comes from ErrnoText, which must run before any other call
 * changes errno.
 */
#include "core/common/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace zv {

namespace {

std::string ErrnoText(const std::filesystem::path& path) {
    return path.string() + ": " + std::strerror(errno);
}

// The kernel's own bound on links followed in a row.
constexpr int kMaxLinkHops = 40;

// ".NAME." followed by the six characters mkstemp puts in place of XXXXXX.
bool IsTempNameOf(std::string_view entry, std::string_view prefix) {
    // Example: for prefix ".a.txt." the entry ".a.txt.Xy3k9Q" passes, ".a.txt.tmp" fails on
    // length, and ".a.txt.ab-c12" fails on the '-' below.
    if (entry.size() != prefix.size() + 6 || entry.substr(0, prefix.size()) != prefix) {
        return false;
    }
    for (char c : entry.substr(prefix.size())) {
        const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum) {
            return false;
        }
    }
    return true;
}

}  // namespace

LinkTarget FollowLinks(const std::filesystem::path& path) {
    std::filesystem::path current = path;
    for (int hops = 0;; ++hops) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0) {
            // ENOENT ends the walk with a usable path: the last name of a dangling link, or a
            // plain missing file, which ReplaceFile then creates.
            if (errno == ENOENT) {
                return {current, {}};  // a file still to be made
            }
            return {{}, ErrnoText(current)};
        }
        if (!S_ISLNK(st.st_mode)) {
            return {current, {}};
        }
        // Tested only once the entry is known to be a link, so a chain of exactly 40 links that
        // ends at a file still succeeds.
        if (hops == kMaxLinkHops) {
            return {{},
                    path.string() + ": the symbolic links loop (more than " + std::to_string(kMaxLinkHops) +
                        " in a row)"};
        }
        char buffer[PATH_MAX];
        const ssize_t n = ::readlink(current.c_str(), buffer, sizeof buffer);
        // readlink writes no terminator and returns the bytes it stored; a count that fills the
        // whole buffer may be a cut-off target, so it is refused.
        if (n < 0 || static_cast<size_t>(n) >= sizeof buffer) {
            return {{}, n < 0 ? ErrnoText(current) : current.string() + ": link target too long"};
        }
        const std::filesystem::path next(std::string(buffer, static_cast<size_t>(n)));
        // A relative target is taken from the link's own folder, not from the working directory.
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
}

int RemoveStaleTempFiles(const std::filesystem::path& target, std::chrono::system_clock::time_point now,
                         std::chrono::seconds maxAge) {
    const std::filesystem::path dir =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    const std::string prefix = "." + target.filename().string() + ".";
    DIR* d = ::opendir(dir.c_str());
    if (!d) {
        return 0;
    }
    // Example: maxAge 600 s and now at t = 1000 s give cutoff 400; an mtime of 399 is removed, and
    // 400 or later is kept.
    const time_t cutoff = std::chrono::system_clock::to_time_t(now - maxAge);
    int removed = 0;
    while (const dirent* entry = ::readdir(d)) {
        if (!IsTempNameOf(entry->d_name, prefix)) {
            continue;
        }
        struct stat st {};
        // AT_SYMLINK_NOFOLLOW examines a link with a matching name as itself, so it fails S_ISREG
        // below and is skipped.
        if (::fstatat(::dirfd(d), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            continue;
        }
        if (S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_mtime < cutoff &&
            ::unlinkat(::dirfd(d), entry->d_name, 0) == 0) {
            ++removed;
        }
    }
    ::closedir(d);
    return removed;
}

bool FileExists(const std::filesystem::path& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

FileBytes ReadRegularFile(const std::filesystem::path& path, std::uintmax_t maxBytes) {
    FileBytes result;
    if (path.empty()) {
        result.error = "no path";
        return result;
    }
    // O_NONBLOCK keeps open from waiting on a FIFO with no writer, and O_NOCTTY keeps a terminal
    // from becoming the controlling terminal.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        result.status = errno == ENOENT || errno == ENOTDIR ? ReadStatus::Missing : ReadStatus::Unreadable;
        result.error = ErrnoText(path);
        return result;
    }
    struct stat st {};
    result.status = ReadStatus::Unreadable;
    if (::fstat(fd, &st) != 0) {
        result.error = ErrnoText(path);
    } else if (!S_ISREG(st.st_mode)) {
        result.error = path.string() + ": not a regular file";
    } else if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        result.error = path.string() + ": file too large";
    } else {
        std::string& bytes = result.bytes;
        bytes.resize(static_cast<size_t>(st.st_size));
        size_t got = 0;
        bool failed = false;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                result.error = ErrnoText(path);
                failed = true;
                break;
            }
            if (n == 0) {
                break;  // the file shrank while we read it
            }
            got += static_cast<size_t>(n);
        }
        if (failed) {
            bytes.clear();
        } else {
            bytes.resize(got);
            result.status = ReadStatus::Ok;
        }
    }
    ::close(fd);
    return result;
}

WriteResult ReplaceFile(const std::filesystem::path& linkOrFile, std::string_view bytes) {
    if (linkOrFile.empty()) {
        return WriteResult::Failed("no path");
    }
    // Renaming over a link would replace the link itself and leave the file it
    // names with the old content.
    const LinkTarget target = FollowLinks(linkOrFile);
    if (!target.error.empty()) {
        return WriteResult::Failed(target.error);
    }
    const std::filesystem::path& path = target.path;
    const std::filesystem::path dir =
        path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    // The temporary sits in the target's own folder so the rename stays within one file system,
    // and its name matches the pattern RemoveStaleTempFiles looks for.
    std::string tmpl = (dir / ("." + path.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0) {
        return WriteResult::Failed(ErrnoText(path));
    }
    struct stat st {};
    mode_t mode;
    if (::stat(path.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        // The umask can only be read by setting it, so it is set to 0 and restored at once;
        // example: umask 022 gives mode 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    bool ok = ::fchmod(fd, mode) == 0;
    size_t done = 0;
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        ok = n > 0;
        if (ok) {
            done += static_cast<size_t>(n);
        }
    }
    // Syncing before the rename means the name never points at content that is not yet on disk.
    ok = ok && ::fsync(fd) == 0;
    std::string why = ok ? std::string() : ErrnoText(path);
    // close runs even after a failure, so the descriptor is always released; a failed close also
    // fails the write.
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(tmpl.c_str(), path.c_str()) != 0) {
        ok = false;
        why = ErrnoText(path);
    }
    if (!ok) {
        ::unlink(tmpl.c_str());
        // why is empty only when close alone failed, and errno then still holds the error from
        // close.
        return WriteResult::Failed(why.empty() ? ErrnoText(path) : why);
    }
    // Runs only after success; the file just renamed no longer has a temporary name, and the count
    // returned is not used.
    RemoveStaleTempFiles(path, std::chrono::system_clock::now());
    return WriteResult::Done();
}

}  // namespace zv
