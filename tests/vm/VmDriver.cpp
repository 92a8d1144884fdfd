// Runs inside the test VM (as a static program): creates a source mouse with
// uinput, writes a settings file, starts the helper on it, presses buttons and
// moves the source mouse, and checks what comes out of the helper's output
// device. Then it kills the helper with SIGKILL and checks that the source
// mouse is free and readable again. Prints "VMTEST: PASS" or "VMTEST: FAIL ..."
// on its standard output, which the VM's init sends to the serial console.
//
//   vm-driver HELPER LOGFILE

#include <dirent.h>
#include <fcntl.h>
#include <linux/uinput.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/helper/AppliedSettings.h"
#include "core/recoil/RecoilSteps.h"
#include "core/settings/DataPaths.h"
#include "core/settings/ProfileConfigFile.h"
#include "platform/EvdevDevices.h"

namespace {

using namespace zv;

// Delays are checked against a window around what is due. The VM emulates its
// CPU on a busy host: when the host holds the helper up between deciding on an
// event and writing it, that event is late and the gap to the next one short
// by as much. A helper that drops or halves delays is still far outside.
constexpr int64_t kEarlyMs = 25;
constexpr int64_t kLateMs = 400;
constexpr int kWaitEventMs = 8000;

int64_t NowUs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000LL + ts.tv_nsec / 1000;
}

[[noreturn]] void Fail(const std::string& why, const std::string& log = {}) {
    std::printf("VMTEST: FAIL %s\n", why.c_str());
    if (!log.empty()) {
        std::ifstream in(log);
        std::string line;
        while (std::getline(in, line)) {
            std::printf("VMTEST: helper log: %s\n", line.c_str());
        }
    }
    std::fflush(stdout);
    std::exit(1);
}

void Ok(const std::string& what) {
    std::printf("VMTEST: ok %s\n", what.c_str());
    std::fflush(stdout);
}

void SleepMs(int ms) {
    timespec ts{ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&ts, nullptr);
}

std::string NodeNamed(const std::string& name) {
    DIR* dir = opendir("/dev/input");
    if (!dir) {
        return {};
    }
    std::string found;
    while (const dirent* e = readdir(dir)) {
        if (std::strncmp(e->d_name, "event", 5) != 0) {
            continue;
        }
        const std::string path = std::string("/dev/input/") + e->d_name;
        const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
        if (fd < 0) {
            continue;
        }
        char n[256] = {};
        ioctl(fd, EVIOCGNAME(sizeof n - 1), n);
        close(fd);
        if (name == n) {
            found = path;
        }
    }
    closedir(dir);
    return found;
}

// The source mouse the helper is to drive.
class Source {
  public:
    explicit Source(const std::string& name) : name_(name) {
        fd_ = open("/dev/uinput", O_WRONLY | O_NONBLOCK);
        if (fd_ < 0) {
            Fail(std::string("cannot open /dev/uinput: ") + std::strerror(errno));
        }
        ioctl(fd_, UI_SET_EVBIT, EV_KEY);
        ioctl(fd_, UI_SET_EVBIT, EV_REL);
        for (int b = BTN_LEFT; b <= BTN_TASK; ++b) {
            ioctl(fd_, UI_SET_KEYBIT, b);
        }
        for (int r : {REL_X, REL_Y, REL_WHEEL}) {
            ioctl(fd_, UI_SET_RELBIT, r);
        }
        uinput_setup setup{};
        setup.id.bustype = BUS_USB;
        setup.id.vendor = 0x1234;
        setup.id.product = 0x5678;
        std::strncpy(setup.name, name.c_str(), UINPUT_MAX_NAME_SIZE - 1);
        if (ioctl(fd_, UI_DEV_SETUP, &setup) < 0 || ioctl(fd_, UI_DEV_CREATE) < 0) {
            Fail(std::string("cannot create the source mouse: ") + std::strerror(errno));
        }
        for (int i = 0; i < 250 && node_.empty(); ++i) {
            SleepMs(20);
            node_ = NodeNamed(name);
        }
        if (node_.empty()) {
            Fail(name + " has no event node");
        }
    }
    ~Source() {
        ioctl(fd_, UI_DEV_DESTROY);
        close(fd_);
    }
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;
    const std::string& Node() const { return node_; }
    // The name of the helper's output pointer for this mouse.
    std::string OutputName() const { return OutputPointerName(name_); }
    void Send(uint16_t type, uint16_t code, int32_t value) {
        input_event e{};
        e.type = type;
        e.code = code;
        e.value = value;
        if (write(fd_, &e, sizeof e) != sizeof e) {
            Fail("cannot write to the source mouse");
        }
    }
    void Frame(uint16_t type, uint16_t code, int32_t value) {
        Send(type, code, value);
        Send(EV_SYN, SYN_REPORT, 0);
    }
    void Click(uint16_t button, int holdMs) {
        Frame(EV_KEY, button, 1);
        SleepMs(holdMs);
        Frame(EV_KEY, button, 0);
    }
    // Whether another reader holds the grab.
    bool Grabbed() const {
        const int fd = open(node_.c_str(), O_RDONLY | O_NONBLOCK);
        if (fd < 0) {
            return false;
        }
        const bool busy = ioctl(fd, EVIOCGRAB, 1) < 0 && errno == EBUSY;
        close(fd);  // also ends our own grab
        return busy;
    }

  private:
    int fd_ = -1;
    std::string name_;
    std::string node_;
};

struct Seen {
    uint16_t type;
    uint16_t code;
    int32_t value;
    int64_t atMs;  // kernel time of the event
    bool Is(uint16_t t, uint16_t c, int32_t v) const { return type == t && code == c && value == v; }
};

std::string Describe(const std::vector<Seen>& events) {
    std::ostringstream os;
    for (const Seen& e : events) {
        os << " [" << e.type << ":" << e.code << "=" << e.value << " @" << e.atMs << "]";
    }
    return os.str();
}

// A reader of event nodes (the helper's output pointer and keyboard, or the
// freed source), taken together.
class Reader {
  public:
    explicit Reader(const std::vector<std::string>& nodes) {
        for (const std::string& node : nodes) {
            const int fd = open(node.c_str(), O_RDONLY | O_NONBLOCK);
            if (fd < 0) {
                Fail("cannot read " + node);
            }
            int clock = CLOCK_MONOTONIC;
            ioctl(fd, EVIOCSCLOCKID, &clock);
            fds_.push_back({fd, POLLIN, 0});
        }
    }
    explicit Reader(const std::string& node) : Reader(std::vector<std::string>{node}) {}
    ~Reader() {
        for (const pollfd& p : fds_) {
            close(p.fd);
        }
    }
    // The next `count` events other than frames, or fewer after a timeout.
    std::vector<Seen> Take(size_t count, int timeoutMs = kWaitEventMs) {
        std::vector<Seen> seen;
        const int64_t end = NowUs() / 1000 + timeoutMs;
        while (seen.size() < count) {
            const int64_t left = end - NowUs() / 1000;
            if (left <= 0 || poll(fds_.data(), fds_.size(), static_cast<int>(left)) <= 0) {
                break;
            }
            for (const pollfd& p : fds_) {
                input_event e{};
                while (seen.size() < count && read(p.fd, &e, sizeof e) == sizeof e) {
                    if (e.type != EV_SYN) {
                        seen.push_back({e.type, e.code, e.value,
                                        e.input_event_sec * 1000LL + e.input_event_usec / 1000});
                    }
                }
            }
        }
        return seen;
    }
    // Nothing more arrives within ms.
    bool Quiet(int ms) { return Take(1, ms).empty(); }

  private:
    std::vector<pollfd> fds_;
};

void ExpectCodes(const std::string& what, const std::vector<Seen>& got,
                 const std::vector<std::tuple<uint16_t, uint16_t, int32_t>>& want, const std::string& log) {
    bool same = got.size() == want.size();
    for (size_t i = 0; same && i < got.size(); ++i) {
        same = got[i].Is(std::get<0>(want[i]), std::get<1>(want[i]), std::get<2>(want[i]));
    }
    if (!same) {
        Fail(what + ": got" + Describe(got), log);
    }
}

void ExpectGap(const std::string& what, const Seen& from, const Seen& to, int64_t ms, const std::string& log) {
    const int64_t gap = to.atMs - from.atMs;
    if (gap < ms - kEarlyMs || gap > ms + kLateMs) {
        Fail(what + ": " + std::to_string(gap) + " ms where " + std::to_string(ms) + " were due", log);
    }
}

ButtonAssignment MacroEntry(int button, std::vector<MacroEvent> events, int mode, int times) {
    ButtonAssignment entry{};
    entry.buttonNumber = static_cast<uint8_t>(button);
    entry.functionType = kFuncMacro;
    std::memcpy(entry.steps, events.data(), events.size() * sizeof(MacroEvent));
    entry.stepCount = static_cast<uint8_t>(events.size());
    entry.repeatType = static_cast<uint8_t>(mode);
    entry.repeatTimes = static_cast<uint8_t>(times);
    entry.sourceIndex = -1;  // no stored macro: the driver writes no stores
    return entry;
}

void WriteSettings(const std::filesystem::path& file) {
    MouseSettings settings = helper::DefaultMouseSettings();
    ProfileSettings& p = settings.Profiles[0];
    p.DPI_Cur = 2;  // 2000 of the reference 1600
    // Slot 3 (middle): "D" while held; slot 4 (side): A, 100 ms, up, 50 ms, B
    // once; slot 5 (extra): recoil; slot 6 (forward): DPI up; slot 7 (back):
    // "C" three times.
    p.ButtonAssigned[2] = MacroEntry(3, {{36, 0, 1}, {255, 0, 30}, {36, 0, 0}, {255, 0, 30}}, 2, 0);
    p.ButtonAssigned[3] = MacroEntry(4, {{20, 0, 1}, {255, 0, 100}, {20, 0, 0}, {255, 0, 50}, {47, 0, 1}, {47, 0, 0}},
                                     0, 0);
    ButtonAssignment recoil{};
    recoil.buttonNumber = 5;
    recoil.functionType = kFuncRecoil;
    const RecoilSteps steps = EncodeRecoilSteps(8, {{100, 5, -10}, {100, -5, -20}});
    std::memcpy(recoil.steps, &steps, sizeof steps);
    recoil.stepCount = 10;
    recoil.sourceIndex = -1;
    p.ButtonAssigned[4] = recoil;
    p.ButtonAssigned[5].functionType = 208;
    p.ButtonAssigned[6] = MacroEntry(7, {{38, 0, 1}, {255, 0, 40}, {38, 0, 0}, {255, 0, 40}}, 1, 3);
    std::filesystem::create_directories(file.parent_path());
    SetSettingsPaths({file, file.parent_path() / "MacroSetting", file.parent_path() / "BulletSetting"});
    if (!SaveSettings(settings, file).Ok()) {
        Fail("cannot write the settings file " + file.string());
    }
}

bool LogHas(const std::string& log, const std::string& text) {
    for (int i = 0; i < 250; ++i) {
        std::ifstream in(log);
        std::stringstream all;
        all << in.rdbuf();
        if (all.str().find(text) != std::string::npos) {
            return true;
        }
        SleepMs(20);
    }
    return false;
}

// Signals the helper this driver forked, and nothing else: a pid of 0 or
// less would reach a whole process group or every process.
void SignalHelper(pid_t helper, int signal) {
    if (helper <= 0) {
        Fail("no helper of this driver to signal");
    }
    kill(helper, signal);
}

// Starts the helper and waits until it has taken the source mouse over;
// returns its output device's node.
std::string StartHelper(const std::string& helperPath, const std::string& log, const Source& source, pid_t& helper) {
    helper = fork();
    if (helper < 0) {
        Fail("cannot start the helper: fork failed", log);
    }
    if (helper == 0) {
        const int out = open((log + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(out, 2);
        execl(helperPath.c_str(), helperPath.c_str(), "--no-bus", "--log", log.c_str(), nullptr);
        _exit(127);
    }
    // The output device must exist before the grab; watch both come up.
    std::string output;
    bool grabbed = false;
    for (int i = 0; i < 3000 && !(grabbed && !output.empty()); ++i) {
        int status = 0;
        if (waitpid(helper, &status, WNOHANG) == helper) {
            Fail("the helper ended at start, status " + std::to_string(status), log + ".out");
        }
        grabbed = source.Grabbed();
        output = NodeNamed(source.OutputName());
        if (grabbed && output.empty()) {
            Fail("the source mouse was grabbed before the output device existed", log);
        }
        SleepMs(20);
    }
    if (!grabbed || output.empty()) {
        Fail("the helper did not take the mouse over within 60 s", log);
    }
    return output;
}

bool OutputGone(const Source& source) {
    for (int i = 0; i < 500; ++i) {
        if (NodeNamed(source.OutputName()).empty() && NodeNamed(kHelperKeyboardName).empty()) {
            return true;
        }
        SleepMs(20);
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: vm-driver HELPER LOGFILE\n");
        return 2;
    }
    const std::string helperPath = argv[1];
    const std::string log = argv[2];
    setenv("XDG_CONFIG_HOME", "/tmp/config", 1);
    WriteSettings("/tmp/config/Qarv/ZurideVizav/ZurideVizav");
    Source source("vm source mouse");
    Ok("source mouse at " + source.Node());

    const int64_t started = NowUs();
    pid_t helper = 0;
    const std::string output = StartHelper(helperPath, log, source, helper);
    Ok("helper drives the mouse after " + std::to_string((NowUs() - started) / 1000) + " ms; output at " + output);
    // Macro keys come from the helper's keyboard, the rest from the pointer.
    Reader out({output, NodeNamed(kHelperKeyboardName)});

    // Motion at 2000 of 1600, and the time from a source event to the output.
    source.Send(EV_REL, REL_X, 8);
    source.Frame(EV_REL, REL_Y, -4);
    ExpectCodes("motion at level 2", out.Take(2), {{EV_REL, REL_X, 10}, {EV_REL, REL_Y, -5}}, log);
    std::vector<int64_t> latency;
    for (int i = 0; i < 40; ++i) {
        const int64_t sent = NowUs();
        source.Frame(EV_REL, REL_X, 16);
        ExpectCodes("motion sample", out.Take(1), {{EV_REL, REL_X, 20}}, log);
        latency.push_back(NowUs() - sent);
    }
    std::sort(latency.begin(), latency.end());
    Ok("motion scaled 1.25; source to output median " + std::to_string(latency[latency.size() / 2]) + " us, max " +
       std::to_string(latency.back()) + " us");

    // Pass-through of the left button.
    source.Click(BTN_LEFT, 10);
    ExpectCodes("left click", out.Take(2), {{EV_KEY, BTN_LEFT, 1}, {EV_KEY, BTN_LEFT, 0}}, log);
    Ok("left click passes");

    // The key macro with delays.
    source.Click(BTN_SIDE, 10);
    const std::vector<Seen> macro = out.Take(4);
    ExpectCodes("macro", macro, {{EV_KEY, KEY_A, 1}, {EV_KEY, KEY_A, 0}, {EV_KEY, KEY_B, 1}, {EV_KEY, KEY_B, 0}}, log);
    ExpectGap("macro delay A", macro[0], macro[1], 100, log);
    ExpectGap("macro delay A to B", macro[1], macro[2], 50, log);
    Ok("macro A 100 ms B played: gaps " + std::to_string(macro[1].atMs - macro[0].atMs) + " and " +
       std::to_string(macro[2].atMs - macro[1].atMs) + " ms");

    // Count mode: three passes of C.
    source.Click(BTN_BACK, 10);
    const std::vector<Seen> counted = out.Take(6);
    ExpectCodes("count mode", counted,
                {{EV_KEY, KEY_C, 1}, {EV_KEY, KEY_C, 0}, {EV_KEY, KEY_C, 1}, {EV_KEY, KEY_C, 0}, {EV_KEY, KEY_C, 1},
                 {EV_KEY, KEY_C, 0}},
                log);
    ExpectGap("count mode passes", counted[0], counted[4], 160, log);
    if (!out.Quiet(300)) {
        Fail("count mode played more than three passes", log);
    }
    Ok("count mode played three passes");

    // While held: passes repeat until the release, then stop.
    source.Frame(EV_KEY, BTN_MIDDLE, 1);
    const std::vector<Seen> held = out.Take(5);
    source.Frame(EV_KEY, BTN_MIDDLE, 0);
    ExpectCodes("while held", held,
                {{EV_KEY, KEY_D, 1}, {EV_KEY, KEY_D, 0}, {EV_KEY, KEY_D, 1}, {EV_KEY, KEY_D, 0}, {EV_KEY, KEY_D, 1}},
                log);
    // Passes may go on until the release reaches the helper; then it must stop
    // with the key up: a short alternating tail, then silence.
    const std::vector<Seen> after = out.Take(100, 800);
    bool tail = !after.empty() && after.size() <= 6 && after.back().Is(EV_KEY, KEY_D, 0);
    for (size_t i = 0; tail && i < after.size(); ++i) {
        tail = after[i].Is(EV_KEY, KEY_D, i % 2 == 0 ? 0 : 1);
    }
    if (!tail) {
        Fail("while held did not stop at the release:" + Describe(after), log);
    }
    Ok("while held repeats and stops at the release");

    // Recoil: left held, two shots after their delays, left released.
    const int64_t pressed = NowUs() / 1000;
    source.Frame(EV_KEY, BTN_EXTRA, 1);
    const std::vector<Seen> shots = out.Take(5);
    SleepMs(100);
    source.Frame(EV_KEY, BTN_EXTRA, 0);
    ExpectCodes("recoil", shots,
                {{EV_KEY, BTN_LEFT, 1}, {EV_REL, REL_X, 5}, {EV_REL, REL_Y, 10}, {EV_REL, REL_X, -5},
                 {EV_REL, REL_Y, 20}},
                log);
    ExpectGap("first shot", shots[0], shots[1], 100, log);
    ExpectGap("second shot", shots[1], shots[3], 100, log);
    ExpectCodes("recoil release", out.Take(1), {{EV_KEY, BTN_LEFT, 0}}, log);
    Ok("recoil shots after " + std::to_string(shots[1].atMs - shots[0].atMs) + " and " +
       std::to_string(shots[3].atMs - shots[1].atMs) + " ms (pressed at " + std::to_string(pressed) + ")");

    // DPI up: level 3 (3000 of 1600) and the change reported.
    source.Click(BTN_FORWARD, 10);
    if (!LogHas(log, "message 1286 wParam 0 lParam 3")) {
        Fail("the level change was not reported", log);
    }
    source.Frame(EV_REL, REL_X, 8);
    ExpectCodes("motion at level 3", out.Take(1), {{EV_REL, REL_X, 15}}, log);
    Ok("DPI up: level 3 reported, motion scaled 1.875");

    // Hot-plug: a mouse that comes later is driven too, and the app is told
    // of its arrival and of its removal.
    {
        Source second("vm second mouse");
        bool taken = false;
        for (int i = 0; i < 1000 && !taken; ++i) {
            taken = second.Grabbed();
            SleepMs(20);
        }
        if (!taken || !LogHas(log, "message 2325 wParam 2326 lParam 0")) {
            Fail("a mouse plugged in later was not taken over and announced", log);
        }
        Reader secondOut(NodeNamed(second.OutputName()));
        second.Frame(EV_REL, REL_X, 8);
        ExpectCodes("motion of the second mouse", secondOut.Take(1), {{EV_REL, REL_X, 15}}, log);
    }
    if (!LogHas(log, "message 2325 wParam 2327 lParam 0")) {
        Fail("the removal of the second mouse was not announced", log);
    }
    Ok("hot-plug: a later mouse is driven, its arrival and removal announced");

    // SIGKILL: the kernel ends the grab and removes the output device.
    SignalHelper(helper, SIGKILL);
    waitpid(helper, nullptr, 0);
    if (!OutputGone(source)) {
        Fail("the output device outlived the killed helper");
    }
    if (source.Grabbed()) {
        Fail("the source mouse is still grabbed after SIGKILL");
    }
    Reader free(source.Node());
    source.Frame(EV_REL, REL_X, 3);
    ExpectCodes("source after kill", free.Take(1), {{EV_REL, REL_X, 3}}, log);
    Ok("after SIGKILL the source mouse reaches a reader again");

    // SIGTERM with the left button held through the helper: the button is
    // released on the output, the grab ends, the device goes, exit status 0.
    const std::string again = StartHelper(helperPath, log, source, helper);
    {
        Reader last(again);
        source.Frame(EV_KEY, BTN_LEFT, 1);
        ExpectCodes("left held", last.Take(1), {{EV_KEY, BTN_LEFT, 1}}, log);
        SignalHelper(helper, SIGTERM);
        ExpectCodes("release at SIGTERM", last.Take(1), {{EV_KEY, BTN_LEFT, 0}}, log);
    }
    int status = -1;
    waitpid(helper, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        Fail("the helper did not end cleanly at SIGTERM, status " + std::to_string(status), log);
    }
    if (!OutputGone(source) || source.Grabbed()) {
        Fail("SIGTERM left the output device or the grab behind", log);
    }
    source.Frame(EV_KEY, BTN_LEFT, 0);
    Ok("SIGTERM releases the held button, the grab and the output device");
    std::printf("VMTEST: PASS\n");
    std::fflush(stdout);
    return 0;
}
