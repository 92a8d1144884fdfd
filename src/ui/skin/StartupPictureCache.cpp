/*
 * Keeps decoded startup pictures and traced window outlines in a file, so a later start can map
 * them instead of decoding or tracing again. There are two stores: the user's file, opened by Open
 * and keyed by the stat stamps of the source files, and a read-only file in the program folder,
 * opened by OpenShipped, keyed by each source's place in that folder and used only while each
 * recorded size and content hash still matches. Picture and Outline look in the user store first
 * and then in the shipped one. Keep records results while collecting; Save writes the entries used
 * during the run through FileWriter and ends collection, and CollectForShipping with WriteShipped
 * builds the program folder's file the same way. All shared state is guarded by mutex_, which is
 * released while a file is written.
 */
#include "ui/skin/StartupPictureCache.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/MappedFile.h"
#include "ui/skin/SkinImage.h"

namespace zv {

namespace {

// Layout (native byte order: the user's file never leaves the machine, and
// the program folder's is built for the machine's architecture):
//   "ZVSTPIC4", u64 file size, u64 index offset, u64 index size,
//   u32 stamp length, program stamp, then the data blocks (each at a multiple
//   of kAlign; entries of the same bytes share one), then the index: u32
//   count, and per entry u32 key length, key, u32 kind, and
//   - for a picture: u32 width, height, bytes per line, format, pixel ratio in
//     percent, u64 offset, u64 size, u64 checksum;
//   - for an outline: u32 rectangle count, u64 offset, u64 size, u64 checksum
//     (rectangles as four i32: left, top, width, height);
//   - for a source file (the program folder's file only; the key is its
//     place in the program folder): u64 size (kMissingSource when there was
//     no such file), u64 content hash (BlockChecksum of its bytes).
// The checksum is BlockChecksum of the block's bytes.
constexpr char kMagic[8] = {'Z', 'V', 'S', 'T', 'P', 'I', 'C', '4'};
// 8 bytes of magic, three u64 sizes (24) and the u32 stamp length (4): 36 bytes before the stamp
// itself.
constexpr size_t kHeaderBytes = 36;
constexpr uint32_t kPictureKind = 1;
constexpr uint32_t kOutlineKind = 2;
constexpr uint32_t kSourceKind = 3;
// A real size can never take this value, since sources over kMaxSourceBytes are never read.
constexpr uint64_t kMissingSource = ~uint64_t(0);
// Every block starts at a multiple of this; ReadPictureEntry refuses picture offsets that are not.
constexpr size_t kAlign = 64;
// Bounds both what WriteReplacing will write and what ReadIndex will map, so a file too large to
// read is never written.
constexpr uint64_t kMaxFileBytes = 128ull * 1024 * 1024;
// Also caps the stamp length read from a header and the size of any key the user store keeps.
constexpr uint32_t kMaxKeyBytes = 64 * 1024;
// A larger source yields no content at all, so WriteShipped fails and ShippedSourcesUnchanged
// counts it as changed.
constexpr uint64_t kMaxSourceBytes = 64ull * 1024 * 1024;

// Only these four-byte-per-pixel formats are stored; ReadPictureEntry's check that a line holds at
// least width * 4 bytes relies on that.
bool StoredFormat(uint32_t format) {
    return format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_ARGB32 ||
           format == QImage::Format_RGB32;
}

// A 64-bit checksum over four interleaved lanes, fast enough to check every
// picture of a start (about 10 MB) in a millisecond or two. It finds damage,
// not forgery: the file is the user's own.
uint64_t Rotl(uint64_t v, int r) {
    // r must lie in 1..63, as a shift by 64 is undefined; every call here uses a constant in that
    // range.
    return (v << r) | (v >> (64 - r));
}

// The bytes are taken in 32-byte strides, one u64 per lane. The lanes are then combined with the
// length, the tail under 32 bytes is folded in byte by byte, and the last shifts and
// multiplications spread the bits. For example, 70 bytes give two strides (64 bytes) and a
// six-byte tail.
uint64_t BlockChecksum(const unsigned char* data, size_t size) {
    constexpr uint64_t kP1 = 0x9E3779B185EBCA87ull;
    constexpr uint64_t kP2 = 0xC2B2AE3D27D4EB4Full;
    constexpr uint64_t kP3 = 0x165667B19E3779F9ull;
    // Four independent lanes, written out: the multiplications overlap.
    uint64_t a0 = kP1 + kP2, a1 = kP2, a2 = 0, a3 = 0 - kP1;
    size_t at = 0;
    for (; at + 32 <= size; at += 32) {
        uint64_t v[4];
        // memcpy reads unaligned data without fault. It reads in native byte order, which matches
        // the native layout of the file.
        std::memcpy(v, data + at, sizeof v);
        a0 = Rotl(a0 + v[0] * kP2, 31) * kP1;
        a1 = Rotl(a1 + v[1] * kP2, 31) * kP1;
        a2 = Rotl(a2 + v[2] * kP2, 31) * kP1;
        a3 = Rotl(a3 + v[3] * kP2, 31) * kP1;
    }
    // The length is folded in, so blocks that differ only in their number of trailing bytes still
    // tend to hash apart.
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

// The cleanup function for a QImage over mapped pixels. It deletes the heap-held shared_ptr that
// TakePicture handed over, so the mapping lives as long as any picture made from it.
void ReleaseMapping(void* info) {
    delete static_cast<std::shared_ptr<const MappedFile>*>(info);
}

// Appends values to a growing byte vector in native order; used for the header, the entries and
// the index.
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
    // An empty rectangle anywhere makes the whole list damaged.
    for (size_t i = 0; i < rects.size(); ++i) {
        const QRect& r = rects[i];
        if (r.isEmpty()) {
            return false;
        }
        if (i == 0) {
            continue;
        }
        const QRect& p = rects[i - 1];
        // The same band needs equal top and bottom and a gap of at least one column: after p = (0,
        // 0, 10×5), whose right is 9, r must start at 11 or later. A rectangle starting at 10
        // would touch p, and is then judged as a new band.
        const bool sameBand = r.top() == p.top() && r.bottom() == p.bottom() && r.left() > p.right() + 1;
        // A new band must start below the bottom of the previous rectangle; any overlap or step
        // back fails.
        if (!sameBand && r.top() <= p.bottom()) {
            return false;
        }
    }
    return true;
}

// Goes on after short writes and retries on EINTR. Any other error, or a write of zero bytes,
// returns false.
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

// Rounds up to the next multiple of kAlign: 56 becomes 64, 64 stays 64, and 65 becomes 128.
uint64_t AlignUp(uint64_t offset) {
    return (offset + kAlign - 1) / kAlign * kAlign;
}

// The stamp a file is written under: the program's and the picture scale,
// since everything in it was made for one scale.
std::string ScaledStamp(const std::string& programStamp, double scale) {
    // With a scale of 1.5 the suffix is "|scale 150". An empty program stamp stays empty, which
    // Open takes as a reason not to open.
    return programStamp.empty() ? programStamp
                                : programStamp + "|scale " + std::to_string(std::lround(scale * 100));
}

// Lays out one cache file (header, blocks, index) and writes it in place of
// the old one. Blocks of the same bytes are written once and shared.
class FileWriter {
  public:
    // The first block goes right after the header and stamp, rounded up: a 30-byte stamp gives 66,
    // so the first block is at 128.
    explicit FileWriter(const std::string& stamp) : next_(AlignUp(kHeaderBytes + stamp.size())) {
        head_.Text(std::string_view(kMagic, sizeof kMagic));
        head_.U64(0);  // file size, index offset and index size: filled in by WriteReplacing
        head_.U64(0);
        head_.U64(0);
        head_.U32(uint32_t(stamp.size()));
        head_.Text(stamp);
    }

    // A picture, or else an outline.
    void AddResult(const std::string& key, const QImage& picture, const std::optional<QRegion>& outline) {
        // A null picture with no outline adds nothing, and the entry count is unchanged.
        if (!picture.isNull()) {
            AddPicture(key, picture);
        } else if (outline) {
            AddOutline(key, *outline);
        }
    }

    // name is the source's place in the program folder, as PlaceIn gives it; size is ignored when
    // missing.
    void AddSource(const std::string& name, bool missing, uint64_t size, uint64_t contentHash) {
        BeginEntry(name, kSourceKind);
        entries_.U64(missing ? kMissingSource : size);
        entries_.U64(contentHash);
    }

    // Writes "<file>.new<pid>" with the given mode and renames it over file.
    bool WriteReplacing(const std::filesystem::path& file, mode_t mode) {
        // The index follows every block at next_, so its offset is aligned as well.
        Writer index;
        index.U32(count_);
        index.Raw(entries_.bytes.data(), entries_.bytes.size());
        const uint64_t indexOffset = next_;
        const uint64_t indexSize = index.bytes.size();
        const uint64_t total = indexOffset + indexSize;
        // Refuses a file that ReadIndex would refuse to map.
        if (total > kMaxFileBytes) {
            return false;
        }
        // Patches the three u64s at offsets 8, 16 and 24, right after the 8-byte magic.
        std::memcpy(head_.bytes.data() + 8, &total, 8);
        std::memcpy(head_.bytes.data() + 16, &indexOffset, 8);
        std::memcpy(head_.bytes.data() + 24, &indexSize, 8);

        std::error_code ec;
        // The error is ignored: if the folder still cannot be made, open fails below and false is
        // returned.
        std::filesystem::create_directories(file.parent_path(), ec);
        std::filesystem::path temporary = file;
        // The digits-only pid suffix is what RemoveStaleTemporaries looks for when telling a
        // living writer from a gone one.
        temporary += ".new" + std::to_string(getpid());
        // O_EXCL fails if a file of that name is already there, and O_NOFOLLOW refuses a symbolic
        // link at that name. Open clears this process's own leftover beforehand.
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd < 0) {
            return false;
        }
        bool ok = WriteContents(fd, index, indexOffset);
        // A failing close counts as a failed write, and the file is not renamed into place.
        ok = close(fd) == 0 && ok;
        // rename replaces the file in one step, so a reader maps either the whole old file or the
        // whole new one. The temporary file is removed on any failure.
        if (!ok || rename(temporary.c_str(), file.c_str()) != 0) {
            unlink(temporary.c_str());
            return false;
        }
        return true;
    }

  private:
    // For a picture, data points at the caller's pixels, which must stay alive until WriteContents
    // has run. An outline's rectangles live in rects.
    struct Block {
        const void* data;
        size_t size;
        uint64_t offset;
        uint64_t checksum;
        std::vector<int32_t> rects;  // an outline's block owns its bytes
        const void* Data() const { return rects.empty() ? data : rects.data(); }
    };

    void AddPicture(const std::string& key, const QImage& p) {
        BeginEntry(key, kPictureKind);
        entries_.U32(uint32_t(p.width()));
        entries_.U32(uint32_t(p.height()));
        entries_.U32(uint32_t(p.bytesPerLine()));
        entries_.U32(uint32_t(p.format()));
        entries_.U32(uint32_t(std::lround(p.devicePixelRatio() * 100)));
        // The size counts whole lines, padding included: bytesPerLine * height, the same product
        // ReadPictureEntry requires.
        AddBlock(p.constBits(), size_t(p.bytesPerLine()) * size_t(p.height()), {});
    }

    void AddOutline(const std::string& key, const QRegion& outline) {
        std::vector<int32_t> rects;
        // Iterating a QRegion gives its banded rectangles, the order BandedRects checks on
        // reading.
        for (const QRect& r : outline) {
            rects.insert(rects.end(), {r.x(), r.y(), r.width(), r.height()});
        }
        BeginEntry(key, kOutlineKind);
        // Four i32 values, 16 bytes, per rectangle.
        entries_.U32(uint32_t(rects.size() / 4));
        const size_t bytes = rects.size() * sizeof(int32_t);
        AddBlock(nullptr, bytes, std::move(rects));
    }

    // count_ counts entries of every kind and becomes the index's leading count.
    void BeginEntry(const std::string& key, uint32_t kind) {
        ++count_;
        entries_.U32(uint32_t(key.size()));
        entries_.Text(key);
        entries_.U32(kind);
    }

    // Gives the block a place (an earlier block of the same bytes, or the
    // next free one) and writes its offset, size and checksum to the index.
    void AddBlock(const void* data, size_t size, std::vector<int32_t> rects) {
        // For an outline, the checksum runs over the moved rects, which Data() selects because
        // data is null.
        Block block{data, size, 0, 0, std::move(rects)};
        block.checksum = BlockChecksum(static_cast<const unsigned char*>(block.Data()), size);
        const Block* same = nullptr;
        // A linear scan. A block is shared only when the checksum, the size and every byte agree,
        // so a checksum clash never merges different blocks.
        for (const Block& earlier : blocks_) {
            if (earlier.checksum == block.checksum && earlier.size == size &&
                std::memcmp(earlier.Data(), block.Data(), size) == 0) {
                same = &earlier;
                break;
            }
        }
        if (same) {
            // A shared block takes the earlier offset and leaves next_ where it is.
            block.offset = same->offset;
        } else {
            block.offset = next_;
            // For example, next_ = 128 with a 100-byte block gives 228, rounded up to 256 for the
            // next block.
            next_ = AlignUp(next_ + size);
        }
        entries_.U64(block.offset);
        entries_.U64(block.size);
        entries_.U64(block.checksum);
        if (!same) {
            // Only new blocks are written. Blocks are appended in rising offset order, which
            // WriteContents relies on.
            blocks_.push_back(std::move(block));
        }
    }

    // Writes the header, then each block after zero padding up to its offset, then padding and the
    // index. Every offset was set from a running AlignUp, so the file's bytes land exactly where
    // the index says.
    bool WriteContents(int fd, const Writer& index, uint64_t indexOffset) const {
        // Every gap comes from AlignUp, so it is under kAlign bytes and this buffer always covers
        // it.
        static const unsigned char zeros[kAlign] = {};
        bool ok = WriteAll(fd, head_.bytes.data(), head_.bytes.size());
        uint64_t at = head_.bytes.size();
        for (const Block& block : blocks_) {
            ok = ok && WriteAll(fd, zeros, size_t(block.offset - at)) &&
                 WriteAll(fd, block.Data(), block.size);
            at = block.offset + block.size;
        }
        return ok && WriteAll(fd, zeros, size_t(indexOffset - at)) &&
               WriteAll(fd, index.bytes.data(), index.bytes.size());
    }

    Writer head_;
    Writer entries_;
    uint32_t count_ = 0;
    uint64_t next_;
    std::vector<Block> blocks_;
};

// A file's size and content hash, as the program folder's file records its
// sources; missing when there is no such file. Nothing when it cannot be read.
struct SourceContent {
    bool missing = false;
    uint64_t size = 0;
    uint64_t contentHash = 0;
};

// An empty path counts as missing, matching PlaceIn's "-" for no file.
std::optional<SourceContent> ReadSourceContent(const std::filesystem::path& path) {
    if (path.empty()) {
        return SourceContent{true, 0, 0};
    }
    // O_NONBLOCK keeps the open from hanging on a FIFO; anything that is not a regular file is
    // then refused by S_ISREG.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        // Only a file that does not exist counts as missing. Any other failure, such as a
        // permission error, gives nothing.
        return errno == ENOENT ? std::optional(SourceContent{true, 0, 0}) : std::nullopt;
    }
    struct stat st {};
    std::optional<SourceContent> content;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && uint64_t(st.st_size) <= kMaxSourceBytes) {
        // Exactly st_size bytes are read. A file that shrinks meanwhile leaves got short and gives
        // nothing; bytes added after the stat are not read.
        std::vector<unsigned char> bytes(size_t(st.st_size));
        size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                break;
            }
            got += size_t(n);
        }
        if (got == bytes.size()) {
            content = SourceContent{false, got, BlockChecksum(bytes.data(), got)};
        }
    }
    close(fd);
    return content;
}

// The place of file in folder ("skins/Main.png"), "-" for no file, or empty
// when the file lies outside the folder.
std::string PlaceIn(const std::filesystem::path& file, const std::filesystem::path& folder) {
    if (file.empty()) {
        return "-";
    }
    if (folder.empty()) {
        return {};
    }
    // Purely lexical, with no links followed. In /opt/app, "/opt/app/skins/../skins/Main.png"
    // gives "skins/Main.png", while "/opt/other/x" gives "../other/x", which is refused.
    const std::filesystem::path place = file.lexically_normal().lexically_relative(folder.lexically_normal());
    if (place.empty() || *place.begin() == ".." || place.is_absolute()) {
        return {};
    }
    // Always '/' between parts, so keys are the same on every platform.
    return place.generic_string();
}

}  // namespace

// Reads the index of a cache file, each read checked against what is left.
class StartupPictureCache::IndexReader {
  public:
    // pos_ never passes size_, so size_ - pos_ cannot wrap in the checks below.
    IndexReader(const unsigned char* data, size_t size) : data_(data), size_(size) {}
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
    // ReadIndex requires the index to be used up exactly; bytes left over reject the file.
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

namespace {

// True when the modification lies within kSettledNs of now. A modification time in the future
// gives a negative difference, which also counts as recent.
bool RecentlyModified(const struct timespec& modified) {
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    const int64_t at = int64_t(modified.tv_sec) * 1000000000 + modified.tv_nsec;
    const int64_t current = int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
    return current - at < kSettledNs;
}

}  // namespace

// A file's identity and current state: its path, device, inode, size, and modification and change
// times. A rewrite or replacement changes the stamp and so the key. A missing file gives
// "none:<path>", so absence is keyed too. An empty result means a recently modified file, which is
// neither looked up nor kept.
std::string FileStamp(const std::filesystem::path& path) {
    struct stat st {};
    if (path.empty() || stat(path.c_str(), &st) != 0) {
        return "none:" + path.string();
    }
    if (RecentlyModified(st.st_mtim)) {
        return {};
    }
    return path.string() + '|' + std::to_string(st.st_dev) + '|' + std::to_string(st.st_ino) + '|' +
           std::to_string(st.st_size) + '|' + std::to_string(st.st_mtim.tv_sec) + '.' +
           std::to_string(st.st_mtim.tv_nsec) + '|' + std::to_string(st.st_ctim.tv_sec) + '.' +
           std::to_string(st.st_ctim.tv_nsec);
}

// A function-local static, constructed once even when first called from several threads.
StartupPictureCache& StartupPictureCache::Shared() {
    static StartupPictureCache cache;
    return cache;
}

// Only absolute values are taken; a relative XDG_CACHE_HOME falls back to HOME. With neither, the
// result is empty, which leaves Open closed.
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

// Keyed on the executable's own file, so a rebuilt or reinstalled program no longer matches the
// user's file. An unreadable link gives an empty stamp, which keeps Open closed.
std::string StartupPictureCache::ProgramStamp() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : FileStamp(exe);
}

// A scale of 2.0 gives "startup-pictures-200", one file per scale.
std::filesystem::path StartupPictureCache::ShippedFile(const std::filesystem::path& programFolder,
                                                       double scale) {
    return programFolder / ("startup-pictures-" + std::to_string(std::lround(scale * 100)));
}

StartupPictureCache::~StartupPictureCache() = default;

bool StartupPictureCache::IsOpen() const {
    std::lock_guard lock(mutex_);
    return open_;
}

bool StartupPictureCache::IsShippedOpen() const {
    std::lock_guard lock(mutex_);
    return shipped_.file != nullptr;
}

void StartupPictureCache::Open(const std::filesystem::path& file, const std::string& programStamp) {
    Open(file, programStamp, PictureScale());
}

// Everything is reset before reading. If the read fails, the store is left empty but collection
// still runs, so Save writes a fresh file.
void StartupPictureCache::Open(const std::filesystem::path& file, const std::string& programStamp,
                               double scale) {
    std::lock_guard lock(mutex_);
    user_ = Store();
    open_ = !file.empty() && !programStamp.empty();
    collecting_ = open_;
    kept_ = false;
    file_ = file;
    // A file written at another scale is another program's, and is replaced
    // at the next save.
    programStamp_ = ScaledStamp(programStamp, scale);
    if (!open_) {
        return;
    }
    // Runs before reading, so leftover ".new<pid>" files do not pile up. This process's own
    // leftover goes too, which lets WriteReplacing's exclusive open succeed.
    RemoveStaleTemporaries(file);
    if (!ReadIndex(user_, file, programStamp_)) {
        user_ = Store();
    }
}

// The shipped store is only read, never collected. On any failure shipped_.file stays null, and
// Picture and Outline check that before building a key.
void StartupPictureCache::OpenShipped(const std::filesystem::path& file,
                                      const std::filesystem::path& programFolder, const std::string& buildId,
                                      double scale) {
    std::lock_guard lock(mutex_);
    shipped_ = Store();
    shippedFolder_ = programFolder;
    if (file.empty() || buildId.empty() ||
        !ReadIndex(shipped_, file, ScaledStamp("build " + buildId, scale))) {
        shipped_ = Store();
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
        // Only the prefix followed by one or more digits, and nothing else, is considered.
        if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix ||
            name.find_first_not_of("0123456789", prefix.size()) != std::string_view::npos) {
            continue;
        }
        struct stat st {};
        // Symbolic links, anything that is not a regular file, and files of other users are left
        // alone.
        if (fstatat(dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != geteuid()) {
            continue;
        }
        // A writer names its file by its process id: one that is gone (or
        // this process, which has not begun writing) left it behind. A living
        // one may be writing it now, unless it is older than any start.
        const long pid = std::strtol(e->d_name + prefix.size(), nullptr, 10);
        // kill with signal 0 only probes the process. EPERM means it lives under another user and
        // is not gone; a pid of 0 or less cannot be a writer.
        const bool writerGone =
            pid <= 0 || pid == long(getpid()) || (kill(pid_t(pid), 0) != 0 && errno == ESRCH);
        // Ten minutes since the last write.
        const bool old = now.tv_sec - st.st_mtim.tv_sec > 10 * 60;
        if ((writerGone || old) && unlinkat(dirfd(dir), e->d_name, 0) == 0) {
            ++removed;
        }
    }
    closedir(dir);
    return removed;
}

bool StartupPictureCache::ReadIndex(Store& store, const std::filesystem::path& file,
                                    const std::string& stamp) {
    std::shared_ptr<const MappedFile> mapped = MappedFile::Open(file, kHeaderBytes, kMaxFileBytes);
    if (!mapped) {
        return false;
    }
    // The header: magic, sizes that agree with the file, the stamp.
    unsigned char head[kHeaderBytes];
    // The header is copied out and parsed with the same bounded reader as the index.
    if (!mapped->ReadAt(head, sizeof head, 0)) {
        return false;
    }
    IndexReader header(head, sizeof head);
    std::string magic;
    uint64_t total = 0, indexOffset = 0, indexSize = 0;
    uint32_t stampLength = 0;
    const uint64_t size = mapped->Size();
    // The sizes must agree with the mapping: total equals the file size, the index runs exactly to
    // the end, and the stamp fits before the index. indexOffset is checked against size before
    // size - indexOffset is taken, so the subtraction cannot wrap.
    if (!header.Text(sizeof kMagic, magic) || magic != std::string_view(kMagic, sizeof kMagic) ||
        !header.U64(total) || !header.U64(indexOffset) || !header.U64(indexSize) ||
        !header.U32(stampLength) || stampLength > kMaxKeyBytes || total != size || indexOffset > size ||
        indexSize != size - indexOffset || kHeaderBytes + stampLength > indexOffset) {
        return false;
    }
    std::string fileStamp(stampLength, '\0');
    // A different stamp, whether another executable, build or scale, discards the whole file.
    if (!mapped->ReadAt(fileStamp.data(), fileStamp.size(), kHeaderBytes) || fileStamp != stamp) {
        return false;
    }
    // The index, read (not mapped) whole, then entry by entry.
    std::vector<unsigned char> indexBytes(static_cast<size_t>(indexSize));
    if (!mapped->ReadAt(indexBytes.data(), indexBytes.size(), indexOffset)) {
        return false;
    }
    IndexReader index(indexBytes.data(), indexBytes.size());
    uint32_t count = 0;
    if (!index.U32(count)) {
        return false;
    }
    // One bad entry rejects the whole file. The entries already added stay in store, but both
    // callers replace the store when this returns false.
    for (uint32_t i = 0; i < count; ++i) {
        if (!ReadIndexEntry(index, *mapped, indexOffset, store)) {
            return false;
        }
    }
    if (!index.AtEnd()) {
        return false;
    }
    // The store holds the mapping; pictures taken from it point into it.
    store.file = std::move(mapped);
    return true;
}

// dataEnd is the index offset: every block must end before the index begins.
bool StartupPictureCache::ReadIndexEntry(IndexReader& index, const MappedFile& file, uint64_t dataEnd,
                                         Store& store) {
    uint32_t keyLength = 0, kind = 0;
    std::string key;
    if (!index.U32(keyLength) || keyLength > kMaxKeyBytes || !index.Text(keyLength, key) ||
        !index.U32(kind)) {
        return false;
    }
    switch (kind) {
        case kPictureKind: {
            std::optional<StoredPicture> stored = ReadPictureEntry(index, dataEnd);
            if (!stored) {
                return false;
            }
            // Only the description is kept here; the pixels are checked on first use in
            // TakePicture. A later entry with the same key overwrites an earlier one.
            store.entries[key].stored = stored;
            return true;
        }
        case kOutlineKind: {
            std::optional<QRegion> outline;
            if (!ReadOutlineEntry(index, file, dataEnd, outline)) {
                return false;
            }
            // A damaged outline adds no entry, so its lookup misses.
            if (outline) {
                store.entries[key].outline = std::move(outline);
            }
            return true;
        }
        case kSourceKind: {
            std::optional<ShippedSource> source = ReadSourceEntry(index);
            if (!source) {
                return false;
            }
            store.sources[key] = *source;
            return true;
        }
        default:
            return false;
    }
}

std::optional<StartupPictureCache::StoredPicture> StartupPictureCache::ReadPictureEntry(IndexReader& index,
                                                                                        uint64_t dataEnd) {
    StoredPicture p;
    if (!index.U32(p.width) || !index.U32(p.height) || !index.U32(p.bytesPerLine) || !index.U32(p.format) ||
        !index.U32(p.ratioPercent) || !index.U64(p.offset) || !index.U64(p.size) || !index.U64(p.checksum)) {
        return std::nullopt;
    }
    // The pixel ratio must lie between 100 and 800 percent. Lines must be whole four-byte pixels:
    // a width of 100 needs at least 400 bytes per line, and size must equal bytesPerLine * height.
    // The block must be aligned and end before the index.
    const bool sound = p.width > 0 && p.height > 0 && p.ratioPercent >= 100 && p.ratioPercent <= 800 &&
                       p.width <= uint32_t(kMaxPictureSide) && p.height <= uint32_t(kMaxPictureSide) &&
                       StoredFormat(p.format) && p.bytesPerLine % 4 == 0 &&
                       uint64_t(p.bytesPerLine) >= uint64_t(p.width) * 4 &&
                       p.size == uint64_t(p.bytesPerLine) * p.height && p.offset % kAlign == 0 &&
                       p.offset <= dataEnd && p.size <= dataEnd - p.offset;
    return sound ? std::optional(p) : std::nullopt;
}

bool StartupPictureCache::ReadOutlineEntry(IndexReader& index, const MappedFile& file, uint64_t dataEnd,
                                           std::optional<QRegion>& outline) {
    uint32_t rectCount = 0;
    uint64_t offset = 0, bytes = 0, checksum = 0;
    if (!index.U32(rectCount) || !index.U64(offset) || !index.U64(bytes) || !index.U64(checksum)) {
        return false;
    }
    // 16 bytes per rectangle. The block must lie before the index, which also bounds the
    // allocation below by the file's size.
    if (bytes != uint64_t(rectCount) * 16 || offset > dataEnd || bytes > dataEnd - offset) {
        return false;
    }
    std::vector<int32_t> values(size_t(rectCount) * 4);
    if (!file.ReadAt(values.data(), size_t(bytes), offset)) {
        return false;
    }
    if (BlockChecksum(reinterpret_cast<const unsigned char*>(values.data()), size_t(bytes)) != checksum) {
        return true;  // this outline is damaged: a miss, traced again
    }
    std::vector<QRect> rects(rectCount);
    for (uint32_t r = 0; r < rectCount; ++r) {
        const int32_t* v = &values[size_t(r) * 4];
        rects[r] = QRect(v[0], v[1], v[2], v[3]);
    }
    // A list with a good checksum but in the wrong order rejects the whole file, since setRects
    // takes it as it stands.
    if (!BandedRects(rects)) {
        return false;
    }
    QRegion region;
    region.setRects(rects.data(), int(rects.size()));
    outline = region;
    return true;
}

std::optional<StartupPictureCache::ShippedSource> StartupPictureCache::ReadSourceEntry(IndexReader& index) {
    uint64_t size = 0, contentHash = 0;
    if (!index.U64(size) || !index.U64(contentHash)) {
        return std::nullopt;
    }
    ShippedSource source;
    source.missing = size == kMissingSource;
    source.size = source.missing ? 0 : size;
    source.contentHash = contentHash;
    return source;
}

// The first call turns the stored description into a QImage over the mapped bytes. After that,
// stored is empty and entry.picture is returned, which stays null when the check failed.
QImage StartupPictureCache::TakePicture(const Store& store, Entry& entry) {
    if (entry.stored) {
        // Checked once; a block whose checksum fails (damaged, or cut short
        // and read as zeros) is a miss for good, and the caller decodes.
        const StoredPicture stored = *entry.stored;
        entry.stored.reset();
        const unsigned char* bits = store.file ? store.file->Data() + stored.offset : nullptr;
        if (bits && BlockChecksum(bits, size_t(stored.size)) == stored.checksum) {
            // The const-bits constructor: the image never writes into the mapping, and any change
            // to it makes a copy. Each image holds its own shared_ptr to the mapping, released by
            // ReleaseMapping.
            entry.picture = QImage(bits, int(stored.width), int(stored.height),
                                   qsizetype(stored.bytesPerLine), QImage::Format(stored.format),
                                   ReleaseMapping, new std::shared_ptr<const MappedFile>(store.file));
            // Set while the picture is this one's alone: no copy of the mapped pixels.
            entry.picture.setDevicePixelRatio(stored.ratioPercent / 100.0);
        }
    }
    return entry.picture;
}

// kind, then "|" and FileStamp for each file in order, such as
// "kind|<path>|dev|ino|size|mtime|ctime".
std::string StartupPictureCache::UserKey(const PictureSources& sources) {
    std::string key = sources.kind;
    for (const std::filesystem::path& file : sources.files) {
        const std::string stamp = FileStamp(file);
        if (stamp.empty()) {
            return {};  // being written: made afresh
        }
        key += '|';
        key += stamp;
    }
    return key;
}

// kind, then "|" and each file's place in folder. The key is empty when any file lies outside the
// folder, and an empty path gives "-".
std::string StartupPictureCache::ShippedKey(const PictureSources& sources,
                                            const std::filesystem::path& folder) const {
    std::string key = sources.kind;
    for (const std::filesystem::path& file : sources.files) {
        const std::string place = PlaceIn(file, folder);
        if (place.empty()) {
            return {};
        }
        key += '|';
        key += place;
    }
    return key;
}

// The caller holds mutex_. A source is read and hashed at most once per opened shipped file, since
// the verdict is kept in recorded.unchanged. A source the file does not record counts as changed.
bool StartupPictureCache::ShippedSourcesUnchanged(const PictureSources& sources) {
    for (const std::filesystem::path& file : sources.files) {
        const auto it = shipped_.sources.find(PlaceIn(file, shippedFolder_));
        if (it == shipped_.sources.end()) {
            return false;
        }
        ShippedSource& recorded = it->second;
        if (!recorded.unchanged) {
            const std::optional<SourceContent> now = ReadSourceContent(file);
            recorded.unchanged = now && now->missing == recorded.missing && now->size == recorded.size &&
                                 now->contentHash == recorded.contentHash;
        }
        if (!*recorded.unchanged) {
            return false;
        }
    }
    return true;
}

// UserKey is built before the lock is taken, as it stats files. A user entry whose pixels fail the
// check falls through to the shipped store. Shipped hits are not marked used, so Save never copies
// them into the user file.
QImage StartupPictureCache::Picture(const PictureSources& sources) {
    const std::string userKey = UserKey(sources);
    std::lock_guard lock(mutex_);
    if (const auto it = userKey.empty() ? user_.entries.end() : user_.entries.find(userKey);
        it != user_.entries.end()) {
        if (QImage picture = TakePicture(user_, it->second); !picture.isNull()) {
            it->second.used = true;
            return picture;
        }
    }
    // The shipped store is keyed only when it was opened.
    const std::string key = shipped_.file ? ShippedKey(sources, shippedFolder_) : std::string();
    const auto it = key.empty() ? shipped_.entries.end() : shipped_.entries.find(key);
    if (it == shipped_.entries.end() || !ShippedSourcesUnchanged(sources)) {
        return {};
    }
    return TakePicture(shipped_, it->second);
}

// The same lookup as Picture. The outline is returned as a shared copy, and shipped hits are again
// not marked used.
std::optional<QRegion> StartupPictureCache::Outline(const PictureSources& sources) {
    const std::string userKey = UserKey(sources);
    std::lock_guard lock(mutex_);
    if (const auto it = userKey.empty() ? user_.entries.end() : user_.entries.find(userKey);
        it != user_.entries.end() && it->second.outline) {
        it->second.used = true;
        return it->second.outline;
    }
    const std::string key = shipped_.file ? ShippedKey(sources, shippedFolder_) : std::string();
    const auto it = key.empty() ? shipped_.entries.end() : shipped_.entries.find(key);
    if (it == shipped_.entries.end() || !it->second.outline || !ShippedSourcesUnchanged(sources)) {
        return std::nullopt;
    }
    return it->second.outline;
}

void StartupPictureCache::Keep(const PictureSources& sources, const QImage& picture) {
    // Oversized pictures and those in a format StoredFormat refuses are not kept.
    if (picture.isNull() || LogicalBytes(picture) > kMaxKeptPictureBytes || !StoredFormat(picture.format())) {
        return;
    }
    // used is true, so whatever is kept this run is written by Save.
    KeepEntry(sources, Entry{picture, std::nullopt, std::nullopt, true});
}

void StartupPictureCache::Keep(const PictureSources& sources, const QRegion& outline) {
    KeepEntry(sources, Entry{QImage(), outline, std::nullopt, true});
}

// One result may be recorded twice: into the shipping set, keyed by place, while
// CollectForShipping is active, and into the user store while collecting with a usable key.
// Shipping records even when the user file is not open.
void StartupPictureCache::KeepEntry(const PictureSources& sources, Entry entry) {
    const std::string userKey = UserKey(sources);
    std::lock_guard lock(mutex_);
    if (shipping_) {
        if (const std::string key = ShippedKey(sources, shippingFolder_); !key.empty()) {
            shippingEntries_[key] = entry;
            for (const std::filesystem::path& file : sources.files) {
                // The path is kept under its place, so WriteShipped can hash each source.
                shippingSources_[PlaceIn(file, shippingFolder_)] = file;
            }
        }
    }
    // An empty key, from a source being written, or one too long for ReadIndex to accept is not
    // kept.
    if (collecting_ && !userKey.empty() && userKey.size() <= kMaxKeyBytes) {
        user_.entries[userKey] = std::move(entry);
        kept_ = true;
    }
}

// By raw key, in the user store only, with no FileStamp involved.
QImage StartupPictureCache::Picture(const std::string& key) {
    std::lock_guard lock(mutex_);
    const auto it = user_.entries.find(key);
    if (it == user_.entries.end()) {
        return {};
    }
    QImage picture = TakePicture(user_, it->second);
    if (!picture.isNull()) {
        it->second.used = true;
    }
    return picture;
}

// By raw key, user store only; returning the outline marks the entry used.
std::optional<QRegion> StartupPictureCache::Outline(const std::string& key) {
    std::lock_guard lock(mutex_);
    const auto it = user_.entries.find(key);
    if (it == user_.entries.end() || !it->second.outline) {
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
    // Nothing is kept once Save has ended collection, or when the file was never opened.
    if (!collecting_ || key.size() > kMaxKeyBytes) {
        return;
    }
    user_.entries[key] = Entry{picture, std::nullopt, std::nullopt, true};
    kept_ = true;
}

void StartupPictureCache::Keep(const std::string& key, const QRegion& outline) {
    std::lock_guard lock(mutex_);
    if (!collecting_ || key.size() > kMaxKeyBytes) {
        return;
    }
    user_.entries[key] = Entry{QImage(), outline, std::nullopt, true};
    kept_ = true;
}

// Runs once per Open: collecting_ is cleared first, so later Keep calls are ignored and a second
// Save returns true at once. Only entries used during this run are written, so those not asked for
// drop out of the next file.
bool StartupPictureCache::Save() {
    std::unique_lock lock(mutex_);
    if (!collecting_) {
        return true;
    }
    collecting_ = false;
    if (!kept_) {
        return true;
    }
    // The entries are shared copies: lookups go on while the file is written.
    std::vector<std::pair<std::string, Entry>> chosen;
    // Entries whose stored picture was never taken have a null picture and used false, so they are
    // left out.
    for (const auto& [key, entry] : user_.entries) {
        if (entry.used && (!entry.picture.isNull() || entry.outline)) {
            chosen.emplace_back(key, entry);
        }
    }
    FileWriter writer(programStamp_);
    const std::filesystem::path file = file_;
    // Lookups go on while the file is written. Renaming the new file over the old leaves the
    // existing mapping intact, so pictures already taken from it stay valid.
    lock.unlock();

    for (const auto& [key, entry] : chosen) {
        writer.AddResult(key, entry.picture, entry.outline);
    }
    // 0600: the user's file is readable and writable by the user alone.
    return writer.WriteReplacing(file, 0600);
}

// Starts an empty shipping set; a set begun earlier and not yet written is dropped.
void StartupPictureCache::CollectForShipping(const std::filesystem::path& programFolder, double scale) {
    std::lock_guard lock(mutex_);
    shipping_ = true;
    shippingFolder_ = programFolder;
    shippingScale_ = scale;
    shippingEntries_.clear();
    shippingSources_.clear();
}

// Shipping ends here even when the write then fails. Each source is read and hashed after the lock
// is released, and one unreadable source fails the whole write.
bool StartupPictureCache::WriteShipped(const std::filesystem::path& file, const std::string& buildId) {
    std::unique_lock lock(mutex_);
    if (!shipping_ || buildId.empty()) {
        return false;
    }
    shipping_ = false;
    // The stamp must equal the one OpenShipped builds from the same build id and scale, or the
    // file is never read.
    FileWriter writer(ScaledStamp("build " + buildId, shippingScale_));
    const auto entries = std::move(shippingEntries_);
    const auto sources = std::move(shippingSources_);
    lock.unlock();

    for (const auto& [key, entry] : entries) {
        writer.AddResult(key, entry.picture, entry.outline);
    }
    for (const auto& [name, path] : sources) {
        const std::optional<SourceContent> content = ReadSourceContent(path);
        if (!content) {
            return false;
        }
        writer.AddSource(name, content->missing, content->size, content->contentHash);
    }
    // Read-only: the program folder's file is the build's, never the app's.
    return writer.WriteReplacing(file, 0444);
}

}  // namespace zv
