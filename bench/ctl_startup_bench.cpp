// How long a zuridevizav-ctl command takes from exec to exit, beside the
// cheapest process there is. Each iteration runs /bin/true and then the
// command, so both meet the same machine load; the counter x_true is the
// median of the per-pair ratios (command time / /bin/true time). The
// commands that only read the settings files should stay within 2.5x; set
// also waits for its file to reach the disk, and apply starts the bus-side
// helper program (Qt and the bus library).
//
//   build/bench/ctl_startup_bench --benchmark_repetitions=1

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A private settings folder for the commands, with no session bus, so apply
// finds no helper to tell and no desktop's helper is ever reached.
const fs::path& ConfigHome() {
    static const fs::path home = [] {
        const fs::path dir = fs::temp_directory_path() / ("zv_ctl_bench_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
        ::setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        return dir;
    }();
    return home;
}

// Seconds from spawn to exit; the output goes to /dev/null.
double RunOnce(const std::vector<std::string>& words) {
    std::vector<char*> argv;
    for (const std::string& w : words) {
        argv.push_back(const_cast<char*>(w.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    pid_t pid = 0;
    if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return -1;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

void CtlCommand(benchmark::State& state, std::vector<std::string> args) {
    ConfigHome();
    std::vector<std::string> ctl{ZV_CTL_BINARY};
    ctl.insert(ctl.end(), args.begin(), args.end());
    const std::vector<std::string> baseline{"/bin/true"};
    if (RunOnce({ZV_CTL_BINARY, "load"}) < 0 || RunOnce(ctl) < 0) {  // first start writes the files
        state.SkipWithError("the command failed");
        return;
    }
    std::vector<double> ratios, trueTimes;
    for (auto _ : state) {
        const double base = RunOnce(baseline);
        const double command = RunOnce(ctl);
        if (base <= 0 || command < 0) {
            state.SkipWithError("a run failed");
            return;
        }
        state.SetIterationTime(command);
        ratios.push_back(command / base);
        trueTimes.push_back(base);
    }
    const auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    state.counters["x_true"] = median(ratios);
    state.counters["true_us"] = median(trueTimes) * 1e6;
}

BENCHMARK_CAPTURE(CtlCommand, load, std::vector<std::string>{"load"})->UseManualTime()->Iterations(41);
BENCHMARK_CAPTURE(CtlCommand, set, std::vector<std::string>{"set", "0", "DPI_Cur", "1"})
    ->UseManualTime()
    ->Iterations(41);
BENCHMARK_CAPTURE(CtlCommand, macro_list, std::vector<std::string>{"macro", "list"})
    ->UseManualTime()
    ->Iterations(41);
BENCHMARK_CAPTURE(CtlCommand, version, std::vector<std::string>{"--version"})->UseManualTime()->Iterations(41);
BENCHMARK_CAPTURE(CtlCommand, apply, std::vector<std::string>{"apply"})->UseManualTime()->Iterations(21);

}  // namespace

BENCHMARK_MAIN();
