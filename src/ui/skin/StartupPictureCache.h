#pragma once
// Pictures the main window needs at every start, kept decoded on disk.
//
// Decoding the skin's pictures, composing the window background from them and
// tracing the window's outline are most of what a start costs, and their
// results only change when one of the files they come from changes. The app
// keeps those results in one file under the user's cache folder and maps it at
// the next start: a picture found there is checked against its checksum when
// first asked for and then used in place, without decoding or copying.
//
// Every result is stored under a key that names the files it was made from by
// their identity (FileStamp: path, device, inode, size, change times), and the
// whole file under a stamp of the program that wrote it, so a changed picture,
// skin file or program simply misses. A missing, foreign, truncated or damaged
// file is ignored as a whole; a block whose checksum fails is a miss, and the
// caller decodes. A file another program cuts short while it is mapped reads
// as zeros past its new end instead of ending the app. The cache never changes
// what the window shows.

#include <sys/stat.h>

#include <QImage>
#include <QRegion>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace zv {

struct CacheFileHandle;

// A file's identity for cache keys: its path, device, inode, size and
// modification and status-change times; for a missing file, only its path.
// Empty for a file modified within the last kSettledNs: file times are coarse,
// so a file written again within the same tick would keep its stamp. Nothing
// made from a file with an empty stamp is kept or looked up.
std::string FileStamp(const std::filesystem::path& path);
// The same for a file examined already.
std::string FileStamp(const std::filesystem::path& path, const struct stat& st);
inline constexpr int64_t kSettledNs = 2'000'000'000;

class StartupPictureCache {
  public:
    // The process's cache. It stays closed (every lookup misses, nothing is
    // kept or written) until Open names its file: the app opens it; tests,
    // tools and benchmarks leave it closed unless they test it.
    static StartupPictureCache& Shared();
    // $XDG_CACHE_HOME (or ~/.cache) / Qarv/ZurideVizav/startup-pictures; empty
    // when neither is known.
    static std::filesystem::path DefaultFile();
    // The running program's stamp (FileStamp of its executable).
    static std::string ProgramStamp();

    StartupPictureCache() = default;
    ~StartupPictureCache();
    StartupPictureCache(const StartupPictureCache&) = delete;
    StartupPictureCache& operator=(const StartupPictureCache&) = delete;

    // Maps the file and reads its index when the file exists, is sound and
    // was written under the same program stamp and for the same picture
    // scale (PictureScale() unless given); otherwise starts empty. Removes the
    // temporary files of earlier runs that died while writing it. Collects
    // from now on.
    void Open(const std::filesystem::path& file, const std::string& programStamp);
    void Open(const std::filesystem::path& file, const std::string& programStamp, double scale);
    bool IsOpen() const;

    // What was stored under key; a null picture or none when absent or
    // damaged. A picture found is read-only memory of the mapped file
    // (painting on it copies).
    QImage Picture(const std::string& key);
    std::optional<QRegion> Outline(const std::string& key);

    // Keeps a result worked out in this run, for Save. Ignored once saved or
    // while closed, and for pictures larger than kMaxKeptPictureBytes (at a
    // pixel ratio of 1: a picture at 2x may have four times as many).
    void Keep(const std::string& key, const QImage& picture);
    void Keep(const std::string& key, const QRegion& outline);
    static constexpr qsizetype kMaxKeptPictureBytes = 8 * 1024 * 1024;

    // Temporary files "<file>.new<pid>" of runs that are gone, or older than
    // a start could take, are removed; returns how many.
    static int RemoveStaleTemporaries(const std::filesystem::path& file);

    // When this run kept something, writes the entries it asked for or kept
    // (those of earlier runs it did not ask for are dropped) to the file,
    // replacing it whole. Stops collecting either way. False when writing
    // failed; the old file then stays as it was.
    bool Save();

  private:
    // Where a picture lies in the file, until it is first asked for.
    struct StoredPicture {
        uint32_t width = 0, height = 0, bytesPerLine = 0, format = 0, ratioPercent = 100;
        uint64_t offset = 0, size = 0, checksum = 0;
    };
    struct Entry {
        QImage picture;
        std::optional<QRegion> outline;
        std::optional<StoredPicture> stored;
        bool used = false;
    };
    bool ReadIndex(const std::filesystem::path& file, const std::string& programStamp);
    // The picture over the mapping, or null when its checksum fails.
    QImage ReadPicture(const StoredPicture& stored) const;

    mutable std::mutex mutex_;
    bool open_ = false;
    bool collecting_ = false;
    bool kept_ = false;
    std::filesystem::path file_;
    std::string programStamp_;
    std::shared_ptr<CacheFileHandle> handle_;
    std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace zv
