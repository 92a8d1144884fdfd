// The helper link's speed: one apply notice (1279) to a running helper and
// back, and a whole `zuridevizav-ctl apply` with the helper running.
// Run inside a session bus:  dbus-run-session -- build/bench/helper_bench

#include <benchmark/benchmark.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QProcess>
#include <QThread>
#include <filesystem>

#include "core/settings/DataPaths.h"
#include "core/settings/ProfileConfigFile.h"
#include "platform/HelperLink.h"

namespace {

namespace fs = std::filesystem;

// Compiled-in program folder; both zuridevizav-ctl and the hid helper are started from here.
const QString kAppDir = QStringLiteral(ZV_APP_DIR);

bool HelperUp() {
    return zv::WindowDirectory::Exists(zv::kHelperWindowTitle);
}

// Each iteration sends one kWmHidApply notice; the first one not reported as Delivered marks the
// run as failed and ends the loop.
void BM_ApplyNoticeRoundTrip(benchmark::State& state) {
    if (!HelperUp()) {
        state.SkipWithError("no helper on the bus");
        return;
    }
    for (auto _ : state) {
        const zv::SendResult r = zv::NotifyHelper(zv::kWmHidApply);
        if (r.status != zv::SendStatus::Delivered) {
            state.SkipWithError("notice not delivered");
            break;
        }
        benchmark::DoNotOptimize(r.value);
    }
}
BENCHMARK(BM_ApplyNoticeRoundTrip)->Unit(benchmark::kMillisecond);

// The --help check (up to 5 s) skips builds whose ctl lists no apply command, instead of failing
// on every iteration.
void BM_CtlApplyWithHelper(benchmark::State& state) {
    QProcess help;
    help.start(kAppDir + "/zuridevizav-ctl", {"--help"});
    help.waitForFinished(5000);
    if (!help.readAllStandardOutput().contains("apply")) {
        state.SkipWithError("zuridevizav-ctl has no apply command in this build");
        return;
    }
    if (!HelperUp()) {
        state.SkipWithError("no helper on the bus");
        return;
    }
    for (auto _ : state) {
        QProcess ctl;
        ctl.start(kAppDir + "/zuridevizav-ctl", {"apply"});
        // A run longer than 10 s or a non-zero exit code ends the loop with an error.
        if (!ctl.waitForFinished(10000) || ctl.exitCode() != 0) {
            state.SkipWithError("zuridevizav-ctl apply failed");
            break;
        }
    }
}
BENCHMARK(BM_CtlApplyWithHelper)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Private settings, so the helper checks a real, complete file.
    char pattern[] = "/tmp/zv-bench-XXXXXX";
    // The folder is made before the helper is started, so the helper inherits XDG_CONFIG_HOME
    // pointing at it.
    const fs::path root = ::mkdtemp(pattern);
    ::setenv("XDG_CONFIG_HOME", root.c_str(), 1);
    zv::EnsureDataFolder();
    zv::SettingsCopies copies;
    // Called only for its effect on the settings folder; copies is not read again.
    zv::GetAllSetting(copies, zv::DefaultSettingsPaths().mouse);

    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    qint64 helperPid = 0;
    // A helper is started only when a bus exists and none is up yet; polling waits at most 200 ×
    // 10 ms = 2 s, and the benchmarks skip themselves if it never appears.
    if (zv::WindowDirectory::BusAvailable() && !HelperUp()) {
        QProcess helper;
        helper.setProgram(kAppDir + "/hid");
        helper.setStandardOutputFile(QProcess::nullDevice());
        helper.startDetached(&helperPid);
        for (int i = 0; i < 200 && !HelperUp(); ++i) {
            QThread::msleep(10);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // helperPid stays 0 unless this program started the helper, so a helper that was already
    // running is left alone.
    if (helperPid > 0) {
        ::kill(static_cast<pid_t>(helperPid), SIGTERM);
    }
    fs::remove_all(root);
    return 0;
}
