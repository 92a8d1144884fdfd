// How long a zuridevizav-ctl command takes from exec to exit, beside the
// cheapest process there is. Each iteration runs /bin/true and then the
// command, so both meet the same machine load; the counter x_true is the
// median of the per-pair ratios (command time / /bin/true time), true_us and
// median_us the median times of each. The commands that only read or write
// the settings files should stay within 2.5x; set also waits for its file to
// reach the disk (DurableWriteAlone shows what that wait costs by itself),
// and apply starts the bus-side helper program (Qt and the bus library).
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
// finds no helper to tell and no desktop's helper is ever reached. It goes
// when the benchmark ends.
class PrivateHome {
  public:
    PrivateHome() : dir_(fs::temp_directory_path() / ("zv_ctl_bench_" + std::to_string(::getpid()))) {
        fs::create_directories(dir_);
        ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
        ::setenv("XDG_STATE_HOME", (dir_ / "state").c_str(), 1);
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    ~PrivateHome() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    const fs::path& Dir() const { return dir_; }

  private:
    fs::path dir_;
};

const fs::path& ConfigHome() {
    static const PrivateHome home;
    return home.Dir();
}

double Median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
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
    std::vector<double> ratios, trueTimes, commandTimes;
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
        commandTimes.push_back(command);
    }
    state.counters["x_true"] = Median(ratios);
    state.counters["true_us"] = Median(trueTimes) * 1e6;
    state.counters["median_us"] = Median(commandTimes) * 1e6;
}

// What set cannot go below: every save writes the whole file to a new file
// beside it, waits for it to reach the disk (fsync) and renames it over the
// old one. This does just that with a file of the settings file's size, in
// the same folder, without starting a process, paired with /bin/true like
// the commands.
void DurableWriteAlone(benchmark::State& state) {
    ConfigHome();
    if (RunOnce({ZV_CTL_BINARY, "load"}) < 0) {
        state.SkipWithError("the first load failed");
        return;
    }
    const fs::path folder = ConfigHome() / "Qarv" / "ZurideVizav";
    const std::string bytes(static_cast<size_t>(fs::file_size(folder / "ZurideVizav")), 'x');
    const fs::path temp = folder / ".durable-write", target = folder / "durable-write";
    std::vector<double> ratios, writeTimes;
    for (auto _ : state) {
        const double base = RunOnce({"/bin/true"});
        const auto start = Clock::now();
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const bool written = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size()) &&
                             ::fsync(fd) == 0 && ::close(fd) == 0 &&
                             ::rename(temp.c_str(), target.c_str()) == 0;
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (!written || base <= 0) {
            state.SkipWithError("the write failed");
            return;
        }
        state.SetIterationTime(seconds);
        ratios.push_back(seconds / base);
        writeTimes.push_back(seconds);
    }
    state.counters["x_true"] = Median(ratios);
    state.counters["median_us"] = Median(writeTimes) * 1e6;
}

BENCHMARK_CAPTURE(CtlCommand, load, std::vector<std::string>{"load"})->UseManualTime()->Iterations(41);
BENCHMARK_CAPTURE(CtlCommand, set, std::vector<std::string>{"set", "0", "DPI_Cur", "1"})
    ->UseManualTime()
    ->Iterations(41);
BENCHMARK_CAPTURE(CtlCommand, macro_list, std::vector<std::string>{"macro", "list"})
    ->UseManualTime()
    ->Iterations(41);
BENCHMARK(DurableWriteAlone)->UseManualTime()->Iterations(41);
BENCHMARK_CAPTURE(CtlCommand, version, std::vector<std::string>{"--version"})
    ->UseManualTime()
    ->Iterations(41);
BENCHMARK_CAPTURE(CtlCommand, apply, std::vector<std::string>{"apply"})->UseManualTime()->Iterations(21);

}  // namespace

BENCHMARK_MAIN();
