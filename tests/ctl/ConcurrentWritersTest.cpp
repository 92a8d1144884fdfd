// Several command-line writers started at once: every update they report as
// done must be in the files afterwards.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <set>
#include <string>
#include <vector>

#include "CtlRunner.h"
#include "core/macros/MacroStore.h"
#include "core/settings/DataPaths.h"
#include "core/settings/IniFile.h"

namespace zv::test {
namespace {

// Starts every command at once and waits for all; returns their exit codes.
std::vector<int> RunAtOnce(const CtlRunner& ctl, const std::vector<std::vector<std::string>>& commands) {
    // The children get only these three variables, so every writer uses the runner's config, home
    // and state folders.
    const std::string home = "XDG_CONFIG_HOME=" + ctl.ConfigHome().string();
    const std::string homeDir = "HOME=" + ctl.Root().string();
    const std::string state = "XDG_STATE_HOME=" + (ctl.Root() / "state").string();
    std::vector<char*> env{const_cast<char*>(home.c_str()), const_cast<char*>(homeDir.c_str()),
                           const_cast<char*>(state.c_str()), nullptr};
    // Output goes to /dev/null, so the writers' messages do not mix in the test log; only the exit
    // codes are judged.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    std::vector<pid_t> pids;
    for (const std::vector<std::string>& args : commands) {
        std::vector<std::string> words{ZV_CTL_BINARY};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        // argv points into the buffers of words, which lives until after posix_spawn returns for
        // this command.
        for (std::string& w : words) {
            argv.push_back(w.data());
        }
        argv.push_back(nullptr);
        pid_t pid = -1;
        // Every command is spawned before any is waited for, so they all run at the same time.
        EXPECT_EQ(posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), env.data()), 0);
        pids.push_back(pid);
    }
    posix_spawn_file_actions_destroy(&quiet);
    std::vector<int> codes;
    for (pid_t pid : pids) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A child killed by a signal reports 128 plus the signal number, so it can never pass as
        // exit code 0.
        codes.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    }
    return codes;
}

// Each round writes round * 100 + f to field f. For example, round 3 writes 302 to DPI_Color[2].
// Any value other than this round's means an update was lost.
TEST(ConcurrentWriters, NoUpdateIsLostBetweenSetAndMacroWriters) {
    CtlRunner ctl;
    ASSERT_EQ(ctl.Run({"load"}).code, 0);
    // Six settings fields, one writer each, plus two macro writers per round:
    // 50 rounds give 400 updates and fill the macro list to its 100.
    const std::vector<std::string> fields = {"DPI_Color[0]",   "DPI_Color[1]",   "DPI_Color[2]",
                                             "light_Color[0]", "light_Color[1]", "light_Cycle[0]"};
    const std::vector<std::u16string> keys = {u"DPI_Color0",   u"DPI_Color1",   u"DPI_Color2",
                                              u"light_Color0", u"light_Color1", u"light_Cycle0"};
    constexpr int kRounds = 50;
    int updates = 0;
    int lost = 0;
    for (int round = 1; round <= kRounds; ++round) {
        std::vector<std::vector<std::string>> commands;
        for (size_t f = 0; f < fields.size(); ++f) {
            commands.push_back({"set", "0", fields[f], std::to_string(round * 100 + static_cast<int>(f))});
        }
        for (int m = 0; m < 2; ++m) {
            commands.push_back(
                {"macro", "new", "r" + std::to_string(round) + "m" + std::to_string(m), "p:20", "r:20"});
        }
        for (int code : RunAtOnce(ctl, commands)) {
            ASSERT_EQ(code, 0);
        }
        updates += static_cast<int>(commands.size());
        const IniDocument settings = LoadIniDocument(ctl.SettingsFile()).document;
        for (size_t f = 0; f < keys.size(); ++f) {
            // The default of -1 counts a missing key as lost.
            lost += settings.GetInt(u"Profile0Setting", keys[f], -1) != round * 100 + static_cast<int>(f);
        }
    }
    MacroStore macros;
    ASSERT_EQ(LoadStore(macros, ctl.DataFolder() / "MacroSetting").status, IniReadStatus::Ok);
    std::set<std::u16string> names(macros.names.begin(), macros.names.end());
    // Only the first Count() section numbers belong to live macros.
    std::set<int32_t> sections(macros.sectionNumbers.begin(), macros.sectionNumbers.begin() + macros.Count());
    // Every macro name is unique, such as "r3m0", so the shortfall from two per round is the
    // number of macros lost.
    lost += 2 * kRounds - static_cast<int>(names.size());
    // Equal counts mean no two macros were given the same section.
    EXPECT_EQ(sections.size(), names.size()) << "macros share a section";
    EXPECT_GE(updates, 400);
    EXPECT_EQ(lost, 0) << "lost " << lost << " of " << updates << " updates";
}

}  // namespace
}  // namespace zv::test
