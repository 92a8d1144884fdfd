#include "core/settings/DataPaths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_map>

#include "core/common/Text.h"

namespace zv {

namespace fs = std::filesystem;

namespace {

fs::path& ProgramFolderStore() {
    static fs::path folder;
    return folder;
}

SettingsPaths& SettingsPathStore() {
    static SettingsPaths paths;
    return paths;
}

bool IsDirectory(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The names in one folder, folded for the case-blind compare, each mapped to
// the name on disk. Where several names fold alike, the first one listed
// keeps the place, as the plain folder walk used to answer.
struct FolderListing {
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    timespec changed{};
    bool trusted = false;
    std::unordered_map<std::u16string, std::string> names;
};

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool StillCurrent(const FolderListing& listing, const struct stat& st) {
    return listing.trusted && listing.device == st.st_dev && listing.inode == st.st_ino &&
           SameTime(listing.modified, st.st_mtim) && SameTime(listing.changed, st.st_ctim);
}

// Folder timestamps are coarse: two changes within one tick leave the same
// time behind. A listing begun less than this long after the folder's last
// change may have missed a change stamped with that same time, so it answers
// once and is read again next time. Two seconds covers the coarsest clock a
// folder may carry (FAT's). Adding, removing or renaming an entry always moves
// the modification time; the status-change time is compared as well, which
// catches a modification time set back by hand, but is not waited out, as
// setting any time on a folder moves it.
constexpr time_t kRacyListingSeconds = 2;

bool ListedWellAfter(const timespec& listedAt, const timespec& stamp) {
    const time_t seconds = listedAt.tv_sec - stamp.tv_sec;
    return seconds > kRacyListingSeconds ||
           (seconds == kRacyListingSeconds && listedAt.tv_nsec >= stamp.tv_nsec);
}

// Finding a name without regard to case means reading the whole folder; the
// start-up screen asks for dozens of pictures that do not exist, all in the
// skin folder, some from worker threads. Each folder is read once and read
// again only when a stat shows it changed.
class FolderListingCache {
  public:
    // The name in `folder` that folds like `wanted` (already folded); none
    // when nothing does or the folder cannot be read.
    std::optional<std::string> Find(const fs::path& folder, const std::u16string& wanted) {
        // The clock is read before the stat and the stat before the folder, so
        // a change the listing may have missed is stamped no earlier than
        // `now`, which a trusted listing's modification time is well before.
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        struct stat st {};
        if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            return std::nullopt;
        }
        {
            std::lock_guard lock(mutex_);
            const auto it = folders_.find(folder.native());
            if (it != folders_.end() && StillCurrent(it->second, st)) {
                return NameIn(it->second, wanted);
            }
        }
        FolderListing listing;
        if (!Read(folder, listing)) {
            return std::nullopt;
        }
        listing.device = st.st_dev;
        listing.inode = st.st_ino;
        listing.modified = st.st_mtim;
        listing.changed = st.st_ctim;
        listing.trusted = ListedWellAfter(now, st.st_mtim);
        std::optional<std::string> found = NameIn(listing, wanted);
        std::lock_guard lock(mutex_);
        if (folders_.size() >= kMaxFolders && !folders_.contains(folder.native())) {
            folders_.clear();
        }
        folders_.insert_or_assign(folder.native(), std::move(listing));
        return found;
    }

  private:
    // A caller walking many folders must not grow the cache without end; a
    // few folders are in use at a time, so starting over when full is enough.
    static constexpr size_t kMaxFolders = 64;

    static std::optional<std::string> NameIn(const FolderListing& listing, const std::u16string& wanted) {
        const auto it = listing.names.find(wanted);
        return it == listing.names.end() ? std::nullopt : std::optional<std::string>(it->second);
    }

    // False when the folder cannot be read to the end; such a listing is not
    // kept, nor answered from.
    static bool Read(const fs::path& folder, FolderListing& listing) {
        std::error_code ec;
        fs::directory_iterator it(folder, ec);
        for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
            std::string name = it->path().filename().string();
            listing.names.try_emplace(FoldedCopy(Utf8ToUtf16(name)), std::move(name));
        }
        return !ec;
    }

    std::mutex mutex_;
    std::unordered_map<std::string, FolderListing> folders_;
};

FolderListingCache& FolderListings() {
    static FolderListingCache cache;
    return cache;
}

}  // namespace

fs::path ExecutableFolder() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

const fs::path& ProgramFolder() {
    return ProgramFolderStore();
}

void SetProgramFolder(fs::path folder) {
    ProgramFolderStore() = std::move(folder);
}

fs::path ResolveUnder(const fs::path& base, std::string_view relative) {
    fs::path current = base;
    bool matching = true;
    size_t pos = 0;
    while (pos <= relative.size()) {
        size_t end = relative.find_first_of("\\/", pos);
        if (end == std::string_view::npos) {
            end = relative.size();
        }
        const std::string_view part = relative.substr(pos, end - pos);
        pos = end + 1;
        if (part.empty() || part == ".") {
            continue;
        }
        if (matching && part != ".." && !fs::exists(current / part)) {
            const std::optional<std::string> name =
                FolderListings().Find(current, FoldedCopy(Utf8ToUtf16(part)));
            if (name) {
                current /= *name;
                continue;
            }
            matching = false;
        }
        current /= part;
    }
    return current;
}

fs::path ResolveProgramPath(std::string_view relative) {
    return ResolveUnder(ProgramFolder(), relative);
}

fs::path AppDataFolder() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
        return fs::path(xdg);
    }
    if (const char* home = std::getenv("HOME"); home && *home == '/') {
        return fs::path(home) / ".config";
    }
    return {};
}

fs::path DataFolder() {
    const fs::path appData = AppDataFolder();
    return appData.empty() ? fs::path() : appData / "Qarv" / "ZurideVizav";
}

SettingsPaths DefaultSettingsPaths() {
    const fs::path folder = DataFolder();
    if (folder.empty()) {
        return {};
    }
    return {folder / "ZurideVizav", folder / "MacroSetting", folder / "BulletSetting"};
}

const fs::path& MouseSettingsPath() {
    return SettingsPathStore().mouse;
}
const fs::path& MacroSettingsPath() {
    return SettingsPathStore().macro;
}
const fs::path& BulletSettingsPath() {
    return SettingsPathStore().bullet;
}
void SetSettingsPaths(const SettingsPaths& paths) {
    SettingsPathStore() = paths;
}

bool EnsureDataFolder() {
    const fs::path appData = AppDataFolder();
    if (appData.empty()) {
        return false;
    }
    // Like the Windows folder query with its create flag, make AppData itself
    // when it is missing.
    std::error_code ec;
    if (!IsDirectory(appData)) {
        fs::create_directories(appData, ec);
    }
    fs::path current = appData;
    for (const char* part : {"Qarv", "ZurideVizav"}) {
        current /= part;
        if (!IsDirectory(current)) {
            ::mkdir(current.c_str(), 0700);
        }
    }
    return IsDirectory(current);
}

}  // namespace zv
