/*
 * Watches a set of files, each file's folder and, for a link, its target's folder. File and folder
 * events are gathered on a single-shot timer, and when the timer fires each file's stat stamp is
 * compared and the changed paths are reported together. StampOf gives each file an identity made
 * of device, inode, size and nanosecond modification time. pending_ holds files that must be
 * reported whatever their stamp says, and it is filled by file events and by Postpone.
 */
#include "ui/app/SettingsFileWatcher.h"

#include <sys/stat.h>

#include <QFileInfo>
#include <system_error>

namespace zv {

namespace fs = std::filesystem;

SettingsFileWatcher::SettingsFileWatcher(QObject* parent) : QObject(parent) {
    gather_.setSingleShot(true);
    connect(&gather_, &QTimer::timeout, this, &SettingsFileWatcher::Report);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this,
            [this](const QString& path) { OnEvent(path, true); });
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this,
            [this](const QString& path) { OnEvent(path, false); });
}

SettingsFileWatcher::Stamp SettingsFileWatcher::StampOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        // When stat fails, the stamp is the default one with exists false. Report treats that as a
        // change of stamp but does not report the file.
        return {};
    }
    // The time is combined into nanoseconds, so 10 s and 5 ns become 10,000,000,005.
    return Stamp{true, quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
                 qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

void SettingsFileWatcher::Watch(const std::vector<fs::path>& files) {
    QStringList folders;
    for (const fs::path& file : files) {
        if (file.empty()) {
            continue;
        }
        const QString path = QString::fromStdString(file.string());
        files_.push_back({path, StampOf(path)});
        folders << QString::fromStdString(file.parent_path().string());
        // A link's target is replaced in its own folder.
        std::error_code ec;
        const fs::path target = fs::canonical(file, ec);
        if (!ec) {
            folders << QString::fromStdString(target.parent_path().string());
        }
    }
    folders.removeDuplicates();
    for (const QString& folder : folders) {
        // A folder that does not exist yet is skipped, and so is one that is already watched.
        if (!watcher_.directories().contains(folder) && QFileInfo(folder).isDir()) {
            watcher_.addPath(folder);
        }
    }
    // Adds watches for listed files that exist now. Report calls it again after each check, to
    // watch a file that has appeared or was replaced.
    Rewatch();
}

void SettingsFileWatcher::Rewatch() {
    const QStringList watched = watcher_.files();
    for (const Entry& e : files_) {
        if (!watched.contains(e.path) && QFileInfo::exists(e.path)) {
            watcher_.addPath(e.path);
        }
    }
}

void SettingsFileWatcher::OnEvent(const QString& path, bool fileEvent) {
    if (fileEvent) {
        // An in-place write can keep size and (coarse) time: the file's own
        // event is enough to look at it again.
        pending_.insert(path);
    }
    // Not restarted by later events: a writer that never pauses still gets
    // its changes shown, at most one gathering period late.
    if (!gather_.isActive()) {
        gather_.start(kGatherMs);
    }
}

void SettingsFileWatcher::Postpone(const QString& file) {
    pending_.insert(file);
    if (!gather_.isActive()) {
        // When a gathering is already running, the postponed file rides along with it instead of
        // waiting kRetryMs.
        gather_.start(kRetryMs);
    }
}

void SettingsFileWatcher::Report() {
    QStringList changed;
    for (Entry& e : files_) {
        const Stamp now = StampOf(e.path);
        // A file goes on the list when its stamp changed or when it is pending. Its stored stamp
        // is updated even when it does not exist, so it is reported again once it reappears.
        if (now != e.stamp || pending_.contains(e.path)) {
            e.stamp = now;
            if (now.exists) {
                changed << e.path;
            }
        }
    }
    pending_.clear();
    Rewatch();
    if (!changed.isEmpty()) {
        emit filesChanged(changed);
    }
}

}  // namespace zv
