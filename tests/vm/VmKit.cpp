/*
 * Provides the tools the VM tests use to drive an input helper from outside: virtual source mice
 * made through uinput, lookup and reading of evdev nodes under /dev/input, a child-process
 * wrapper, settings-file writers, and timing and CPU measurements. A test creates Sources, whose
 * constructors wait until the kernel shows each event node by name, then starts the helper with
 * Helper::Start, which waits until every source is grabbed and the output devices exist. Reader
 * and FrameRecorder switch their event nodes to the monotonic clock, so event timestamps compare
 * directly with NowUs. Every check reports failure by throwing CaseFailed through Fail, and
 * Helper::Fail first appends the helper's own logs to the message.
 */
#include "VmKit.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/uinput.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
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
#include <memory>
#include <sstream>

#include "core/helper/AppliedSettings.h"
#include "core/recoil/RecoilSteps.h"
#include "core/settings/DataPaths.h"
#include "core/settings/ProfileConfigFile.h"

namespace vm {

namespace {

// Width of one word in the bitmasks that the evdev ioctls fill, counted in bits.
constexpr size_t kLongBits = 8 * sizeof(unsigned long);

// Picks the word bit / kLongBits and the bit within it. With 64-bit longs, bit 70 is bit 6 of word
// 1. The caller keeps bit no higher than the max the vector was sized for.
bool Bit(const std::vector<unsigned long>& bits, unsigned bit) {
    return (bits[bit / kLongBits] >> (bit % kLongBits)) & 1UL;
}

// What the device declares of an event type, or (state) which keys are down.
std::vector<unsigned long> Bits(int fd, unsigned type, unsigned max, bool state = false) {
    // max / kLongBits + 1 words cover bits 0..max. KEY_MAX 767 with 64-bit longs gives 12 words,
    // which is 768 bits.
    std::vector<unsigned long> bits(max / kLongBits + 1);
    const size_t size = bits.size() * sizeof(unsigned long);
    // When the ioctl fails the mask is zeroed, so the callers report no key or axis rather than
    // leftover data.
    if (ioctl(fd, state ? EVIOCGKEY(size) : EVIOCGBIT(type, size), bits.data()) < 0) {
        std::fill(bits.begin(), bits.end(), 0);
    }
    return bits;
}

std::string NameOf(int fd) {
    // The buffer is zeroed and the ioctl gets one byte less than its size, so the name always ends
    // in a zero and is empty if the ioctl fails.
    char name[256] = {};
    ioctl(fd, EVIOCGNAME(sizeof name - 1), name);
    return name;
}

}  // namespace

// Monotonic time in microseconds, the clock Reader and FrameRecorder select for their event
// timestamps.
int64_t NowUs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000LL + ts.tv_nsec / 1000;
}

void SleepMs(int ms) {
    // Splits ms into seconds and nanoseconds, so 1500 becomes {1, 500000000}. nanosleep writes the
    // time still left back into ts, so a signal only resumes the sleep.
    timespec ts{ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

void Fail(const std::string& why) {
    throw CaseFailed(why);
}

void Say(const std::string& line) {
    std::printf("VMTEST: %s\n", line.c_str());
    std::fflush(stdout);
}

void Ok(const std::string& what) {
    Say("ok " + what);
}

// Lists every /dev/input/event* node that can be opened, paired with its device name, in readdir
// order. Nodes that fail to open are skipped, and a missing directory gives an empty list.
std::vector<Node> InputNodes() {
    std::vector<Node> nodes;
    DIR* dir = opendir("/dev/input");
    if (!dir) {
        return nodes;
    }
    while (const dirent* e = readdir(dir)) {
        if (std::strncmp(e->d_name, "event", 5) != 0) {
            continue;
        }
        const std::string path = std::string("/dev/input/") + e->d_name;
        const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        nodes.push_back({path, NameOf(fd)});
        close(fd);
    }
    closedir(dir);
    return nodes;
}

// Returns the first node whose name matches exactly, or an empty path. If two devices share a
// name, the first one listed wins.
std::string NodeNamed(const std::string& name) {
    for (const Node& n : InputNodes()) {
        if (n.name == name) {
            return n.path;
        }
    }
    return {};
}

// Rescans every 10 ms. The do-while makes at least one scan even when ms is 0.
std::string AwaitNode(const std::string& name, int ms) {
    const int64_t end = NowUs() + ms * 1000LL;
    do {
        std::string found = NodeNamed(name);
        if (!found.empty()) {
            return found;
        }
        SleepMs(10);
    } while (NowUs() < end);
    return {};
}

// True as soon as no device carries the name. The first check runs even when ms is 0.
bool AwaitNoNode(const std::string& name, int ms) {
    const int64_t end = NowUs() + ms * 1000LL;
    do {
        if (NodeNamed(name).empty()) {
            return true;
        }
        SleepMs(10);
    } while (NowUs() < end);
    return false;
}

// Creates the device at once, so a constructed Source always has a node, and failures throw.
Source::Source(SourceSetup setup) : spec_(std::move(setup)) {
    Create();
}

// Unplug leaves fd_ at -1, so an unplugged source is not destroyed twice.
Source::~Source() {
    if (fd_ >= 0) {
        ioctl(fd_, UI_DEV_DESTROY);
        close(fd_);
    }
}

// Declares key bits BTN_LEFT through BTN_TASK, relative X, Y and wheel, and the high-resolution
// wheel on request. It then waits up to 5 s for the node by name, so the name should be unique
// among input devices, or node_ may point at another device.
void Source::Create() {
    fd_ = open("/dev/uinput", O_WRONLY | O_NONBLOCK | O_CLOEXEC);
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
    if (spec_.hiResWheel) {
        ioctl(fd_, UI_SET_RELBIT, REL_WHEEL_HI_RES);
    }
    uinput_setup setup{};
    setup.id.bustype = spec_.bus;
    setup.id.vendor = spec_.vendor;
    setup.id.product = spec_.product;
    setup.id.version = spec_.version;
    // setup is zeroed and at most UINPUT_MAX_NAME_SIZE - 1 bytes are copied, so the name stays
    // zero-terminated even when truncated.
    std::strncpy(setup.name, spec_.name.c_str(), UINPUT_MAX_NAME_SIZE - 1);
    if (ioctl(fd_, UI_DEV_SETUP, &setup) < 0 || ioctl(fd_, UI_DEV_CREATE) < 0) {
        Fail("cannot create the source mouse " + spec_.name + ": " + std::strerror(errno));
    }
    node_ = AwaitNode(spec_.name, 5000);
    if (node_.empty()) {
        Fail(spec_.name + " has no event node");
    }
}

// Waits until no node carries the name, so a later Plug cannot find the old node. Plug then
// re-runs Create with the same spec, and node_ may change.
void Source::Unplug() {
    ioctl(fd_, UI_DEV_DESTROY);
    close(fd_);
    fd_ = -1;
    if (!AwaitNoNode(spec_.name, 5000)) {
        Fail(spec_.name + " did not go away");
    }
}

void Source::Plug() {
    Create();
}

// No SYN_REPORT follows, so readers receive the event only after a later report. Frame adds one.
void Source::Send(uint16_t type, uint16_t code, int32_t value) {
    Write({input_event{{}, type, code, value}});
}

void Source::Frame(uint16_t type, uint16_t code, int32_t value) {
    Write({input_event{{}, type, code, value}, input_event{{}, EV_SYN, SYN_REPORT, 0}});
}

// A short write counts as failure, just like an error.
void Source::Write(const std::vector<input_event>& events) {
    const ssize_t size = static_cast<ssize_t>(events.size() * sizeof(input_event));
    if (write(fd_, events.data(), size) != size) {
        Fail("cannot write to the source mouse " + spec_.name);
    }
}

// The press and the release are each a full report, with holdMs between them.
void Source::Click(uint16_t button, int holdMs) {
    Frame(EV_KEY, button, 1);
    SleepMs(holdMs);
    Frame(EV_KEY, button, 0);
}

// Probes by trying to grab the node itself: EBUSY means some other client holds the grab. If the
// probe's own grab succeeds, closing the descriptor drops it. An unopenable node counts as not
// grabbed.
bool Source::Grabbed() const {
    const int fd = open(node_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool busy = ioctl(fd, EVIOCGRAB, 1) < 0 && errno == EBUSY;
    close(fd);  // also ends our own grab
    return busy;
}

// Formats each event as " [type:code=value @ms]" for failure messages.
std::string Describe(const std::vector<Seen>& events) {
    std::ostringstream os;
    for (const Seen& e : events) {
        os << " [" << e.type << ":" << e.code << "=" << e.value << " @" << e.AtMs() << "]";
    }
    return os.str();
}

// Monotonic timestamps put events on the same clock as NowUs.
Reader::Reader(const std::string& node) : path_(node) {
    fd_ = open(node.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        Fail("cannot read " + node + ": " + std::strerror(errno));
    }
    int clock = CLOCK_MONOTONIC;
    ioctl(fd_, EVIOCSCLOCKID, &clock);
}

// Returns null when the node is absent before the open, or has vanished by the time the open
// failed. The failure is rethrown only while the node still exists, so a device removed mid-scan
// is simply skipped.
std::unique_ptr<Reader> Reader::IfPresent(const std::string& node) {
    if (access(node.c_str(), F_OK) != 0) {
        return nullptr;
    }
    try {
        return std::make_unique<Reader>(node);
    } catch (const CaseFailed&) {
        if (access(node.c_str(), F_OK) != 0) {
            return nullptr;
        }
        throw;
    }
}

Reader::~Reader() {
    close(fd_);
}

// Collects up to count events within timeoutMs, draining everything readable after each poll. It
// stops at the deadline, on a poll timeout or error, or when the device is gone. gone_ sticks, so
// later calls return empty at once. Timestamps are kept in microseconds.
std::vector<Seen> Reader::Take(size_t count, int timeoutMs) {
    std::vector<Seen> seen;
    const int64_t end = NowUs() / 1000 + timeoutMs;
    while (seen.size() < count && !gone_) {
        const int64_t left = end - NowUs() / 1000;
        pollfd p{fd_, POLLIN, 0};
        if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) {
            break;
        }
        input_event e{};
        ssize_t n = 0;
        while (seen.size() < count && (n = read(fd_, &e, sizeof e)) == sizeof e) {
            // SYN_REPORT and other SYN codes are dropped, but SYN_DROPPED is kept so callers can
            // see lost events.
            if (e.type != EV_SYN || e.code == SYN_DROPPED) {
                seen.push_back({e.type, e.code, e.value, e.input_event_sec * 1000000LL + e.input_event_usec});
            }
        }
        // ENODEV means the device was removed, while EAGAIN just ends this batch.
        if (n < 0 && errno == ENODEV) {
            gone_ = true;
        }
    }
    return seen;
}

// Reads the current key-down state, not the queued events, and returns the held codes in ascending
// order. The list is empty if the ioctl fails.
std::vector<int> Reader::KeysDown() const {
    const std::vector<unsigned long> bits = Bits(fd_, EV_KEY, KEY_MAX, true);
    std::vector<int> down;
    for (int code = 0; code <= KEY_MAX; ++code) {
        if (Bit(bits, code)) {
            down.push_back(code);
        }
    }
    return down;
}

// Checks the declared capability, not the current state.
bool Reader::HasKey(int code) const {
    return Bit(Bits(fd_, EV_KEY, KEY_MAX), code);
}

bool Reader::HasRel(int code) const {
    return Bit(Bits(fd_, EV_REL, REL_MAX), code);
}

// All fields stay zero if the ioctl fails.
input_id Reader::Id() const {
    input_id id{};
    ioctl(fd_, EVIOCGID, &id);
    return id;
}

// Compares the count, then each event's type, code and value in order; timestamps are ignored. A
// mismatch reports everything that was received.
void ExpectCodes(const std::string& what, const std::vector<Seen>& got, const Expected& want) {
    bool same = got.size() == want.size();
    for (size_t i = 0; same && i < got.size(); ++i) {
        same = got[i].Is(std::get<0>(want[i]), std::get<1>(want[i]), std::get<2>(want[i]));
    }
    if (!same) {
        Fail(what + ": got" + Describe(got));
    }
}

// A child still running is killed and reaped, with up to 10 s allowed.
Process::~Process() {
    if (Running()) {
        Signal(SIGKILL);
        Wait(10000);
    }
}

// argv[0] must be a path, since execv does not search PATH. The environment is changed only in the
// child. With outFile given, stdout and stderr are both appended to it. Exit status 127 means
// execv failed.
void Process::Start(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                    const std::string& outFile) {
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    // Resets state so one Process object can be started again.
    reaped_ = false;
    status_ = -1;
    pid_ = fork();
    if (pid_ < 0) {
        // Keeps pid_ at 0 so that Running, Signal and the destructor treat the process as absent.
        pid_ = 0;
        Fail("fork failed for " + argv[0]);
    }
    if (pid_ == 0) {
        for (const auto& [name, value] : env) {
            setenv(name.c_str(), value.c_str(), 1);
        }
        if (!outFile.empty()) {
            const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            dup2(out, 1);
            dup2(out, 2);
        }
        execv(args[0], args.data());
        _exit(127);
    }
}

// Reaps without blocking and caches the raw waitpid status. Once reaped, the process reports false
// from then on.
bool Process::Running() {
    if (pid_ <= 0 || reaped_) {
        return false;
    }
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        reaped_ = true;
        status_ = status;
        return false;
    }
    return true;
}

void Process::Signal(int signal) {
    if (pid_ <= 0 || reaped_) {
        Fail("no process of this driver to signal");
    }
    kill(pid_, signal);
}

// Polls every 5 ms and returns the raw status, or -1 on timeout. After Running has reaped the
// child, Wait(0) returns the status at once.
int Process::Wait(int ms) {
    const int64_t end = NowUs() + ms * 1000LL;
    while (Running()) {
        if (NowUs() >= end) {
            return -1;
        }
        SleepMs(5);
    }
    return status_;
}

namespace {

// Copies the events byte for byte into steps and stores their count. mode and times go into
// repeatType and repeatTimes.
zv::ButtonAssignment MacroEntry(int button, std::vector<zv::MacroEvent> events, int mode, int times) {
    zv::ButtonAssignment entry{};
    entry.buttonNumber = static_cast<uint8_t>(button);
    entry.functionType = zv::kFuncMacro;
    std::memcpy(entry.steps, events.data(), events.size() * sizeof(zv::MacroEvent));
    entry.stepCount = static_cast<uint8_t>(events.size());
    entry.repeatType = static_cast<uint8_t>(mode);
    entry.repeatTimes = static_cast<uint8_t>(times);
    entry.sourceIndex = -1;  // the steps are all in the entry; no store names them
    return entry;
}

// Points the settings paths at this file and at two sibling paths in the same directory before
// saving.
void Save(const zv::MouseSettings& settings, const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    zv::SetSettingsPaths({file, file.parent_path() / "MacroSetting", file.parent_path() / "BulletSetting"});
    if (!zv::SaveSettings(settings, file).Ok()) {
        Fail("cannot write the settings file " + file.string());
    }
}

}  // namespace

// Falls back to /tmp/config when XDG_CONFIG_HOME is unset.
std::filesystem::path SettingsFile() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    return std::filesystem::path(config ? config : "/tmp/config") / "Qarv/ZurideVizav/ZurideVizav";
}

// Profile 0 gets macros on slots 2, 3 and 6 and a recoil entry on slot 4. Each buttonNumber is the
// slot index plus one. Slot 5 gets only a functionType, and the other slots keep their defaults.
void WriteCheckSettings(const std::filesystem::path& file) {
    zv::MouseSettings settings = zv::helper::DefaultMouseSettings();
    zv::ProfileSettings& p = settings.Profiles[0];
    p.DPI_Cur = 2;
    p.Scroll_Speed = 4;
    p.ButtonAssigned[2] = MacroEntry(3, {{36, 0, 1}, {255, 0, 30}, {36, 0, 0}, {255, 0, 30}}, 2, 0);
    p.ButtonAssigned[3] =
        MacroEntry(4, {{20, 0, 1}, {255, 0, 100}, {20, 0, 0}, {255, 0, 50}, {47, 0, 1}, {47, 0, 0}}, 0, 0);
    zv::ButtonAssignment recoil{};
    recoil.buttonNumber = 5;
    recoil.functionType = zv::kFuncRecoil;
    const zv::RecoilSteps steps = zv::EncodeRecoilSteps(8, {{100, 5, -10}, {100, -5, -20}});
    std::memcpy(recoil.steps, &steps, sizeof steps);
    // stepCount is set directly, separately from the two steps passed to the encoder.
    recoil.stepCount = 10;
    recoil.sourceIndex = -1;
    p.ButtonAssigned[4] = recoil;
    p.ButtonAssigned[5].functionType = 208;
    p.ButtonAssigned[6] = MacroEntry(7, {{38, 0, 1}, {255, 0, 40}, {38, 0, 0}, {255, 0, 40}}, 1, 3);
    Save(settings, file);
}

// Profile 0 at DPI index 0 with fixed speed and enhance values, everything else at defaults.
void WriteBenchSettings(const std::filesystem::path& file) {
    zv::MouseSettings settings = zv::helper::DefaultMouseSettings();
    zv::ProfileSettings& p = settings.Profiles[0];
    p.DPI_Cur = 0;
    p.DPI_Value[0] = 3;  // 2000
    p.Mouse_Speed = 5;
    p.mouse_enhance = 0;
    Save(settings, file);
}

// Returns the whole file, or empty text if it cannot be opened.
std::string ReadText(const std::string& file) {
    std::ifstream in(file);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// Rereads the whole file every 20 ms until the text appears, with at least one check.
bool LogHas(const std::string& log, const std::string& text, int ms) {
    const int64_t end = NowUs() + ms * 1000LL;
    do {
        if (ReadText(log).find(text) != std::string::npos) {
            return true;
        }
        SleepMs(20);
    } while (NowUs() < end);
    return false;
}

// Appends every line of both logs, the --log file and the captured stdout/stderr, before throwing.
void Helper::Fail(const std::string& why) const {
    std::string text = why;
    for (const std::string& file : {log_, log_ + ".out"}) {
        std::istringstream lines(ReadText(file));
        std::string line;
        while (std::getline(lines, line)) {
            text += "\nVMTEST:   helper log: " + line;
        }
    }
    vm::Fail(text);
}

// Old logs are removed first, so LogHas and Fail only see this run. The helper's stdout and stderr
// go to log_ + ".out".
void Helper::Launch(const std::vector<std::string>& extraArgs,
                    const std::map<std::string, std::string>& env) {
    std::vector<std::string> argv{binary_};
    argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
    argv.insert(argv.end(), {"--log", log_});
    std::remove(log_.c_str());
    std::remove((log_ + ".out").c_str());
    process_.Start(argv, env, log_ + ".out");
}

// Returns once the source is grabbed and the keyboard device exists. It fails if the helper exits,
// if a grab is seen while the output pointer is missing, or when ms runs out.
void Helper::AwaitDriving(const Source& source, int ms) {
    // The output pointer must exist before the grab: watch both come up.
    const std::string output = OutputName(source.Name());
    const int64_t end = NowUs() + ms * 1000LL;
    while (NowUs() < end) {
        if (!process_.Running()) {
            // Running has just reaped the child, so Wait(0) returns its status without waiting.
            Fail("the helper ended while taking " + source.Name() + " over, status " +
                 std::to_string(process_.Wait(0)));
        }
        // The grab first: a pointer that exists after it existed before it.
        const bool grabbed = source.Grabbed();
        const bool haveOutput = !NodeNamed(output).empty();
        if (grabbed && !haveOutput) {
            Fail(source.Name() + " was grabbed before its output pointer existed");
        }
        if (grabbed && !NodeNamed(kKeyboardName).empty()) {
            return;
        }
        SleepMs(20);
    }
    // The message rounds down to whole seconds, so 2500 ms reads "2 s".
    Fail("the helper did not take " + source.Name() + " over within " + std::to_string(ms / 1000) +
         " s (pointer \"" + output + "\" and \"" + kKeyboardName + "\" expected)");
}

// Sources are awaited one after another, each with its own timeout.
void Helper::Start(const std::vector<const Source*>& sources, const std::vector<std::string>& extraArgs,
                   const std::map<std::string, std::string>& env) {
    Launch(extraArgs, env);
    for (const Source* source : sources) {
        AwaitDriving(*source);
    }
}

// Opens every helper device present, waits up to settleMs for each to release all keys, then
// requires quietMs with no events from any of them.
void ExpectAllReleasedAndQuiet(const std::string& what, int settleMs, int quietMs) {
    std::vector<std::unique_ptr<Reader>> readers;
    for (const Node& n : InputNodes()) {
        // A device that goes while this looks holds nothing any more.
        std::unique_ptr<Reader> reader = IsHelperDevice(n.name) ? Reader::IfPresent(n.path) : nullptr;
        if (reader) {
            readers.push_back(std::move(reader));
        }
    }
    const int64_t settled = NowUs() + settleMs * 1000LL;
    for (const auto& r : readers) {
        std::vector<int> down;
        // Take waits up to 20 ms and drains the queue between key-state checks.
        while (!(down = r->KeysDown()).empty() && NowUs() < settled && !r->Gone()) {
            r->Take(100, 20);
        }
        // A device that disappeared counts as released.
        if (!down.empty() && !r->Gone()) {
            std::string codes;
            for (int code : down) {
                codes += " " + std::to_string(code);
            }
            Fail(what + ": " + r->Path() + " still holds" + codes);
        }
    }
    // Then nothing at all from any of them: a macro or recoil still playing
    // would send its next step within this time.
    const int64_t end = NowUs() + quietMs * 1000LL;
    for (const auto& r : readers) {
        // The quiet window is one shared deadline, not one per reader, so the whole check lasts
        // about quietMs.
        const int left = static_cast<int>(std::max<int64_t>(0, (end - NowUs()) / 1000));
        const std::vector<Seen> more = r->Take(20, left);
        if (!more.empty()) {
            Fail(what + ": " + r->Path() + " still plays:" + Describe(more));
        }
    }
}

// realTime raises the recording thread to SCHED_FIFO priority 10. A failure to raise it is
// ignored.
FrameRecorder::FrameRecorder(const std::string& node, bool realTime) {
    fd_ = open(node.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0 || pipe2(stop_, O_CLOEXEC) != 0) {
        Fail("cannot record " + node);
    }
    int clock = CLOCK_MONOTONIC;
    ioctl(fd_, EVIOCSCLOCKID, &clock);
    thread_ = std::thread([this] { Run(); });
    if (realTime) {
        // Ahead of the programs measured, so this reader's own buffer keeps up.
        sched_param param{};
        param.sched_priority = 10;
        pthread_setschedparam(thread_.native_handle(), SCHED_FIFO, &param);
    }
}

// The byte on the pipe wakes the thread's poll. Joining before closing fd_ keeps the thread from
// reading a closed descriptor.
FrameRecorder::~FrameRecorder() {
    [[maybe_unused]] const ssize_t n = write(stop_[1], "x", 1);
    thread_.join();
    close(fd_);
    close(stop_[0]);
    close(stop_[1]);
}

// Groups events into reports. A report holding any EV_REL becomes a frame with the report's
// timestamp and the last REL_Y value, or 0 if only X moved. SYN_DROPPED is counted and discards
// the partial report. The thread stops on the stop byte, a poll error, POLLERR or POLLHUP, end of
// file, or any read error other than EAGAIN.
void FrameRecorder::Run() {
    input_event events[256];
    bool motion = false;
    int32_t y = 0;
    while (true) {
        pollfd p[2] = {{fd_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
        if (poll(p, 2, -1) < 0 || (p[1].revents & POLLIN) || (p[0].revents & (POLLERR | POLLHUP))) {
            return;
        }
        const ssize_t n = read(fd_, events, sizeof events);
        if (n <= 0) {
            if (n < 0 && errno == EAGAIN) {
                continue;
            }
            return;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        // Only whole input_event records are processed.
        for (ssize_t i = 0; i < n / static_cast<ssize_t>(sizeof(input_event)); ++i) {
            const input_event& e = events[i];
            if (e.type == EV_REL) {
                motion = true;
                y = e.code == REL_Y ? e.value : y;
            } else if (e.type == EV_SYN && e.code == SYN_DROPPED) {
                ++dropped_;
                motion = false;
                y = 0;
            } else if (e.type == EV_SYN && e.code == SYN_REPORT) {
                if (motion) {
                    frames_.push_back({e.input_event_sec * 1000000LL + e.input_event_usec, y});
                }
                motion = false;
                y = 0;
            }
        }
    }
}

// Swapping under the lock hands over the frames recorded since the last Drain and leaves the list
// empty.
std::vector<FrameRecorder::Frame> FrameRecorder::Drain() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Frame> taken;
    taken.swap(frames_);
    return taken;
}

// Runs one tick per millisecond at absolute due times. Each tick sends rate / 1000 reports, each
// with X alternating +1/-1 and Y, and records every send time. Rate 8000 sends 8 per tick, or 16
// when late. Integer division means any rate below 1000 sends nothing. Returns the total number of
// reports sent.
int SendPaced(Source& source, int rate, int durationMs, const std::function<void(int64_t)>& each,
              std::vector<int64_t>& sentUs) {
    const int64_t start = NowUs();
    int sent = 0;
    for (int64_t ms = 0; ms < durationMs; ++ms) {
        const int64_t due = start + ms * 1000;
        timespec at{static_cast<time_t>(due / 1000000), static_cast<long>(due % 1000000) * 1000};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
        }
        // A mouse held up sends no long backlog: of the milliseconds the VM
        // missed, one more burst goes out and the rest are skipped (their
        // actions still run, in order).
        const int64_t now = std::min<int64_t>((NowUs() - start) / 1000, durationMs - 1);
        const int burst = rate / 1000 * (now > ms ? 2 : 1);
        // Calls each for every skipped millisecond so actions still run in order; ms ends equal to
        // now.
        for (; ms < now; ++ms) {
            if (each) {
                each(ms);
            }
        }
        if (each) {
            each(ms);
        }
        for (int n = 0; n < burst; ++n, ++sent) {
            sentUs.push_back(NowUs());
            // Y cycles through 1..64, so report 65 carries Y 2.
            source.Write({{{}, EV_REL, REL_X, sent % 2 == 0 ? 1 : -1},
                          {{}, EV_REL, REL_Y, sent % 64 + 1},
                          {{}, EV_SYN, SYN_REPORT, 0}});
        }
    }
    return sent;
}

// Collects until expected frames have arrived, or until quietMs passes with nothing new; every
// arrival restarts the quiet timer. A drain is appended whole, so the result can exceed expected.
std::vector<FrameRecorder::Frame> FrameRecorder::DrainUntil(size_t expected, int quietMs) {
    std::vector<Frame> all;
    int64_t last = NowUs();
    while (all.size() < expected && NowUs() - last < quietMs * 1000LL) {
        const std::vector<Frame> more = Drain();
        if (!more.empty()) {
            all.insert(all.end(), more.begin(), more.end());
            last = NowUs();
        }
        SleepMs(5);
    }
    return all;
}

// A pid of 0 or less returns default counters.
ProcessCounters CountersOf(pid_t pid) {
    ProcessCounters c;
    if (pid <= 0) {
        return c;
    }
    // Fields 14 and 15 of stat, after the name in parentheses.
    const std::string stat = ReadText("/proc/" + std::to_string(pid) + "/stat");
    // rfind finds the last ')', so a name that contains spaces or parentheses cannot shift the
    // fields. Text after ") " starts at field 3.
    const size_t close = stat.rfind(')');
    if (close != std::string::npos) {
        std::istringstream fields(stat.substr(close + 2));
        std::string field;
        long long utime = 0;
        long long stime = 0;
        for (int i = 3; i <= 15 && fields >> field; ++i) {
            if (i == 14) {
                utime = std::atoll(field.c_str());
            } else if (i == 15) {
                stime = std::atoll(field.c_str());
            }
        }
        // Converts clock ticks to microseconds: 250 ticks at 100 per second is 2500000 µs.
        c.cpuUs = (utime + stime) * 1000000LL / sysconf(_SC_CLK_TCK);
    }
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (dir) {
        while (const dirent* e = readdir(dir)) {
            // Skips "." and "..", so only thread directories are read.
            if (e->d_name[0] == '.') {
                continue;
            }
            std::istringstream status(ReadText(tasks + "/" + e->d_name + "/status"));
            std::string line;
            while (std::getline(status, line)) {
                // Sums voluntary and involuntary switches over every thread of the process.
                if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
                    line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
                    c.switches += std::atoll(line.substr(line.find(':') + 1).c_str());
                }
            }
        }
        closedir(dir);
    }
    return c;
}

}  // namespace vm
