#include "core/common/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zv {

namespace {

std::string ErrnoText(const std::filesystem::path& path) { return path.string() + ": " + std::strerror(errno); }

}  // namespace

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

WriteResult ReplaceFile(const std::filesystem::path& path, std::string_view bytes) {
    if (path.empty()) {
        return WriteResult::Failed("no path");
    }
    const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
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
    ok = ok && ::fsync(fd) == 0;
    std::string why = ok ? std::string() : ErrnoText(path);
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(tmpl.c_str(), path.c_str()) != 0) {
        ok = false;
        why = ErrnoText(path);
    }
    if (!ok) {
        ::unlink(tmpl.c_str());
        return WriteResult::Failed(why.empty() ? ErrnoText(path) : why);
    }
    return WriteResult::Done();
}

}  // namespace zv
