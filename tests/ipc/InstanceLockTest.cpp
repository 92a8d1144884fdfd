// Where the single-instance lock lives, and that it guards from there.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "core/settings/DataPaths.h"
#include "platform/InstanceLock.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
  public:
    // The old value is kept in an optional, so the destructor can tell a variable that was unset
    // from one set to an empty string; an empty optional value unsets the variable for the scope.
    ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
    }
    // Restoring in the destructor puts the variable back even when an ASSERT inside the loop body
    // returns early.
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }
    // Copying is deleted so two objects never both restore the same variable.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};

// A fresh folder of its own for each case.
class ScratchFolder {
  public:
    // mkdtemp replaces the six X's with a unique suffix and creates the folder, so each case
    // starts without anything a previous case left behind.
    ScratchFolder() {
        char pattern[] = "/tmp/zv-lock-XXXXXX";
        path_ = ::mkdtemp(pattern);
    }
    // The error_code overload keeps a failed removal from throwing out of a destructor.
    ~ScratchFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    fs::path operator/(const char* name) const { return path_ / name; }

  private:
    fs::path path_;
};

// The three outcomes for the lock file: the runtime folder, the settings folder, or no place at
// all.
enum class Where { Runtime, SettingsFolder, Nowhere };

// Each row sets the runtime and settings folder modes, checks the path LockFilePath picks, then
// checks that a second lock is kept out there. Per the table, the runtime folder wins only while
// no one but its owner can write it (0700 and 0755 both qualify); group or world write, absence,
// or being a regular file send the lock to the settings folder, and a world-writable settings
// folder with no usable runtime folder leaves no place.
TEST(InstanceLock, LivesOnlyInAFolderNoOtherUserCanWriteInto) {
    struct Case {
        const char* label;
        std::optional<mode_t> runtimeMode;  // the runtime folder's mode; nullopt: no XDG_RUNTIME_DIR
        bool runtimeIsFile;
        mode_t dataMode;  // the settings folder's mode
        Where expected;
    };
    const Case cases[] = {
        {"private runtime folder", 0700, false, 0700, Where::Runtime},
        {"runtime folder readable by all", 0755, false, 0700, Where::Runtime},
        {"no runtime folder", std::nullopt, false, 0700, Where::SettingsFolder},
        {"group-writable runtime folder", 0770, false, 0700, Where::SettingsFolder},
        {"world-writable runtime folder", 01777, false, 0700, Where::SettingsFolder},
        {"runtime path is a file", 0600, true, 0700, Where::SettingsFolder},
        {"settings folder readable by all", std::nullopt, false, 0755, Where::SettingsFolder},
        {"world-writable settings folder", std::nullopt, false, 0777, Where::Nowhere},
        {"both shared", 0777, false, 0777, Where::Nowhere},
    };
    // The scratch folder and both environment guards are declared inside the loop, so each is
    // undone at the end of every pass, including the early continue.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ScratchFolder tmp;
        const fs::path runtime = tmp / "run";
        // In the file case runtimeMode is 0600, so the chmod below still runs on the regular file.
        if (c.runtimeIsFile) {
            std::ofstream(runtime).put('x');
        } else if (c.runtimeMode) {
            fs::create_directory(runtime);
        }
        if (c.runtimeMode) {
            ASSERT_EQ(::chmod(runtime.c_str(), *c.runtimeMode), 0);
        }
        // XDG_RUNTIME_DIR is unset only when the row gives no mode; the file row still exports the
        // path of the file.
        const ScopedEnv runtimeEnv("XDG_RUNTIME_DIR",
                                   c.runtimeMode ? std::optional<std::string>(runtime) : std::nullopt);
        const ScopedEnv configEnv("XDG_CONFIG_HOME", (tmp / "config").string());
        // The settings folder must exist before its mode can be changed to the row's value.
        ASSERT_TRUE(EnsureDataFolder());
        ASSERT_EQ(::chmod(DataFolder().c_str(), c.dataMode), 0);

        // The path is computed without taking the lock; for the Nowhere rows it is an empty path.
        const fs::path file = InstanceLock::LockFilePath("guard");
        switch (c.expected) {
            case Where::Runtime:
                EXPECT_EQ(file, runtime / "guard.lock");
                break;
            case Where::SettingsFolder:
                EXPECT_EQ(file, DataFolder() / "guard.lock");
                break;
            case Where::Nowhere:
                EXPECT_EQ(file, fs::path());
                break;
        }
        // Two lock objects in one process stand for two instances; the second must see the name as
        // held until the first lets go.
        InstanceLock first;
        InstanceLock second;
        // With no place for the file, Acquire reports Unavailable, and the exclusion checks are
        // skipped.
        if (c.expected == Where::Nowhere) {
            EXPECT_EQ(first.Acquire("guard"), InstanceLockResult::Unavailable);
            continue;
        }
        ASSERT_EQ(first.Acquire("guard"), InstanceLockResult::Acquired);
        EXPECT_EQ(second.Acquire("guard"), InstanceLockResult::HeldElsewhere);
        // After Release, the same name can be taken by the other object, so a released lock is
        // free for reuse.
        first.Release();
        EXPECT_EQ(second.Acquire("guard"), InstanceLockResult::Acquired);
    }
}

}  // namespace
}  // namespace zv
