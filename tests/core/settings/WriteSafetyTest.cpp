// How a write meets what else is in the settings folder: links made by dotfile
// managers, temporary files of writers that were killed, other writers.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "../TempSettingsDir.h"
#include "core/settings/IniFile.h"
#include "core/settings/WriteLock.h"

namespace zv::test {
namespace {

namespace fs = std::filesystem;

// The link tests take their folder (dir) and the settings path from TempSettingsDir.
class WriteThroughLink : public TempSettingsDir {};

struct LinkCase {
    const char* name;
    // Links dir/ZurideVizav into dir/dots (made); returns the file that must
    // end up holding the write.
    fs::path (*make)(const fs::path& settings, const fs::path& dots);
};

// Three link shapes. The first is absolute. The second is a relative chain, where each target
// resolves against the folder of its own link. The third is dangling, so its target does not exist
// yet.
const LinkCase kLinkCases[] = {
    {"absolute link to a file",
     [](const fs::path& settings, const fs::path& dots) {
         WriteFileBytes(dots / "real", "[Setting]\r\nlan_id=0\r\n");
         fs::create_symlink(dots / "real", settings);
         return dots / "real";
     }},
    {"relative link through a second link",
     [](const fs::path& settings, const fs::path& dots) {
         WriteFileBytes(dots / "real", "[Setting]\r\nlan_id=0\r\n");
         fs::create_symlink("real", dots / "hop");
         // "dots/hop" resolves against the folder holding the settings link, and "real" resolves
         // against dots. The write reaches the file only if each hop is followed from its own
         // link's folder.
         fs::create_symlink(fs::path("dots") / "hop", settings);
         return dots / "real";
     }},
    {"dangling link: its file is made",
     [](const fs::path& settings, const fs::path& dots) {
         // Nothing is created at dots/later, so the write must create the target rather than
         // replace the link with a plain file.
         fs::create_symlink(dots / "later", settings);
         return dots / "later";
     }},
};

TEST_F(WriteThroughLink, TheLinkStaysAndItsFileTakesTheWrite) {
    for (const LinkCase& c : kLinkCases) {
        SCOPED_TRACE(c.name);
        const fs::path settings = MouseSettingsPath();
        const fs::path dots = dir / "dots";
        // The previous case left a link and files behind, so each case starts with an empty dots
        // folder and no settings entry.
        fs::remove_all(dots);
        fs::remove(settings);
        fs::create_directories(dots);
        const fs::path real = c.make(settings, dots);

        const WriteResult written = IniFile(settings).WriteInt(u"Setting", u"lan_id", 1);
        ASSERT_TRUE(written) << written.Reason();
        // The settings path must still be a link after the write. The write goes to the file the
        // link names, not over the link itself.
        EXPECT_TRUE(fs::is_symlink(settings));
        EXPECT_EQ(ReadBytes(real), "[Setting]\r\nlan_id=1\r\n");
        // Temporary files have names that start with a dot, so any dot-named entry left next to
        // the real file is a leftover of the write.
        for (const fs::directory_entry& e : fs::directory_iterator(dots)) {
            EXPECT_FALSE(e.path().filename().string().starts_with(".")) << "temp file left: " << e.path();
        }
    }
}

TEST_F(WriteThroughLink, ALinkLoopIsAClearError) {
    const fs::path settings = MouseSettingsPath();
    // The two links name each other, so following either one never reaches a file.
    fs::create_symlink(dir / "b", settings);
    fs::create_symlink(settings, dir / "b");
    const WriteResult written = IniFile(settings).WriteInt(u"Setting", u"lan_id", 1);
    ASSERT_FALSE(written);
    EXPECT_NE(written.Reason().find("symbolic links"), std::string::npos) << written.Reason();
    EXPECT_TRUE(fs::is_symlink(settings));
    // ReplaceFile alone (no read first) says the same.
    const WriteResult replaced = ReplaceFile(settings, "x");
    ASSERT_FALSE(replaced);
    EXPECT_NE(replaced.Reason().find("symbolic links loop"), std::string::npos) << replaced.Reason();
}

class StaleTempFiles : public TempSettingsDir {};

// Only an entry of the settings file's own temporary pattern that is old enough is removed. The
// pattern is a dot, the file name, a dot and six characters. An age of ten seconds keeps it and an
// hour removes it.
TEST_F(StaleTempFiles, AWriteRemovesOnlyOldLeftoversOfItsOwnFile) {
    struct Leftover {
        const char* name;
        int ageSeconds;
        bool removed;
    };
    const Leftover leftovers[] = {
        {".ZurideVizav.Ab12cD", 3600, true},    // a writer killed an hour ago
        {".ZurideVizav.Xy34eF", 10, false},     // maybe another writer's work in progress
        {".MacroSetting.Ab12cD", 3600, false},  // another file's: its own writer cleans it
        {".ZurideVizav.Ab12c", 3600, false},    // not the temp pattern
        {".ZurideVizav.Ab12cDe", 3600, false}, {"ZurideVizav.Ab12cD", 3600, false},
    };
    const auto now = std::chrono::system_clock::now();
    for (const Leftover& l : leftovers) {
        WriteFileBytes(dir / l.name, "half");
        // Both the access time and the modification time are set back by the leftover's age.
        const time_t when = std::chrono::system_clock::to_time_t(now - std::chrono::seconds(l.ageSeconds));
        const timespec times[2] = {{when, 0}, {when, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (dir / l.name).c_str(), times, 0), 0);
    }
    // The ordinary write does the cleanup; nothing else is called.
    ASSERT_TRUE(IniFile(MouseSettingsPath()).WriteInt(u"Setting", u"lan_id", 1));
    for (const Leftover& l : leftovers) {
        EXPECT_EQ(fs::exists(dir / l.name), !l.removed) << l.name;
    }
}

TEST_F(StaleTempFiles, AnOldLinkOfTheTempNameIsLeftAlone) {
    WriteFileBytes(dir / "kept", "mine");
    fs::create_symlink(dir / "kept", dir / ".ZurideVizav.Ab12cD");
    const auto later = std::chrono::system_clock::now() + std::chrono::hours(1);
    // Judged from an hour later, this entry would be old enough to remove, so only its being a
    // link keeps it. Its target file is untouched as well.
    EXPECT_EQ(RemoveStaleTempFiles(MouseSettingsPath(), later), 0);
    EXPECT_TRUE(fs::is_symlink(dir / ".ZurideVizav.Ab12cD"));
}

// The lock wait is cut to 100 ms so that blocked writes fail quickly. TearDown sets it back to
// 5000 ms for the tests that follow.
class WriteLockTest : public TempSettingsDir {
  protected:
    void SetUp() override {
        TempSettingsDir::SetUp();
        SetWriteLockWait(std::chrono::milliseconds(100));
    }
    void TearDown() override {
        SetWriteLockWait(std::chrono::milliseconds(5000));
        TempSettingsDir::TearDown();
    }
};

TEST_F(WriteLockTest, AWriterThatCannotHaveTheLockFailsWithoutWriting) {
    WriteFileBytes(MouseSettingsPath(), "[Setting]\r\nlan_id=0\r\n");
    struct Holder {
        const char* name;
        bool otherProcess;  // else another thread of this process
    };
    // The lock must stop a writer whether another open file holds it or another thread of this
    // process holds it through WriteSequenceLock.
    for (const Holder holder : {Holder{"another process", true}, Holder{"another thread", false}}) {
        SCOPED_TRACE(holder.name);
        int fd = -1;
        std::thread thread;
        std::atomic<bool> held{false};
        std::atomic<bool> release{false};
        if (holder.otherProcess) {
            // flock belongs to the open file, so a second open acts as another process.
            fd = ::open((dir / kWriteLockFileName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::flock(fd, LOCK_EX), 0);
        } else {
            // The thread holds the lock until release is set. The main thread spins until held is
            // true, so the write below certainly meets a taken lock.
            thread = std::thread([&] {
                const WriteSequenceLock lock = WriteSequenceLock::ForSettings();
                held = lock.Ok();
                while (!release) {
                    std::this_thread::yield();
                }
            });
            while (!held) {
                std::this_thread::yield();
            }
        }
        // The lock stays taken for the whole 100 ms wait, so the write must give up and report
        // that nothing was written.
        const WriteResult blocked = IniFile(MouseSettingsPath()).WriteInt(u"Setting", u"lan_id", 1);
        EXPECT_FALSE(blocked);
        EXPECT_NE(blocked.Reason().find("nothing written"), std::string::npos) << blocked.Reason();
        EXPECT_EQ(ReadBytes(MouseSettingsPath()), "[Setting]\r\nlan_id=0\r\n");

        // Closing the descriptor drops its flock. The thread's lock ends when the thread returns
        // after release.
        if (holder.otherProcess) {
            ::close(fd);
        } else {
            release = true;
            thread.join();
        }
        const WriteResult written = IniFile(MouseSettingsPath()).WriteInt(u"Setting", u"lan_id", 1);
        EXPECT_TRUE(written) << written.Reason();
        // Restores lan_id=0 so that the next holder case starts from the bytes checked above.
        ASSERT_TRUE(IniFile(MouseSettingsPath()).WriteInt(u"Setting", u"lan_id", 0));
    }
}

// While outer is alive, writes to both settings files go through. A separate open of the lock file
// still cannot take it without blocking, so the lock is a real flock held across the whole
// sequence.
TEST_F(WriteLockTest, ASequenceTakesItsFolderOnceForAllItsWrites) {
    const WriteSequenceLock outer = WriteSequenceLock::ForSettings();
    ASSERT_TRUE(outer.Ok()) << outer.Reason();
    // Inside the sequence each save re-enters instead of waiting on itself.
    EXPECT_TRUE(IniFile(MouseSettingsPath()).WriteInt(u"Setting", u"lan_id", 1));
    EXPECT_TRUE(IniFile(MacroSettingsPath()).WriteInt(u"Setting", u"Total", 0));
    // Another open of the lock file still finds it taken.
    const int fd = ::open((dir / kWriteLockFileName).c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0);
    ::close(fd);
}

}  // namespace
}  // namespace zv::test
