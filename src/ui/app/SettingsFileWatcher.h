#pragma once
// SettingsFileWatcher: tells the main window when the files it shows changed
// on disk. Writers replace a file by renaming a new one over it, which gives
// the path a new inode: a watch on the file alone ends with the first such
// write. So each file's folder is watched too (and, for a file that is a link,
// the folder of the file it leads to), the file's watch is added again after
// every change, and a folder event counts for a file only when the file's
// identity, size or time changed (temp files and the write lock come and go
// in the same folder). Events are gathered for a short while, so one write —
// or a writer's burst of them — is reported once.

#include <QFileSystemWatcher>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <filesystem>
#include <vector>

namespace zv {

class SettingsFileWatcher : public QObject {
    Q_OBJECT
  public:
    // How long events are gathered before the files are reported, and how long
    // a postponed file waits before it is reported again.
    static constexpr int kGatherMs = 150;
    static constexpr int kRetryMs = 500;

    explicit SettingsFileWatcher(QObject* parent = nullptr);

    // Watches these files from now on (a missing one from when it appears).
    void Watch(const std::vector<std::filesystem::path>& files);
    // Reports `file` again a little later: a change that could not be taken
    // yet (the window is mid-edit).
    void Postpone(const QString& file);

  signals:
    // The watched files that changed since they were last reported.
    void filesChanged(const QStringList& files);

  private:
    struct Stamp {
        bool exists = false;
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modifiedNs = 0;
        bool operator==(const Stamp&) const = default;
    };
    struct Entry {
        QString path;
        Stamp stamp;
    };
    static Stamp StampOf(const QString& path);
    void OnEvent(const QString& path, bool fileEvent);
    void Report();
    void Rewatch();

    QFileSystemWatcher watcher_;
    QTimer gather_;
    std::vector<Entry> files_;
    QSet<QString> pending_;
};

}  // namespace zv
