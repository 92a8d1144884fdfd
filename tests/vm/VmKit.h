#pragma once
// What the programs inside the test VM share: uinput source mice, readers of
// event nodes, the processes a driver forks (and only those it may signal),
// the settings files, and the per-process counters of /proc. Runs as a static
// program alone in a busybox initramfs; a failed check throws CaseFailed, so
// a table of cases can report each one and go on with the next.

#include <linux/input.h>
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/EvdevDevices.h"

namespace vm {

struct CaseFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

int64_t NowUs();
void SleepMs(int ms);
[[noreturn]] void Fail(const std::string& why);
void Ok(const std::string& what);
// One line on the console, "VMTEST: " first so run-vm-test picks it out.
void Say(const std::string& line);

// The helper's devices: one pointer per source mouse, named after it, and one
// keyboard for the keys of macros and functions.
inline const std::string kKeyboardName = zv::kHelperKeyboardName;
inline std::string OutputName(const std::string& source) {
    return zv::OutputPointerName(source);
}
inline bool IsHelperDevice(const std::string& name) {
    return zv::IsHelperOutputName(name);
}

struct Node {
    std::string path;
    std::string name;
};
std::vector<Node> InputNodes();
std::string NodeNamed(const std::string& name);
// Waits up to ms for a node of that name; empty when none came.
std::string AwaitNode(const std::string& name, int ms);
bool AwaitNoNode(const std::string& name, int ms);

struct SourceSetup {
    std::string name;
    bool hiResWheel = false;
    uint16_t bus = BUS_USB;
    uint16_t vendor = 0x1234;
    uint16_t product = 0x5678;
    uint16_t version = 0x0111;
};

// A source mouse made with uinput: buttons left to task, X, Y and the wheel
// (with the high-resolution wheel when the setup asks for it).
class Source {
  public:
    explicit Source(SourceSetup setup);
    ~Source();
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    const std::string& Node() const { return node_; }
    const std::string& Name() const { return spec_.name; }
    const SourceSetup& Spec() const { return spec_; }
    void Send(uint16_t type, uint16_t code, int32_t value);
    void Frame(uint16_t type, uint16_t code, int32_t value);
    // Events written with one write(); the caller ends frames with EV_SYN.
    void Write(const std::vector<input_event>& events);
    void Click(uint16_t button, int holdMs);
    // Whether another reader holds the grab. Takes the grab for a moment when
    // nobody does, so a program that grabs just then is refused once.
    bool Grabbed() const;
    // The mouse goes away as if unplugged, and comes back.
    void Unplug();
    void Plug();

  private:
    void Create();
    SourceSetup spec_;
    int fd_ = -1;
    std::string node_;
};

struct Seen {
    uint16_t type;
    uint16_t code;
    int32_t value;
    int64_t atUs;  // kernel time of the event, CLOCK_MONOTONIC
    bool Is(uint16_t t, uint16_t c, int32_t v) const { return type == t && code == c && value == v; }
    int64_t AtMs() const { return atUs / 1000; }
};
std::string Describe(const std::vector<Seen>& events);

// A reader of an event node, with monotonic time stamps.
class Reader {
  public:
    explicit Reader(const std::string& node);
    // Nothing when the node went away before it could be opened.
    static std::unique_ptr<Reader> IfPresent(const std::string& node);
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    int Fd() const { return fd_; }
    const std::string& Path() const { return path_; }
    // The next `count` events other than frame ends, or fewer after the time-out.
    std::vector<Seen> Take(size_t count, int timeoutMs = 8000);
    // Nothing more arrives within ms.
    bool Quiet(int ms) { return Take(1, ms).empty(); }
    // The keys and buttons the device reports down now.
    std::vector<int> KeysDown() const;
    bool HasKey(int code) const;
    bool HasRel(int code) const;
    input_id Id() const;
    bool Gone() const { return gone_; }

  private:
    int fd_ = -1;
    std::string path_;
    bool gone_ = false;
};

using Expected = std::vector<std::tuple<uint16_t, uint16_t, int32_t>>;
void ExpectCodes(const std::string& what, const std::vector<Seen>& got, const Expected& want);

// A process this driver forked. Signals reach it and nothing else: never a
// pid of 0 or less (a group, or every process), never a pid already reaped.
class Process {
  public:
    Process() = default;
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    void Start(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
               const std::string& outFile);
    pid_t Pid() const { return pid_; }
    bool Running();
    void Signal(int signal);
    // The exit status, or -1 when it has not ended within ms.
    int Wait(int ms);

  private:
    pid_t pid_ = 0;
    int status_ = -1;
    bool reaped_ = false;
};

// The settings the checks play: resolution level 2 (2000 of the reference
// 1600), scroll speed 4, and these buttons:
//   middle: "D" while held; side: A, 100 ms, up, 50 ms, B once;
//   extra: recoil (left held, shots after 100 ms each); forward: DPI up;
//   back: "C" three times.
void WriteCheckSettings(const std::filesystem::path& file);
// The settings the benchmark plays: every button passes through and the
// pointer gain is exactly 1 with --reference-dpi 2000.
void WriteBenchSettings(const std::filesystem::path& file);
inline constexpr int kBenchReferenceDpi = 2000;
std::filesystem::path SettingsFile();

bool LogHas(const std::string& log, const std::string& text, int ms = 5000);
std::string ReadText(const std::string& file);

// The helper under test with its source mice taken over. Start waits until
// each source is grabbed and has its output pointer, and the keyboard exists.
class Helper {
  public:
    Helper(std::string binary, std::string log) : binary_(std::move(binary)), log_(std::move(log)) {}
    void Start(const std::vector<const Source*>& sources,
               const std::vector<std::string>& extraArgs = {"--no-bus"},
               const std::map<std::string, std::string>& env = {});
    // The start without waiting for any grab.
    void Launch(const std::vector<std::string>& extraArgs = {"--no-bus"},
                const std::map<std::string, std::string>& env = {});
    void AwaitDriving(const Source& source, int ms = 60000);
    Process& Proc() { return process_; }
    const std::string& Log() const { return log_; }
    // Fails with the helper's log attached.
    [[noreturn]] void Fail(const std::string& why) const;

  private:
    std::string binary_;
    std::string log_;
    Process process_;
};

// Every device of the helper reports no key or button down (waiting up to
// settleMs for that), and then none of them sends anything for quietMs: no
// macro or recoil still plays.
void ExpectAllReleasedAndQuiet(const std::string& what, int settleMs = 3000, int quietMs = 1000);

// Records, on a thread of its own, each frame of motion a device sends: its
// kernel time and its REL_Y value (0 when it has none), and how often this
// reader's own buffer overflowed (SYN_DROPPED).
class FrameRecorder {
  public:
    struct Frame {
        int64_t atUs;
        int32_t y;
    };
    explicit FrameRecorder(const std::string& node, bool realTime = false);
    ~FrameRecorder();
    FrameRecorder(const FrameRecorder&) = delete;
    FrameRecorder& operator=(const FrameRecorder&) = delete;
    // The frames recorded since the last call.
    std::vector<Frame> Drain();
    // Everything recorded until `expected` frames are in or none came for
    // quietMs: what was still on its way at the end of a run.
    std::vector<Frame> DrainUntil(size_t expected, int quietMs = 500);
    int Dropped() const { return dropped_; }

  private:
    void Run();
    int fd_ = -1;
    int stop_[2] = {-1, -1};
    std::atomic<int> dropped_{0};
    std::mutex mutex_;
    std::vector<Frame> frames_;
    std::thread thread_;
};

// Moves the source at `rate` frames a second for durationMs: a burst of
// rate / 1000 frames each millisecond, and `each` called once a millisecond
// with the time since the start. Of the milliseconds the VM was held up
// through, one burst is caught up and the rest send nothing, as a mouse would
// not send a long backlog. Frame i carries REL_X +-1 and REL_Y i % 64 + 1, so a
// reader can tell which frame came out; the send time of each frame is
// appended to sentUs. Returns the frames sent.
int SendPaced(Source& source, int rate, int durationMs, const std::function<void(int64_t)>& each,
              std::vector<int64_t>& sentUs);

// CPU time (utime + stime, in microseconds) and context switches (voluntary
// and involuntary) of a process over all its threads.
struct ProcessCounters {
    int64_t cpuUs = 0;
    int64_t switches = 0;
};
ProcessCounters CountersOf(pid_t pid);

}  // namespace vm
