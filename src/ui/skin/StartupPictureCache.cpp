#include "ui/skin/StartupPictureCache.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string_view>
#include <vector>

#include "ui/skin/SkinImage.h"

namespace zv {

namespace {

// Layout (native byte order; the file never leaves the machine):
//   "ZVSTPIC1", u64 file size, u64 index offset, u64 index size,
//   u32 stamp length, program stamp, then the data blocks (each at a multiple
//   of kAlign), then the index: u32 count, and per entry u32 key length, key,
//   u32 kind, and for a picture u32 width, height, bytes per line, format,
//   u64 offset, u64 size; for an outline u32 rectangle count, u64 offset,
//   u64 size (rectangles as four i32: left, top, width, height).
constexpr char kMagic[8] = {'Z', 'V', 'S', 'T', 'P', 'I', 'C', '1'};
constexpr uint32_t kPictureKind = 1;
constexpr uint32_t kOutlineKind = 2;
constexpr size_t kAlign = 64;
constexpr uint64_t kMaxFileBytes = 128ull * 1024 * 1024;
constexpr uint32_t kMaxKeyBytes = 64 * 1024;

bool StoredFormat(uint32_t format) {
    return format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_ARGB32 ||
           format == QImage::Format_RGB32;
}

}  // namespace

// The mapped file; unmapped when the cache and every picture served from it
// are gone.
struct MappedCacheFile {
    const unsigned char* data = nullptr;
    size_t size = 0;
    ~MappedCacheFile() {
        if (data) {
            munmap(const_cast<unsigned char*>(data), size);
        }
    }
};

namespace {

void ReleaseMapping(void* info) { delete static_cast<std::shared_ptr<MappedCacheFile>*>(info); }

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
    std::lock_guard lock(mutex_);
    entries_.clear();
    mapping_.reset();
    open_ = !file.empty() && !programStamp.empty();
    collecting_ = open_;
    kept_ = false;
    file_ = file;
    programStamp_ = programStamp;
    if (open_ && !Map(file, programStamp)) {
        entries_.clear();
        mapping_.reset();
    }
}

bool StartupPictureCache::Map(const std::filesystem::path& file, const std::string& programStamp) {
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return false;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 36 || uint64_t(st.st_size) > kMaxFileBytes) {
        close(fd);
        return false;
    }
    const size_t size = size_t(st.st_size);
    // Mapped, not read: most of it is never touched. The file is only ever
    // replaced whole (Save renames a new one over it), never rewritten in
    // place, so what is mapped stays as it was while this process runs.
    void* data = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (data == MAP_FAILED) {
        return false;
    }
    mapping_ = std::make_shared<MappedCacheFile>();
    mapping_->data = static_cast<const unsigned char*>(data);
    mapping_->size = size;
    const unsigned char* base = mapping_->data;

    Reader header(base, size);
    std::string magic;
    uint64_t total = 0, indexOffset = 0, indexSize = 0;
    uint32_t stampLength = 0;
    std::string stamp;
    if (!header.Text(sizeof kMagic, magic) || magic != std::string_view(kMagic, sizeof kMagic) ||
        !header.U64(total) || !header.U64(indexOffset) || !header.U64(indexSize) || !header.U32(stampLength) ||
        stampLength > kMaxKeyBytes || !header.Text(stampLength, stamp) || stamp != programStamp ||
        total != size || indexOffset > size || indexSize != size - indexOffset) {
        return false;
    }
    Reader index(base + indexOffset, size_t(indexSize));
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
            uint32_t width = 0, height = 0, bytesPerLine = 0, format = 0;
            uint64_t offset = 0, bytes = 0;
            if (!index.U32(width) || !index.U32(height) || !index.U32(bytesPerLine) || !index.U32(format) ||
                !index.U64(offset) || !index.U64(bytes)) {
                return false;
            }
            if (width == 0 || height == 0 || width > uint32_t(kMaxPictureSide) ||
                height > uint32_t(kMaxPictureSide) || !StoredFormat(format) || bytesPerLine % 4 != 0 ||
                uint64_t(bytesPerLine) < uint64_t(width) * 4 || bytes != uint64_t(bytesPerLine) * height ||
                offset % kAlign != 0 || offset > indexOffset || bytes > indexOffset - offset) {
                return false;
            }
            entry.picture = QImage(base + offset, int(width), int(height), qsizetype(bytesPerLine),
                                   QImage::Format(format), ReleaseMapping, new std::shared_ptr<MappedCacheFile>(mapping_));
        } else if (kind == kOutlineKind) {
            uint32_t rectCount = 0;
            uint64_t offset = 0, bytes = 0;
            if (!index.U32(rectCount) || !index.U64(offset) || !index.U64(bytes)) {
                return false;
            }
            if (bytes != uint64_t(rectCount) * 16 || offset > indexOffset || bytes > indexOffset - offset) {
                return false;
            }
            std::vector<QRect> rects(rectCount);
            for (uint32_t r = 0; r < rectCount; ++r) {
                int32_t v[4];
                std::memcpy(v, base + offset + uint64_t(r) * 16, sizeof v);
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
    return index.AtEnd();
}

QImage StartupPictureCache::Picture(const std::string& key) {
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(key);
    if (it == entries_.end() || it->second.picture.isNull()) {
        return {};
    }
    it->second.used = true;
    return it->second.picture;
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
    if (picture.isNull() || picture.sizeInBytes() > kMaxKeptPictureBytes || !StoredFormat(picture.format())) {
        return;
    }
    std::lock_guard lock(mutex_);
    if (!collecting_ || key.size() > kMaxKeyBytes) {
        return;
    }
    entries_[key] = Entry{picture, std::nullopt, true};
    kept_ = true;
}

void StartupPictureCache::Keep(const std::string& key, const QRegion& outline) {
    std::lock_guard lock(mutex_);
    if (!collecting_ || key.size() > kMaxKeyBytes) {
        return;
    }
    entries_[key] = Entry{QImage(), outline, true};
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
