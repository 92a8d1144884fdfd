#include "core/skin/SkinFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "core/common/Text.h"
#include "core/settings/DataPaths.h"

namespace zv {

namespace {

// A file whose change time lies this close to (or after) the moment it was read
// may still be rewritten in place within the same timestamp tick; such a
// snapshot is not trusted.
constexpr int64_t kSettleNs = 2'000'000'000;

int64_t Ns(const timespec& t) {
    return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

int64_t NowRealtimeNs() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return Ns(t);
}

struct FileStamp {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    int64_t mtime = 0;
    int64_t ctime = 0;
    bool operator==(const FileStamp&) const = default;
};

}  // namespace

struct SkinIniFile::Snapshot {
    std::filesystem::path path;
    IniDocument document;
    FileStamp stamp;
    bool present = false;  // the file existed and was read
    int64_t readAtNs = 0;
    // Held open so the inode cannot be freed and reused by a replacement file
    // while this snapshot exists: a replaced file always shows a new inode.
    int fd = -1;
    ~Snapshot() {
        if (fd >= 0) {
            close(fd);
        }
    }
};

SkinIniFile::SkinIniFile() = default;
SkinIniFile::~SkinIniFile() = default;

void SkinIniFile::SetPath(std::filesystem::path path) {
    path_ = std::move(path);
    snapshot_.reset();
}

const IniDocument& SkinIniFile::Document() const {
    struct stat st {};
    const bool exists = !path_.empty() && stat(path_.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    FileStamp now;
    if (exists) {
        now = {st.st_dev, st.st_ino, st.st_size, Ns(st.st_mtim), Ns(st.st_ctim)};
    }
    if (snapshot_ && snapshot_->path == path_) {
        if (!exists && !snapshot_->present) {
            return snapshot_->document;
        }
        if (exists && snapshot_->present && snapshot_->stamp == now &&
            now.ctime + kSettleNs < snapshot_->readAtNs && now.mtime + kSettleNs < snapshot_->readAtNs) {
            return snapshot_->document;
        }
    }
    auto fresh = std::make_unique<Snapshot>();
    fresh->path = path_;
    fresh->readAtNs = NowRealtimeNs();
    if (exists) {
        // Pin the inode first, then read: if the file is replaced between the two
        // steps the stamp of the pinned inode no longer matches the path and the
        // next lookup reads again.
        fresh->fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        struct stat pinned {};
        if (fresh->fd >= 0 && fstat(fresh->fd, &pinned) == 0) {
            fresh->stamp = {pinned.st_dev, pinned.st_ino, pinned.st_size, Ns(pinned.st_mtim),
                            Ns(pinned.st_ctim)};
        }
        IniLoadResult loaded = LoadIniDocument(path_);
        if (loaded.status == IniReadStatus::Ok) {
            fresh->document = std::move(loaded.document);
            fresh->present = true;
        }
    }
    snapshot_ = std::move(fresh);
    return snapshot_->document;
}

std::u16string SkinIniFile::GetString(std::u16string_view section, std::u16string_view key,
                                      std::u16string_view def) const {
    return Document().GetString(section, key, def);
}

int32_t SkinIniFile::GetInt(std::u16string_view section, std::u16string_view key, int32_t def) const {
    return Document().GetInt(section, key, def);
}

SkinIniFile& SkinIni() {
    static SkinIniFile file;
    return file;
}

namespace {
std::function<void()>& SkinFileObserver() {
    static std::function<void()> observer;
    return observer;
}
}  // namespace

void SetSkinFile(std::filesystem::path path) {
    SkinIni().SetPath(std::move(path));
    if (SkinFileObserver()) {
        SkinFileObserver()();
    }
}

void SetSkinFileObserver(std::function<void()> observer) {
    SkinFileObserver() = std::move(observer);
}

bool SkinFileIsCzech() {
    const std::string_view czech = SkinFileNameForLanguage(0);
    const std::string_view name = czech.substr(czech.rfind('\\') + 1);
    return FoldedCopy(SkinIni().Path().filename().u16string()) == FoldedCopy(AsciiToUtf16(name));
}

std::string_view SkinFileNameForLanguage(int32_t lanId) {
    return lanId == 1 ? "Lan\\skin_En.ini" : "Lan\\skin_Cs.ini";
}

std::filesystem::path SkinFileForLanguage(int32_t lanId) {
    return ResolveProgramPath(SkinFileNameForLanguage(lanId));
}

std::u16string FuncStringKey(uint32_t code) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%X", code);
    return AsciiToUtf16(buf);
}

std::u16string GetFuncString(uint32_t code) {
    return SkinIni().GetString(u"FUNC_STRING", FuncStringKey(code));
}

namespace {
std::u16string& FontFaceStorage() {
    static std::u16string face = u"Segoe UI";
    return face;
}
}  // namespace

const std::u16string& SkinFontFace() {
    return FontFaceStorage();
}
void SetSkinFontFace(std::u16string face) {
    FontFaceStorage() = std::move(face);
}

void LoadSkinFontFace() {
    std::u16string face = SkinIni().GetString(u"GLOBAL", u"FONT", u"Segoe UI");
    SetSkinFontFace(face.empty() ? u"Segoe UI" : std::move(face));
}

}  // namespace zv
