// The pointer keeps moving while the helper's session bus stalls and while it
// takes in a very large settings file: a bus daemon of the driver's own is
// stopped for 5 s while the source moves at 1 kHz and a level change asks the
// helper to tell the app; then a 60 MB settings file is applied by SIGHUP and
// over the bus. The longest pause in the output's motion is measured in each
// phase, beside the pauses in what the driver sent.

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "VmKit.h"
#include "VmModes.h"

namespace vm {

namespace {

constexpr const char* kBusSocket = "/tmp/session-bus";
constexpr const char* kBusConfig = "/etc/zv-session-bus.conf";
constexpr const char* kBusSend = "/bin/dbus-send";
constexpr size_t kLargeFileBytes = 60u << 20;

// The goal is 20 ms. Under TCG on a shared host the whole VM, sender and
// helper alike, is now and then held up for tens of milliseconds; such a hold
// shows as a pause in sending too. So a pause of the pointer counts against
// the helper only for the part of it in which the driver went on sending, and
// that part must stay within the limit: above the goal, for the emulation's
// own scheduling noise, and far below the seconds the faults froze it for.
constexpr int64_t kGoalMs = 20;
constexpr int64_t kLimitMs = 50;
constexpr int64_t kSendPauseUs = 5000;  // a longer pause in sending is the VM held up

struct Pauses {
    int64_t pointerMs = 0;  // the longest pause in the output's motion
    int64_t sendingMs = 0;  // the longest pause in sending
    int64_t helperMs = 0;   // the longest part of a pointer pause while sending went on
};

Pauses Measure(const std::vector<int64_t>& sent, const std::vector<int64_t>& seen) {
    Pauses p;
    std::vector<std::pair<int64_t, int64_t>> held;  // pauses in sending
    for (size_t j = 1; j < sent.size(); ++j) {
        p.sendingMs = std::max(p.sendingMs, (sent[j] - sent[j - 1]) / 1000);
        if (sent[j] - sent[j - 1] > kSendPauseUs) {
            held.emplace_back(sent[j - 1], sent[j]);
        }
    }
    for (size_t i = 1; i < seen.size(); ++i) {
        const int64_t from = seen[i - 1];
        const int64_t to = seen[i];
        int64_t covered = 0;
        for (const auto& [a, b] : held) {
            covered += std::max<int64_t>(0, std::min(b, to) - std::max(a, from));
        }
        p.pointerMs = std::max(p.pointerMs, (to - from) / 1000);
        p.helperMs = std::max(p.helperMs, (to - from - covered) / 1000);
    }
    return p;
}

// The settings that read well, followed by a section of filler up to 60 MB.
void WriteLargeSettings(const std::filesystem::path& file) {
    const std::string good = ReadText(file.string());
    const std::filesystem::path next = file.string() + ".large";
    {
        std::ofstream out(next, std::ios::binary | std::ios::trunc);
        out << good << "\n[Filler]\n";
        std::string line;
        for (size_t written = good.size(), i = 0; written < kLargeFileBytes; ++i) {
            line = "Key" + std::to_string(i) + "=" + std::string(100, 'x') + "\n";
            out << line;
            written += line.size();
        }
        if (!out) {
            Fail("cannot write the large settings file");
        }
    }
    std::filesystem::rename(next, file);
}

struct Phase {
    std::string name;
    int durationMs;
    std::function<void(int64_t)> at;  // called each millisecond of the phase
};

}  // namespace

int RunStall(const std::string& hid, const std::string& log) {
    Process bus;
    bus.Start({"/bin/dbus-daemon", std::string("--config-file=") + kBusConfig, "--nofork", "--nopidfile",
               std::string("--address=unix:path=") + kBusSocket},
              {}, "/tmp/dbus-daemon.log");
    struct stat st {};
    const int64_t end = NowUs() + 30000000LL;
    while (stat(kBusSocket, &st) != 0) {
        if (NowUs() > end || !bus.Running()) {
            Say("FAIL the session bus did not start: " + ReadText("/tmp/dbus-daemon.log"));
            return 1;
        }
        SleepMs(20);
    }
    const std::map<std::string, std::string> env{
        {"DBUS_SESSION_BUS_ADDRESS", std::string("unix:path=") + kBusSocket}};
    WriteCheckSettings(SettingsFile());
    Source source(SourceSetup{"vm moving mouse"});
    Helper helper(hid, log);
    helper.Start({&source}, {}, env);
    if (!LogHas(log, "serving")) {
        helper.Fail("the helper does not serve on the bus");
    }
    Ok("the helper serves on the VM's session bus and drives the mouse");
    FrameRecorder recorder(NodeNamed(OutputName(source.Name())), true);

    Process apply;
    std::vector<Phase> phases{
        {"calm", 2000, {}},
        {"bus stopped for 5 s, a level change to report", 6000,
         [&](int64_t ms) {
             if (ms == 200) {
                 bus.Signal(SIGSTOP);
             } else if (ms == 500) {
                 source.Frame(EV_KEY, BTN_FORWARD, 1);
                 source.Frame(EV_KEY, BTN_FORWARD, 0);
             } else if (ms == 5200) {
                 bus.Signal(SIGCONT);
             }
         }},
        {"60 MB settings file by SIGHUP", 5000,
         [&](int64_t ms) {
             if (ms == 500) {
                 helper.Proc().Signal(SIGHUP);
             }
         }},
        {"60 MB settings file applied over the bus", 5000,
         [&](int64_t ms) {
             if (ms == 500) {
                 apply.Start({kBusSend, "--session", "--print-reply", "--reply-timeout=60000",
                              "--dest=org.qarv.ZurideVizav.Hid", "/Window",
                              "org.qarv.ZurideVizav.Window.Message", "uint32:1279", "int64:0", "int64:0"},
                             env, "/tmp/apply-reply");
             }
         }},
    };
    bool passed = true;
    bool large = false;
    for (const Phase& phase : phases) {
        if (!helper.Proc().Running()) {
            Say("FAIL " + phase.name + ": the helper is no longer running");
            passed = false;
            continue;
        }
        if (phase.name.find("60 MB") != std::string::npos && !large) {
            WriteLargeSettings(SettingsFile());
            large = true;
        }
        recorder.Drain();
        std::vector<int64_t> sent;
        const int count = SendPaced(source, 1000, phase.durationMs, phase.at, sent);
        std::vector<int64_t> seen;
        for (const FrameRecorder::Frame& f : recorder.DrainUntil(count)) {
            seen.push_back(f.atUs);
        }
        const Pauses pauses = Measure(sent, seen);
        const std::string figures =
            phase.name + ": the pointer paused " + std::to_string(pauses.helperMs) +
            " ms while the source moved (goal " + std::to_string(kGoalMs) + ", limit " +
            std::to_string(kLimitMs) + "); longest pause of the pointer " + std::to_string(pauses.pointerMs) +
            " ms, of sending " + std::to_string(pauses.sendingMs) + " ms; " + std::to_string(seen.size()) +
            " of " + std::to_string(count) + " frames came out, reader overflows " +
            std::to_string(recorder.Dropped());
        const bool frameLoss = seen.size() + count / 100 < static_cast<size_t>(count);
        if (pauses.helperMs > kLimitMs || frameLoss || !helper.Proc().Running()) {
            Say("FAIL " + figures + (helper.Proc().Running() ? "" : "; the helper ended"));
            passed = false;
        } else {
            Ok(figures);
        }
    }
    if (apply.Pid() > 0) {
        const int status = apply.Wait(60000);
        std::string reply = ReadText("/tmp/apply-reply");
        std::replace(reply.begin(), reply.end(), '\n', ' ');
        Say("note: the apply over the bus ended with status " + std::to_string(status) + ": " + reply);
    }
    if (!helper.Proc().Running()) {
        helper.Fail("the helper ended during the phases");
    }
    // The level change reached the bus once the bus ran again.
    if (!LogHas(log, "message 1286 wParam 0 lParam 3", 20000)) {
        Say("FAIL the level change was never reported");
        passed = false;
    }
    Say(passed ? "PASS" : "FAIL");
    return passed ? 0 : 1;
}

}  // namespace vm
