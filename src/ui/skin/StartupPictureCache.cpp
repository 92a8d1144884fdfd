#include "ui/skin/StartupPictureCache.h"

#include <fcntl.h>
#include <dirent.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <memory>
#include <string_view>
#include <vector>

#include "ui/skin/SkinImage.h"

namespace zv {

namespace {

// Layout (native byte order; the file never leaves the machine):
//   "ZVSTPIC2", u64 file size, u64 index offset, u64 index size,
//   u32 stamp length, program stamp, then the data blocks (each at a multiple
//   of kAlign), then the index: u32 count, and per entry u32 key length, key,
//   u32 kind, and for a picture u32 width, height, bytes per line, format,
//   pixel ratio in percent, u64 offset, u64 size, u64 checksum; for an outline u32 rectangle count,
//   u64 offset, u64 size, u64 checksum (rectangles as four i32: left, top,
//   width, height). The checksum is BlockChecksum of the block's bytes.
constexpr char kMagic[8] = {'Z', 'V', 'S', 'T', 'P', 'I', 'C', '3'};
constexpr size_t kHeaderBytes = 36;
constexpr uint32_t kPictureKind = 1;
constexpr uint32_t kOutlineKind = 2;
constexpr size_t kAlign = 64;
constexpr uint64_t kMaxFileBytes = 128ull * 1024 * 1024;
constexpr uint32_t kMaxKeyBytes = 64 * 1024;

bool StoredFormat(uint32_t format) {
    return format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_ARGB32 ||
           format == QImage::Format_RGB32;
}

// A 64-bit checksum over four interleaved lanes, fast enough to check every
// picture of a start (about 10 MB) in a millisecond or two. It finds damage,
// not forgery: the file is the user's own.
uint64_t Rotl(uint64_t v, int r) { return (v << r) | (v >> (64 - r)); }

uint64_t BlockChecksum(const unsigned char* data, size_t size) {
    constexpr uint64_t kP1 = 0x9E3779B185EBCA87ull;
    constexpr uint64_t kP2 = 0xC2B2AE3D27D4EB4Full;
    constexpr uint64_t kP3 = 0x165667B19E3779F9ull;
    // Four independent lanes, written out: the multiplications overlap.
    uint64_t a0 = kP1 + kP2, a1 = kP2, a2 = 0, a3 = 0 - kP1;
    size_t at = 0;
    for (; at + 32 <= size; at += 32) {
        uint64_t v[4];
        std::memcpy(v, data + at, sizeof v);
        a0 = Rotl(a0 + v[0] * kP2, 31) * kP1;
        a1 = Rotl(a1 + v[1] * kP2, 31) * kP1;
        a2 = Rotl(a2 + v[2] * kP2, 31) * kP1;
        a3 = Rotl(a3 + v[3] * kP2, 31) * kP1;
    }
    uint64_t h = Rotl(a0, 1) + Rotl(a1, 7) + Rotl(a2, 12) + Rotl(a3, 18) + uint64_t(size);
    for (; at < size; ++at) {
        h = Rotl(h ^ (uint64_t(data[at]) * kP3), 11) * kP1;
    }
    h ^= h >> 33;
    h *= kP2;
    h ^= h >> 29;
    h *= kP3;
    return h ^ (h >> 32);
}

// Reads size bytes at offset whole, or fails: a file cut short meanwhile
// reads short.
bool ReadAt(int fd, void* out, size_t size, uint64_t offset) {
    auto* p = static_cast<unsigned char*>(out);
    while (size > 0) {
        const ssize_t n = pread(fd, p, size, off_t(offset));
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

// The file is mapped, not read: reading copies every picture into fresh
// memory, which costs a start far more than mapping the file's own pages. A
// mapped file that another program cuts short would end the app with SIGBUS
// at the next touch of a page past its new end; the handler below gives such
// a page of one of our mappings zeros instead, which the block's checksum then
// turns into a miss (or, drawn later, a frame of wrong pixels, never a crash).
// Faults anywhere else go on to the handler there was before.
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
            if (mmap(page, gPageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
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

// The open cache file: its index is read with pread, its blocks are served
// from a guarded read-only mapping that lives as long as the cache or any
// picture served from it.
struct CacheFileHandle {
    int fd = -1;
    uint64_t size = 0;
    const unsigned char* data = nullptr;
    ~CacheFileHandle() {
        if (data) {
            UnguardRange(data);  // first: the address may be mapped again at once
            munmap(const_cast<unsigned char*>(data), size_t(size));
        }
        if (fd >= 0) {
            close(fd);
        }
    }
};

namespace {

void ReleaseMapping(void* info) { delete static_cast<std::shared_ptr<CacheFileHandle>*>(info); }

class Reader {
  public:
    Reader(const unsigned char* data, size_t size) : data_(data), size_(size) {}
    bool U32(uint32_t& v) { return Raw(&v, sizeof v); }
    bool U64(uint64_t& v) { return Raw(&v, sizeof v); }
    bool Text(uint32_t length, std::string& out) {
        if (length > size_ - pos_) {
            return false;
        }
        out.assign(reinterpret_cast<const char*>(data_ + pos_), length);
        pos_ += length;
        return true;
    }
    bool AtEnd() const { return pos_ == size_; }

  private:
    bool Raw(void* out, size_t n) {
        if (n > size_ - pos_) {
            return false;
        }
        std::memcpy(out, data_ + pos_, n);
        pos_ += n;
        return true;
    }
    const unsigned char* data_;
    size_t size_;
    size_t pos_ = 0;
};

class Writer {
  public:
    void U32(uint32_t v) { Raw(&v, sizeof v); }
    void U64(uint64_t v) { Raw(&v, sizeof v); }
    void Text(std::string_view s) { Raw(s.data(), s.size()); }
    void Raw(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        bytes.insert(bytes.end(), b, b + n);
    }
    std::vector<unsigned char> bytes;
};

// Rectangles in the order QRegion keeps them: bands top to bottom that do not
// overlap, each band's rectangles left to right and apart. Anything else is
// damage (QRegion takes such a list as it stands).
bool BandedRects(const std::vector<QRect>& rects) {
    for (size_t i = 0; i < rects.size(); ++i) {
        const QRect& r = rects[i];
        if (r.isEmpty()) {
            return false;
        }
        if (i == 0) {
            continue;
        }
        const QRect& p = rects[i - 1];
        const bool sameBand = r.top() == p.top() && r.bottom() == p.bottom() && r.left() > p.right() + 1;
        if (!sameBand && r.top() <= p.bottom()) {
            return false;
        }
    }
    return true;
}

bool WriteAll(int fd, const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    while (size > 0) {
        const ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        p += n;
        size -= size_t(n);
    }
    return true;
}

}  // namespace

namespace {

bool RecentlyModified(const struct timespec& modified) {
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    const int64_t at = int64_t(modified.tv_sec) * 1000000000 + modified.tv_nsec;
    const int64_t current = int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
    return current - at < kSettledNs;
}

}  // namespace

std::string FileStamp(const std::filesystem::path& path) {
    struct stat st {};
    if (path.empty() || stat(path.c_str(), &st) != 0) {
        return "none:" + path.string();
    }
    return FileStamp(path, st);
}

std::string FileStamp(const std::filesystem::path& path, const struct stat& st) {
    if (RecentlyModified(st.st_mtim)) {
        return {};
    }
    return path.string() + '|' + std::to_string(st.st_dev) + '|' + std::to_string(st.st_ino) + '|' +
           std::to_string(st.st_size) + '|' + std::to_string(st.st_mtim.tv_sec) + '.' +
           std::to_string(st.st_mtim.tv_nsec) + '|' + std::to_string(st.st_ctim.tv_sec) + '.' +
           std::to_string(st.st_ctim.tv_nsec);
}

StartupPictureCache& StartupPictureCache::Shared() {
    static StartupPictureCache cache;
    return cache;
}

std::filesystem::path StartupPictureCache::DefaultFile() {
    std::filesystem::path folder;
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/') {
        folder = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home == '/') {
        folder = std::filesystem::path(home) / ".cache";
    } else {
        return {};
    }
    return folder / "Qarv" / "ZurideVizav" / "startup-pictures";
}

std::string StartupPictureCache::ProgramStamp() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : FileStamp(exe);
}

StartupPictureCache::~StartupPictureCache() = default;

bool StartupPictureCache::IsOpen() const {
    std::lock_guard lock(mutex_);
    return open_;
}

void StartupPictureCache::Open(const std::filesystem::path& file, const std::string& programStamp) {
    Open(file, programStamp, PictureScale());
}

void StartupPictureCache::Open(const std::filesystem::path& file, const std::string& programStamp, double scale) {
    std::lock_guard lock(mutex_);
    entries_.clear();
    handle_.reset();
    open_ = !file.empty() && !programStamp.empty();
    collecting_ = open_;
    kept_ = false;
    file_ = file;
    // Everything in the file was made for one scale: a file written at
    // another is another program's, and is replaced at the next save.
    programStamp_ = programStamp.empty() ? programStamp
                                         : programStamp + "|scale " + std::to_string(std::lround(scale * 100));
    const std::string& stamped = programStamp_;
    if (!open_) {
        return;
    }
    RemoveStaleTemporaries(file);
    if (!ReadIndex(file, stamped)) {
        entries_.clear();
        handle_.reset();
    }
}

int StartupPictureCache::RemoveStaleTemporaries(const std::filesystem::path& file) {
    const std::string prefix = file.filename().string() + ".new";
    DIR* dir = opendir(file.parent_path().c_str());
    if (!dir) {
        return 0;
    }
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    int removed = 0;
    while (const dirent* e = readdir(dir)) {
        const std::string_view name(e->d_name);
        if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix ||
            name.find_first_not_of("0123456789", prefix.size()) != std::string_view::npos) {
            continue;
        }
        struct stat st {};
        if (fstatat(dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != geteuid()) {
            continue;
        }
        // A writer names its file by its process id: one that is gone (or
        // this process, which has not begun writing) left it behind. A living
        // one may be writing it now, unless it is older than any start.
        const long pid = std::strtol(e->d_name + prefix.size(), nullptr, 10);
        const bool writerGone = pid <= 0 || pid == long(getpid()) || (kill(pid_t(pid), 0) != 0 && errno == ESRCH);
        const bool old = now.tv_sec - st.st_mtim.tv_sec > 10 * 60;
        if ((writerGone || old) && unlinkat(dirfd(dir), e->d_name, 0) == 0) {
            ++removed;
        }
    }
    closedir(dir);
    return removed;
}

bool StartupPictureCache::ReadIndex(const std::filesystem::path& file, const std::string& programStamp) {
    auto handle = std::make_shared<CacheFileHandle>();
    handle->fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (handle->fd < 0) {
        return false;
    }
    struct stat st {};
    if (fstat(handle->fd, &st) != 0 || !S_ISREG(st.st_mode) || uint64_t(st.st_size) < kHeaderBytes ||
        uint64_t(st.st_size) > kMaxFileBytes) {
        return false;
    }
    const uint64_t size = uint64_t(st.st_size);
    void* data = mmap(nullptr, size_t(size), PROT_READ, MAP_PRIVATE, handle->fd, 0);
    if (data == MAP_FAILED) {
        return false;
    }
    handle->size = size;
    handle->data = static_cast<const unsigned char*>(data);
    if (!GuardRange(data, size_t(size))) {
        return false;
    }

    unsigned char head[kHeaderBytes];
    if (!ReadAt(handle->fd, head, sizeof head, 0)) {
        return false;
    }
    Reader header(head, sizeof head);
    std::string magic;
    uint64_t total = 0, indexOffset = 0, indexSize = 0;
    uint32_t stampLength = 0;
    if (!header.Text(sizeof kMagic, magic) || magic != std::string_view(kMagic, sizeof kMagic) ||
        !header.U64(total) || !header.U64(indexOffset) || !header.U64(indexSize) || !header.U32(stampLength) ||
        stampLength > kMaxKeyBytes || total != size || indexOffset > size || indexSize != size - indexOffset ||
        kHeaderBytes + stampLength > indexOffset) {
        return false;
    }
    std::string stamp(stampLength, '\0');
    if (!ReadAt(handle->fd, stamp.data(), stamp.size(), kHeaderBytes) || stamp != programStamp) {
        return false;
    }
    std::vector<unsigned char> indexBytes(static_cast<size_t>(indexSize));
    if (!ReadAt(handle->fd, indexBytes.data(), indexBytes.size(), indexOffset)) {
        return false;
    }
    Reader index(indexBytes.data(), indexBytes.size());
    uint32_t count = 0;
    if (!index.U32(count)) {
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t keyLength = 0, kind = 0;
        std::string key;
        if (!index.U32(keyLength) || keyLength > kMaxKeyBytes || !index.Text(keyLength, key) || !index.U32(kind)) {
            return false;
        }
        Entry entry;
        if (kind == kPictureKind) {
            StoredPicture p;
            if (!index.U32(p.width) || !index.U32(p.height) || !index.U32(p.bytesPerLine) || !index.U32(p.format) ||
                !index.U32(p.ratioPercent) || !index.U64(p.offset) || !index.U64(p.size) || !index.U64(p.checksum)) {
                return false;
            }
            if (p.width == 0 || p.height == 0 || p.ratioPercent < 100 || p.ratioPercent > 800 || p.width > uint32_t(kMaxPictureSide) ||
                p.height > uint32_t(kMaxPictureSide) || !StoredFormat(p.format) || p.bytesPerLine % 4 != 0 ||
                uint64_t(p.bytesPerLine) < uint64_t(p.width) * 4 || p.size != uint64_t(p.bytesPerLine) * p.height ||
                p.offset % kAlign != 0 || p.offset > indexOffset || p.size > indexOffset - p.offset) {
                return false;
            }
            entry.stored = p;
        } else if (kind == kOutlineKind) {
            uint32_t rectCount = 0;
            uint64_t offset = 0, bytes = 0, checksum = 0;
            if (!index.U32(rectCount) || !index.U64(offset) || !index.U64(bytes) || !index.U64(checksum)) {
                return false;
            }
            if (bytes != uint64_t(rectCount) * 16 || offset > indexOffset || bytes > indexOffset - offset) {
                return false;
            }
            std::vector<int32_t> values(size_t(rectCount) * 4);
            if (!ReadAt(handle->fd, values.data(), size_t(bytes), offset)) {
                return false;
            }
            if (BlockChecksum(reinterpret_cast<const unsigned char*>(values.data()), size_t(bytes)) != checksum) {
                continue;  // this outline is damaged: a miss, traced again
            }
            std::vector<QRect> rects(rectCount);
            for (uint32_t r = 0; r < rectCount; ++r) {
                const int32_t* v = &values[size_t(r) * 4];
                rects[r] = QRect(v[0], v[1], v[2], v[3]);
            }
            if (!BandedRects(rects)) {
                return false;
            }
            QRegion region;
            region.setRects(rects.data(), int(rects.size()));
            entry.outline = region;
        } else {
            return false;
        }
        entries_[key] = std::move(entry);
    }
    if (!index.AtEnd()) {
        return false;
    }
    handle_ = std::move(handle);
    return true;
}

QImage StartupPictureCache::ReadPicture(const StoredPicture& stored) const {
    if (!handle_ || !handle_->data) {
        return {};
    }
    const unsigned char* bits = handle_->data + stored.offset;
    if (BlockChecksum(bits, size_t(stored.size)) != stored.checksum) {
        return {};
    }
    QImage picture(bits, int(stored.width), int(stored.height), qsizetype(stored.bytesPerLine),
                   QImage::Format(stored.format), ReleaseMapping, new std::shared_ptr<CacheFileHandle>(handle_));
    // Set while the picture is this one's alone: no copy of the mapped pixels.
    picture.setDevicePixelRatio(stored.ratioPercent / 100.0);
    return picture;
}

QImage StartupPictureCache::Picture(const std::string& key) {
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(key);
    if (it == entries_.end()) {
        return {};
    }
    Entry& entry = it->second;
    if (entry.stored) {
        // Checked once; a block whose checksum fails (damaged, or cut short
        // and read as zeros) is a miss for good, and the caller decodes.
        entry.picture = ReadPicture(*entry.stored);
        entry.stored.reset();
    }
    if (entry.picture.isNull()) {
        return {};
    }
    entry.used = true;
    return entry.picture;
}

std::optional<QRegion> StartupPictureCache::Outline(const std::string& key) {
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(key);
    if (it == entries_.end() || !it->second.outline) {
        return std::nullopt;
    }
    it->second.used = true;
    return it->second.outline;
}

void StartupPictureCache::Keep(const std::string& key, const QImage& picture) {
    if (picture.isNull() || LogicalBytes(picture) > kMaxKeptPictureBytes || !StoredFormat(picture.format())) {
        return;
    }
    std::lock_guard lock(mutex_);
    if (!collecting_ || key.size() > kMaxKeyBytes) {
        return;
    }
    entries_[key] = Entry{picture, std::nullopt, std::nullopt, true};
    kept_ = true;
}

void StartupPictureCache::Keep(const std::string& key, const QRegion& outline) {
    std::lock_guard lock(mutex_);
    if (!collecting_ || key.size() > kMaxKeyBytes) {
        return;
    }
    entries_[key] = Entry{QImage(), outline, std::nullopt, true};
    kept_ = true;
}

bool StartupPictureCache::Save() {
    std::unique_lock lock(mutex_);
    if (!collecting_) {
        return true;
    }
    collecting_ = false;
    if (!kept_) {
        return true;
    }
    std::vector<std::pair<std::string, Entry>> chosen;
    for (const auto& [key, entry] : entries_) {
        if (entry.used) {
            chosen.emplace_back(key, entry);
        }
    }
    const std::filesystem::path file = file_;
    const std::string stamp = programStamp_;
    lock.unlock();  // the entries are shared copies: lookups go on meanwhile

    Writer head;
    head.Text(std::string_view(kMagic, sizeof kMagic));
    head.U64(0);
    head.U64(0);
    head.U64(0);
    head.U32(uint32_t(stamp.size()));
    head.Text(stamp);
    uint64_t offset = (head.bytes.size() + kAlign - 1) / kAlign * kAlign;

    // Where each block goes, worked out before anything is written.
    Writer index;
    index.U32(uint32_t(chosen.size()));
    struct Block {
        const void* data;
        size_t size;
        uint64_t offset;
        std::vector<int32_t> rects;
    };
    std::vector<Block> blocks;
    for (const auto& [key, entry] : chosen) {
        index.U32(uint32_t(key.size()));
        index.Text(key);
        Block block{};
        if (!entry.picture.isNull()) {
            const QImage& p = entry.picture;
            block.data = p.constBits();
            block.size = size_t(p.bytesPerLine()) * size_t(p.height());
            index.U32(kPictureKind);
            index.U32(uint32_t(p.width()));
            index.U32(uint32_t(p.height()));
            index.U32(uint32_t(p.bytesPerLine()));
            index.U32(uint32_t(p.format()));
            index.U32(uint32_t(std::lround(p.devicePixelRatio() * 100)));
        } else {
            for (const QRect& r : *entry.outline) {
                block.rects.insert(block.rects.end(), {r.x(), r.y(), r.width(), r.height()});
            }
            block.data = block.rects.data();
            block.size = block.rects.size() * sizeof(int32_t);
            index.U32(kOutlineKind);
            index.U32(uint32_t(block.rects.size() / 4));
        }
        block.offset = offset;
        index.U64(block.offset);
        index.U64(block.size);
        index.U64(BlockChecksum(static_cast<const unsigned char*>(block.data), block.size));
        offset = (offset + block.size + kAlign - 1) / kAlign * kAlign;
        blocks.push_back(std::move(block));
    }
    const uint64_t indexOffset = offset;
    const uint64_t total = indexOffset + index.bytes.size();
    if (total > kMaxFileBytes) {
        return false;
    }
    std::memcpy(head.bytes.data() + 8, &total, 8);
    std::memcpy(head.bytes.data() + 16, &indexOffset, 8);
    const uint64_t indexSize = index.bytes.size();
    std::memcpy(head.bytes.data() + 24, &indexSize, 8);

    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::filesystem::path temporary = file;
    temporary += ".new" + std::to_string(getpid());
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return false;
    }
    static const unsigned char zeros[kAlign] = {};
    bool ok = WriteAll(fd, head.bytes.data(), head.bytes.size());
    uint64_t at = head.bytes.size();
    for (const Block& block : blocks) {
        ok = ok && WriteAll(fd, zeros, size_t(block.offset - at)) && WriteAll(fd, block.data, block.size);
        at = block.offset + block.size;
    }
    ok = ok && WriteAll(fd, zeros, size_t(indexOffset - at)) &&
         WriteAll(fd, index.bytes.data(), index.bytes.size());
    ok = close(fd) == 0 && ok;
    if (!ok || rename(temporary.c_str(), file.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace zv
