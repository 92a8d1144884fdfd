/*
 * Starts the command-line binary as a child process with an environment built only from the
 * strings below, so its config and state folders point into a fresh temporary directory. Each
 * runner owns one such directory for its lifetime: repeated Run calls see each other's saved
 * files, while a new runner starts empty. stdout and stderr go to files in that directory and are
 * read back after the child exits.
 */
#pragma once
// Runs zuridevizav-ctl in a private config folder and captures what it says.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace zv::test {

struct CtlResult {
    int code = -1;
    std::string out;
    std::string err;
};

class CtlRunner {
  public:
    CtlRunner() {
        // The process id together with a per-process counter keeps runners in one test binary, and
        // in test binaries running side by side, from sharing a folder.
        root_ = std::filesystem::temp_directory_path() /
                ("zv_ctl_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++));
        // Clears anything left under the same name by an earlier process that had the same id.
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
    }
    ~CtlRunner() { std::filesystem::remove_all(root_); }

    std::filesystem::path ConfigHome() const { return root_ / "config"; }
    std::filesystem::path DataFolder() const { return ConfigHome() / "Qarv" / "ZurideVizav"; }
    std::filesystem::path SettingsFile() const { return DataFolder() / "ZurideVizav"; }
    std::filesystem::path Root() const { return root_; }

    // Without a config folder neither HOME nor XDG_CONFIG_HOME is set.
    CtlResult Run(const std::vector<std::string>& args, bool withConfigFolder = true,
                  const std::vector<std::string>& extraEnv = {}) const {
        // posix_spawn does not search PATH, so ZV_CTL_BINARY has to be a path the binary can be
        // run by.
        std::vector<std::string> words{ZV_CTL_BINARY};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& w : words) {
            argv.push_back(const_cast<char*>(w.c_str()));
        }
        argv.push_back(nullptr);
        const std::string home = "XDG_CONFIG_HOME=" + ConfigHome().string();
        const std::string state = "XDG_STATE_HOME=" + (root_ / "state").string();
        const std::string homeDir = "HOME=" + root_.string();
        // The child inherits nothing from the test process, so LANG and the like are unset unless
        // extraEnv supplies them.
        std::vector<char*> env{const_cast<char*>(state.c_str())};
        if (withConfigFolder) {
            env.push_back(const_cast<char*>(home.c_str()));
            env.push_back(const_cast<char*>(homeDir.c_str()));
        }
        for (const std::string& e : extraEnv) {
            env.push_back(const_cast<char*>(e.c_str()));
        }
        env.push_back(nullptr);
        const std::string outPath = (root_ / "stdout").string();
        const std::string errPath = (root_ / "stderr").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // O_TRUNC empties both files on every call, so a result holds only that run's output.
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = 0;
        CtlResult r;
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data()) == 0) {
            int status = 0;
            ::waitpid(pid, &status, 0);
            // A child killed by a signal reports 128 plus the signal number; if the spawn itself
            // fails, code stays -1.
            r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        posix_spawn_file_actions_destroy(&actions);
        r.out = Read(outPath);
        r.err = Read(errPath);
        return r;
    }

    // A missing file reads as an empty string; binary mode keeps the bytes exactly as written.
    static std::string Read(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

  private:
    static inline int counter_ = 0;
    std::filesystem::path root_;
};

}  // namespace zv::test
