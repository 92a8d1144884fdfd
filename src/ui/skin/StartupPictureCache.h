#pragma once
// Pictures the main window needs at every start, kept decoded on disk.
//
// Decoding the skin's pictures, composing the window background from them and
// tracing the window's outline are most of what a start costs, and their
// results only change when one of the files they come from changes. Two files
// hold those results, and the app maps both at a start: a picture found in
// one is checked against its checksum when first asked for and then used in
// place, without decoding or copying.
//
// - The program folder's file (ShippedFile), one per picture scale, written
//   by the build for the shipped skin. It names each result by the places of
//   its files in the program folder and records each file's size and content
//   hash, so it holds across an install; a result is served from it only
//   while every file it was made from still has the size and content the
//   build saw. The whole file is stamped with the build ID of the program it
//   was made for.
// - The user's file (DefaultFile), for what the program folder's does not
//   hold: another skin, scale, language file or background picture. It names
//   each result by the identity of its files (FileStamp: path, device, inode,
//   size, change times), and the whole file by a stamp of the program that
//   wrote it.
//
// So a changed picture, skin file or program simply misses, and the caller
// decodes. A missing, foreign, truncated or damaged file is ignored as a
// whole; a block whose checksum fails is a miss. A file another program cuts
// short while it is mapped reads as zeros past its new end instead of ending
// the app (MappedFile). The cache never changes what the window shows.

#include <QImage>
#include <QRegion>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace zv {

class MappedFile;

// A file's identity for cache keys: its path, device, inode, size and
// modification and status-change times; for a missing file, only its path.
// Empty for a file modified within the last kSettledNs: file times are coarse,
// so a file written again within the same tick would keep its stamp. Nothing
// made from a file with an empty stamp is kept or looked up.
std::string FileStamp(const std::filesystem::path& path);
inline constexpr int64_t kSettledNs = 2'000'000'000;

// What a kept result is made of: what is made (with whatever else decides it,
// such as the scale) and every file it is made from. An empty path stands for
// a file the skin does not name.
struct PictureSources {
    std::string kind;
    std::vector<std::filesystem::path> files;
};

class StartupPictureCache {
  public:
    // The process's cache. It stays closed (every lookup misses, nothing is
    // kept or written) until Open or OpenShipped names a file: the app opens
    // both; tests, tools and benchmarks leave it closed unless they test it.
    static StartupPictureCache& Shared();
    // $XDG_CACHE_HOME (or ~/.cache) / Qarv/ZurideVizav/startup-pictures; empty
    // when neither is known.
    static std::filesystem::path DefaultFile();
    // The running program's stamp for the user's file (FileStamp of its
    // executable).
    static std::string ProgramStamp();
    // The program folder's file for a scale: startup-pictures-PERCENT.
    static std::filesystem::path ShippedFile(const std::filesystem::path& programFolder, double scale);

    StartupPictureCache() = default;
    ~StartupPictureCache();
    StartupPictureCache(const StartupPictureCache&) = delete;
    StartupPictureCache& operator=(const StartupPictureCache&) = delete;

    // The user's file: maps it and reads its index when the file exists, is
    // sound and was written under the same program stamp and for the same
    // picture scale (PictureScale() unless given); otherwise starts empty.
    // Removes the temporary files of earlier runs that died while writing it.
    // Collects from now on. An empty file closes it.
    void Open(const std::filesystem::path& file, const std::string& programStamp);
    void Open(const std::filesystem::path& file, const std::string& programStamp, double scale);
    bool IsOpen() const;
    // The program folder's file (read-only): maps it when it is sound and was
    // written for the program whose build ID is given, at this scale. Its
    // results are named relative to programFolder. An empty file closes it.
    void OpenShipped(const std::filesystem::path& file, const std::filesystem::path& programFolder,
                     const std::string& buildId, double scale);
    bool IsShippedOpen() const;

    // What was kept from these sources: from the user's file under the
    // files' identities, else from the program folder's file while each file
    // has the size and content the build recorded. A null picture or none
    // when absent or damaged. A picture found is read-only memory of the
    // mapped file (painting on it copies).
    QImage Picture(const PictureSources& sources);
    std::optional<QRegion> Outline(const PictureSources& sources);
    // Keeps a result worked out in this run, for Save (and, while collecting
    // for the program folder, WriteShipped). Ignored once saved or while
    // closed, for a source written too recently to be told apart, and for
    // pictures larger than kMaxKeptPictureBytes (at a pixel ratio of 1: a
    // picture at 2x may have four times as many).
    void Keep(const PictureSources& sources, const QImage& picture);
    void Keep(const PictureSources& sources, const QRegion& outline);
    static constexpr qsizetype kMaxKeptPictureBytes = 8 * 1024 * 1024;

    // The same in the user's file, under a key the caller made.
    QImage Picture(const std::string& key);
    std::optional<QRegion> Outline(const std::string& key);
    void Keep(const std::string& key, const QImage& picture);
    void Keep(const std::string& key, const QRegion& outline);

    // Temporary files "<file>.new<pid>" of runs that are gone, or older than
    // a start could take, are removed; returns how many.
    static int RemoveStaleTemporaries(const std::filesystem::path& file);

    // When this run kept something, writes the entries of the user's file it
    // asked for or kept (those of earlier runs it did not ask for are
    // dropped) to that file, replacing it whole. Stops collecting either way.
    // False when writing failed; the old file then stays as it was.
    bool Save();

    // The build's side: collects every result kept from now on under the
    // places of its files in programFolder, whatever their age, and
    // WriteShipped writes them, with each file's size and content hash, as
    // the program folder's file for the program of that build ID.
    void CollectForShipping(const std::filesystem::path& programFolder, double scale);
    bool WriteShipped(const std::filesystem::path& file, const std::string& buildId);

  private:
    class IndexReader;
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
    // A file the program folder's results are made from, as the build saw it,
    // and whether it still is so (worked out once per run).
    struct ShippedSource {
        bool missing = false;
        uint64_t size = 0;
        uint64_t contentHash = 0;
        std::optional<bool> unchanged;
    };
    // One mapped file and its index.
    struct Store {
        std::shared_ptr<const MappedFile> file;
        std::map<std::string, Entry, std::less<>> entries;
        std::map<std::string, ShippedSource, std::less<>> sources;
    };
    // Maps file and reads its index into store; false (store then half
    // filled) when the file is missing, foreign or damaged.
    static bool ReadIndex(Store& store, const std::filesystem::path& file, const std::string& stamp);
    static bool ReadIndexEntry(IndexReader& index, const MappedFile& file, uint64_t dataEnd, Store& store);
    static std::optional<StoredPicture> ReadPictureEntry(IndexReader& index, uint64_t dataEnd);
    // False for a malformed entry; a damaged outline is left out (a miss).
    static bool ReadOutlineEntry(IndexReader& index, const MappedFile& file, uint64_t dataEnd,
                                 std::optional<QRegion>& outline);
    static std::optional<ShippedSource> ReadSourceEntry(IndexReader& index);
    // The entry's picture over the store's mapping (checked once), or null.
    static QImage TakePicture(const Store& store, Entry& entry);
    // The key of sources in the user's file (by FileStamp) and in the program
    // folder's (by place); empty when a file cannot be named so.
    static std::string UserKey(const PictureSources& sources);
    std::string ShippedKey(const PictureSources& sources, const std::filesystem::path& folder) const;
    // Whether every file of sources is as the program folder's file recorded.
    bool ShippedSourcesUnchanged(const PictureSources& sources);
    void KeepEntry(const PictureSources& sources, Entry entry);

    mutable std::mutex mutex_;
    bool open_ = false;
    bool collecting_ = false;
    bool kept_ = false;
    std::filesystem::path file_;
    std::string programStamp_;
    Store user_;
    Store shipped_;
    std::filesystem::path shippedFolder_;
    // Collected for WriteShipped.
    bool shipping_ = false;
    std::filesystem::path shippingFolder_;
    double shippingScale_ = 1;
    std::map<std::string, Entry, std::less<>> shippingEntries_;
    std::map<std::string, std::filesystem::path, std::less<>> shippingSources_;
};

}  // namespace zv
