#include "platform/MappedFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace zv {

namespace {

// The mappings the SIGBUS handler answers for. A slot is taken with one
// atomic exchange, so the handler never sees a half-written range.
struct GuardedRange {
    std::atomic<uintptr_t> begin{0};
    std::atomic<uintptr_t> end{0};
};
GuardedRange gGuarded[16];
struct sigaction gPreviousBusHandler {};
uintptr_t gPageSize = 4096;

void OnBusError(int signal, siginfo_t* info, void* context) {
    const auto at = reinterpret_cast<uintptr_t>(info->si_addr);
    for (GuardedRange& range : gGuarded) {
        if (at >= range.begin.load() && at < range.end.load()) {
            void* page = reinterpret_cast<void*>(at & ~(gPageSize - 1));
            if (mmap(page, gPageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) !=
                MAP_FAILED) {
                return;  // the access is retried and reads zeros
            }
        }
    }
    if ((gPreviousBusHandler.sa_flags & SA_SIGINFO) && gPreviousBusHandler.sa_sigaction) {
        gPreviousBusHandler.sa_sigaction(signal, info, context);
    } else if (gPreviousBusHandler.sa_handler != SIG_DFL && gPreviousBusHandler.sa_handler != SIG_IGN) {
        gPreviousBusHandler.sa_handler(signal);
    } else {
        ::signal(SIGBUS, SIG_DFL);  // the access is retried and ends the process, as without us
    }
}

// Registers a mapping with the handler (installed at the first); false when
// every slot is taken, and then the mapping must not be used.
bool GuardRange(const void* data, size_t size) {
    static const bool installed = [] {
        gPageSize = uintptr_t(sysconf(_SC_PAGESIZE));
        struct sigaction action {};
        action.sa_sigaction = OnBusError;
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&action.sa_mask);
        return sigaction(SIGBUS, &action, &gPreviousBusHandler) == 0;
    }();
    if (!installed) {
        return false;
    }
    for (GuardedRange& range : gGuarded) {
        uintptr_t free = 0;
        if (range.begin.compare_exchange_strong(free, reinterpret_cast<uintptr_t>(data))) {
            range.end.store(reinterpret_cast<uintptr_t>(data) + size);
            return true;
        }
    }
    return false;
}

void UnguardRange(const void* data) {
    for (GuardedRange& range : gGuarded) {
        if (range.begin.load() == reinterpret_cast<uintptr_t>(data)) {
            range.end.store(0);
            range.begin.store(0);
        }
    }
}

}  // namespace

std::shared_ptr<const MappedFile> MappedFile::Open(const std::filesystem::path& path, uint64_t minBytes,
                                                   uint64_t maxBytes) {
    std::shared_ptr<MappedFile> file(new MappedFile);
    file->fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (file->fd_ < 0) {
        return nullptr;
    }
    struct stat st {};
    if (fstat(file->fd_, &st) != 0 || !S_ISREG(st.st_mode) || uint64_t(st.st_size) < minBytes ||
        uint64_t(st.st_size) > maxBytes || st.st_size == 0) {
        return nullptr;
    }
    const uint64_t size = uint64_t(st.st_size);
    void* data = mmap(nullptr, size_t(size), PROT_READ, MAP_PRIVATE, file->fd_, 0);
    if (data == MAP_FAILED) {
        return nullptr;
    }
    file->size_ = size;
    file->data_ = static_cast<const unsigned char*>(data);
    if (!GuardRange(data, size_t(size))) {
        return nullptr;
    }
    return file;
}

MappedFile::~MappedFile() {
    if (data_) {
        UnguardRange(data_);  // first: the address may be mapped again at once
        munmap(const_cast<unsigned char*>(data_), size_t(size_));
    }
    if (fd_ >= 0) {
        close(fd_);
    }
}

bool MappedFile::ReadAt(void* out, size_t size, uint64_t offset) const {
    auto* p = static_cast<unsigned char*>(out);
    while (size > 0) {
        const ssize_t n = pread(fd_, p, size, off_t(offset));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        p += n;
        size -= size_t(n);
        offset += uint64_t(n);
    }
    return true;
}

}  // namespace zv
