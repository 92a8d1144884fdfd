// Runs inside the test VM (as a static program) and checks the device helper
// on a real kernel: source mice made with uinput, the helper started on them,
// and what comes out of its devices read back. Each case of a table starts its
// own helper and ends by checking that nothing is held on any of the helper's
// devices and that nothing still plays there. Prints "VMTEST: ok CASE" or
// "VMTEST: FAIL CASE: why" per case, then "VMTEST: PASS" or "VMTEST: FAIL".
//
//   vm-driver checks HELPER LOGFILE          the behaviour and disruption cases
//   vm-driver stall HELPER LOGFILE           bus stall and large settings file
//   vm-driver bench HELPER LOGFILE FLOOR     the helper beside the floor

#include <fcntl.h>
#include <linux/uinput.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

#include "VmKit.h"
#include "VmModes.h"

namespace vm {

namespace {

// Delays are checked against a window around what is due. The VM emulates its
// CPU on a busy host: when the host holds the helper up between deciding on an
// event and writing it, that event is late and the gap to the next one short
// by as much. A helper that drops or halves delays is still far outside.
constexpr int64_t kEarlyMs = 25;
constexpr int64_t kLateMs = 400;

void ExpectGap(const std::string& what, const Seen& from, const Seen& to, int64_t ms) {
    const int64_t gap = to.AtMs() - from.AtMs();
    if (gap < ms - kEarlyMs || gap > ms + kLateMs) {
        Fail(what + ": " + std::to_string(gap) + " ms where " + std::to_string(ms) + " were due");
    }
}

std::string Hex(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%04x", value);
    return text;
}

// Keys the kernel's console keyboard handler would bind to: a pointer that
// declares any of them gets that handler run on every motion frame.
void ExpectNoKeyboardKeys(const Reader& pointer) {
    for (int code = 1; code <= KEY_MAX; ++code) {
        const bool keyboardKey = code < BTN_MISC || (code >= KEY_OK && code < BTN_TRIGGER_HAPPY);
        if (keyboardKey && pointer.HasKey(code)) {
            Fail("the output pointer declares keyboard key " + std::to_string(code));
        }
    }
}

void ExpectIdentity(const Reader& pointer, const SourceSetup& setup) {
    const input_id id = pointer.Id();
    if (id.bustype != setup.bus || id.vendor != setup.vendor || id.product != setup.product ||
        id.version != setup.version) {
        Fail("the output pointer is " + Hex(id.bustype) + ":" + Hex(id.vendor) + ":" + Hex(id.product) +
             " v" + Hex(id.version) + ", not the source's " + Hex(setup.bus) + ":" + Hex(setup.vendor) + ":" +
             Hex(setup.product) + " v" + Hex(setup.version));
    }
}

bool NoHelperDevice(int ms) {
    const int64_t end = NowUs() + ms * 1000LL;
    do {
        const std::vector<Node> nodes = InputNodes();
        if (std::none_of(nodes.begin(), nodes.end(), [](const Node& n) { return IsHelperDevice(n.name); })) {
            return true;
        }
        SleepMs(20);
    } while (NowUs() < end);
    return false;
}

// Whether the process has the node open (it looks at the mouse, grabbed or not).
bool HasOpen(pid_t pid, const std::string& node) {
    const std::string dir = "/proc/" + std::to_string(pid) + "/fd/";
    for (int fd = 0; fd < 256; ++fd) {
        char target[256] = {};
        const ssize_t n = readlink((dir + std::to_string(fd)).c_str(), target, sizeof target - 1);
        if (n > 0 && node == target) {
            return true;
        }
    }
    return false;
}

struct Checks {
    std::string hid;
    std::string log;
};

// ---- The helper's main paths, on one source mouse. ----

void MainPaths(const Checks& c) {
    const SourceSetup setup{"vm source mouse"};
    Source source(setup);
    Helper helper(c.hid, c.log);
    const int64_t started = NowUs();
    helper.Start({&source});
    Reader out(NodeNamed(OutputName(setup.name)));
    Reader keys(NodeNamed(kKeyboardName));
    Ok("helper drives the mouse after " + std::to_string((NowUs() - started) / 1000) + " ms; pointer at " +
       out.Path() + ", keyboard at " + keys.Path());

    ExpectIdentity(out, setup);
    ExpectNoKeyboardKeys(out);
    if (!keys.HasKey(KEY_A) || !keys.HasKey(KEY_PAGEUP)) {
        Fail("the helper keyboard lacks the keys of macros");
    }
    if (out.HasRel(REL_WHEEL_HI_RES)) {
        Fail("the pointer of a source without a high-resolution wheel declares one");
    }
    Ok("the pointer carries the source's identity and no keyboard keys");

    // Motion at 2000 of 1600, and the time from a source event to the output.
    source.Send(EV_REL, REL_X, 8);
    source.Frame(EV_REL, REL_Y, -4);
    ExpectCodes("motion at level 2", out.Take(2), {{EV_REL, REL_X, 10}, {EV_REL, REL_Y, -5}});
    std::vector<int64_t> latency;
    for (int i = 0; i < 40; ++i) {
        const int64_t sent = NowUs();
        source.Frame(EV_REL, REL_X, 16);
        ExpectCodes("motion sample", out.Take(1), {{EV_REL, REL_X, 20}});
        latency.push_back(NowUs() - sent);
    }
    std::sort(latency.begin(), latency.end());
    Ok("motion scaled 1.25; source to output median " + std::to_string(latency[latency.size() / 2]) +
       " us, max " + std::to_string(latency.back()) + " us");

    source.Click(BTN_LEFT, 10);
    ExpectCodes("left click", out.Take(2), {{EV_KEY, BTN_LEFT, 1}, {EV_KEY, BTN_LEFT, 0}});

    // The key macro with delays, on the keyboard.
    source.Click(BTN_SIDE, 10);
    const std::vector<Seen> macro = keys.Take(4);
    ExpectCodes("macro", macro,
                {{EV_KEY, KEY_A, 1}, {EV_KEY, KEY_A, 0}, {EV_KEY, KEY_B, 1}, {EV_KEY, KEY_B, 0}});
    ExpectGap("macro delay A", macro[0], macro[1], 100);
    ExpectGap("macro delay A to B", macro[1], macro[2], 50);
    Ok("macro A 100 ms B played on the keyboard: gaps " + std::to_string(macro[1].AtMs() - macro[0].AtMs()) +
       " and " + std::to_string(macro[2].AtMs() - macro[1].AtMs()) + " ms");

    // Count mode: three passes of C.
    source.Click(BTN_BACK, 10);
    const std::vector<Seen> counted = keys.Take(6);
    ExpectCodes("count mode", counted,
                {{EV_KEY, KEY_C, 1},
                 {EV_KEY, KEY_C, 0},
                 {EV_KEY, KEY_C, 1},
                 {EV_KEY, KEY_C, 0},
                 {EV_KEY, KEY_C, 1},
                 {EV_KEY, KEY_C, 0}});
    ExpectGap("count mode passes", counted[0], counted[4], 160);
    if (!keys.Quiet(300)) {
        Fail("count mode played more than three passes");
    }

    // While held: passes repeat until the release, then stop.
    source.Frame(EV_KEY, BTN_MIDDLE, 1);
    const std::vector<Seen> held = keys.Take(5);
    source.Frame(EV_KEY, BTN_MIDDLE, 0);
    ExpectCodes(
        "while held", held,
        {{EV_KEY, KEY_D, 1}, {EV_KEY, KEY_D, 0}, {EV_KEY, KEY_D, 1}, {EV_KEY, KEY_D, 0}, {EV_KEY, KEY_D, 1}});
    // Passes may go on until the release reaches the helper; then it must stop
    // with the key up: a short alternating tail, then silence.
    const std::vector<Seen> after = keys.Take(100, 800);
    bool tail = !after.empty() && after.size() <= 6 && after.back().Is(EV_KEY, KEY_D, 0);
    for (size_t i = 0; tail && i < after.size(); ++i) {
        tail = after[i].Is(EV_KEY, KEY_D, i % 2 == 0 ? 0 : 1);
    }
    if (!tail) {
        Fail("while held did not stop at the release:" + Describe(after));
    }
    Ok("count mode and while held play and stop");

    // Recoil: left held, two shots after their delays, left released.
    source.Frame(EV_KEY, BTN_EXTRA, 1);
    const std::vector<Seen> shots = out.Take(5);
    SleepMs(100);
    source.Frame(EV_KEY, BTN_EXTRA, 0);
    ExpectCodes("recoil", shots,
                {{EV_KEY, BTN_LEFT, 1},
                 {EV_REL, REL_X, 5},
                 {EV_REL, REL_Y, 10},
                 {EV_REL, REL_X, -5},
                 {EV_REL, REL_Y, 20}});
    ExpectGap("first shot", shots[0], shots[1], 100);
    ExpectGap("second shot", shots[1], shots[3], 100);
    ExpectCodes("recoil release", out.Take(1), {{EV_KEY, BTN_LEFT, 0}});
    Ok("recoil shots after " + std::to_string(shots[1].AtMs() - shots[0].AtMs()) + " and " +
       std::to_string(shots[3].AtMs() - shots[1].AtMs()) + " ms");

    // DPI up: level 3 (3000 of 1600) and the change reported.
    source.Click(BTN_FORWARD, 10);
    if (!LogHas(c.log, "message 1286 wParam 0 lParam 3")) {
        helper.Fail("the level change was not reported");
    }
    source.Frame(EV_REL, REL_X, 8);
    ExpectCodes("motion at level 3", out.Take(1), {{EV_REL, REL_X, 15}});
    Ok("DPI up: level 3 reported, motion scaled 1.875");

    // Hot-plug: a mouse that comes later is driven on a pointer of its own,
    // and the app is told of its arrival and of its removal.
    {
        Source second(SourceSetup{"vm second mouse", false, BUS_BLUETOOTH, 0x4321, 0x8765, 0x0002});
        helper.AwaitDriving(second, 20000);
        if (!LogHas(c.log, "message 2325 wParam 2326 lParam 0")) {
            helper.Fail("the arrival of a mouse plugged in later was not announced");
        }
        Reader secondOut(NodeNamed(OutputName(second.Name())));
        ExpectIdentity(secondOut, second.Spec());
        second.Frame(EV_REL, REL_X, 8);
        ExpectCodes("motion of the second mouse", secondOut.Take(1), {{EV_REL, REL_X, 15}});
        if (!out.Quiet(200)) {
            Fail("the second mouse's motion came out of the first mouse's pointer");
        }
    }
    if (!LogHas(c.log, "message 2325 wParam 2327 lParam 0")) {
        helper.Fail("the removal of the second mouse was not announced");
    }
    Ok("hot-plug: a later mouse is driven on its own pointer, its arrival and removal announced");

    // SIGTERM with the left button held through the helper: the button is
    // released, the grab ends, the devices go, exit status 0.
    source.Frame(EV_KEY, BTN_LEFT, 1);
    ExpectCodes("left held", out.Take(1), {{EV_KEY, BTN_LEFT, 1}});
    helper.Proc().Signal(SIGTERM);
    ExpectCodes("release at SIGTERM", out.Take(1), {{EV_KEY, BTN_LEFT, 0}});
    const int status = helper.Proc().Wait(20000);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        helper.Fail("the helper did not end cleanly at SIGTERM, status " + std::to_string(status));
    }
    if (!NoHelperDevice(10000) || source.Grabbed()) {
        Fail("SIGTERM left a device of the helper or the grab behind");
    }
    source.Frame(EV_KEY, BTN_LEFT, 0);
}

// ---- Disruptions: each leaves nothing held and nothing playing. ----

// What a case holds through the helper when the disruption comes.
enum class Hold { Left, WhileHeldMacro, Recoil };

const char* HoldName(Hold hold) {
    switch (hold) {
        case Hold::Left:
            return "left held";
        case Hold::WhileHeldMacro:
            return "a while-held macro playing";
        case Hold::Recoil:
            return "recoil playing";
    }
    return "";
}

uint16_t ButtonOf(Hold hold) {
    switch (hold) {
        case Hold::Left:
            return BTN_LEFT;
        case Hold::WhileHeldMacro:
            return BTN_MIDDLE;
        case Hold::Recoil:
            return BTN_EXTRA;
    }
    return BTN_LEFT;
}

// Presses the button and waits until the helper shows it held (the macro's
// first key, or the recoil's left button and first shot).
void PressAndSee(Source& source, Hold hold, Reader& pointer, Reader& keys) {
    source.Frame(EV_KEY, ButtonOf(hold), 1);
    switch (hold) {
        case Hold::Left:
            ExpectCodes("left held", pointer.Take(1), {{EV_KEY, BTN_LEFT, 1}});
            return;
        case Hold::WhileHeldMacro:
            ExpectCodes("macro started", keys.Take(1), {{EV_KEY, KEY_D, 1}});
            return;
        case Hold::Recoil:
            ExpectCodes("recoil started", pointer.Take(2), {{EV_KEY, BTN_LEFT, 1}, {EV_REL, REL_X, 5}});
            return;
    }
}

struct Driven {
    Source source;
    Helper helper;
    std::unique_ptr<Reader> pointer;
    std::unique_ptr<Reader> keys;
    Driven(const Checks& c, const std::string& name) : source(SourceSetup{name}), helper(c.hid, c.log) {
        helper.Start({&source});
        pointer = std::make_unique<Reader>(NodeNamed(OutputName(name)));
        keys = std::make_unique<Reader>(NodeNamed(kKeyboardName));
    }
};

// The helper is stopped while the mouse goes, so the kernel's closing release
// is gone with the device by the time the helper reads: the helper must let
// go of what the mouse held on its own.
void UnplugWhileHeld(const Checks& c, Hold hold) {
    Driven d(c, "vm unplugged mouse");
    PressAndSee(d.source, hold, *d.pointer, *d.keys);
    d.helper.Proc().Signal(SIGSTOP);
    d.source.Unplug();
    d.helper.Proc().Signal(SIGCONT);
    ExpectAllReleasedAndQuiet("after the unplug");
    if (!d.helper.Proc().Running()) {
        d.helper.Fail("the helper ended when the mouse went away");
    }
}

// The helper is stopped while the button is held; the release then lies among
// more events than the kernel buffers for a reader, so the helper reads
// SYN_DROPPED and must read the device's state to learn of it.
void ReleaseLostInDroppedEvents(const Checks& c, Hold hold) {
    Driven d(c, "vm overrun mouse");
    PressAndSee(d.source, hold, *d.pointer, *d.keys);
    std::vector<input_event> flood;
    for (int i = 0; i < 2048; ++i) {
        flood.push_back({{}, EV_REL, REL_X, i % 2 == 0 ? 1 : -1});
        flood.push_back({{}, EV_SYN, SYN_REPORT, 0});
    }
    d.helper.Proc().Signal(SIGSTOP);
    d.source.Write(flood);
    d.source.Frame(EV_KEY, ButtonOf(hold), 0);
    d.source.Write(flood);
    d.helper.Proc().Signal(SIGCONT);
    ExpectAllReleasedAndQuiet("after SYN_DROPPED", 5000);
    // And it drives on.
    Reader pointer(d.pointer->Path());
    d.source.Frame(EV_REL, REL_Y, -4);
    const std::vector<Seen> moved = pointer.Take(1);
    if (moved.empty() || !moved[0].Is(EV_REL, REL_Y, -5)) {
        d.helper.Fail("no motion after the overrun:" + Describe(moved));
    }
}

void KillWhilePlaying(const Checks& c, Hold hold, int signal) {
    Driven d(c, "vm killed mouse");
    PressAndSee(d.source, hold, *d.pointer, *d.keys);
    d.helper.Proc().Signal(signal);
    const int status = d.helper.Proc().Wait(20000);
    if (status == -1) {
        d.helper.Fail("the helper did not end at signal " + std::to_string(signal));
    }
    if (signal == SIGTERM && (!WIFEXITED(status) || WEXITSTATUS(status) != 0)) {
        d.helper.Fail("the helper did not end cleanly at SIGTERM, status " + std::to_string(status));
    }
    // Whatever ran the input path must be gone with it: no device of the
    // helper stays behind to play on.
    if (!NoHelperDevice(10000)) {
        Fail("a device of the helper outlived it");
    }
    if (d.source.Grabbed()) {
        Fail("the mouse is still grabbed");
    }
    Reader desktop(d.source.Node());
    d.source.Frame(EV_REL, REL_X, 3);
    ExpectCodes("the freed mouse", desktop.Take(1), {{EV_REL, REL_X, 3}});
    d.source.Frame(EV_KEY, ButtonOf(hold), 0);
}

// A reader of the mouse (the desktop) saw left go down before the helper
// came; the helper must let it see the release before it grabs.
void GrabWhileHeld(const Checks& c) {
    Source source(SourceSetup{"vm held mouse"});
    Reader desktop(source.Node());
    source.Frame(EV_KEY, BTN_LEFT, 1);
    ExpectCodes("the desktop sees left down", desktop.Take(1), {{EV_KEY, BTN_LEFT, 1}});
    Helper helper(c.hid, c.log);
    helper.Launch();
    // Open in two looks 10 ms apart: the helper holds the mouse, it does not
    // just glance at it while looking for mice.
    const int64_t end = NowUs() + 60000000LL;
    for (int looks = 0; looks < 2;) {
        if (NowUs() > end || !helper.Proc().Running()) {
            helper.Fail("the helper never opened the mouse");
        }
        looks = HasOpen(helper.Proc().Pid(), source.Node()) ? looks + 1 : 0;
        SleepMs(10);
    }
    source.Frame(EV_KEY, BTN_LEFT, 0);
    const std::vector<Seen> release = desktop.Take(1, 3000);
    if (release.empty() || !release[0].Is(EV_KEY, BTN_LEFT, 0)) {
        helper.Fail("the desktop never saw left released: the helper grabbed the mouse while it was held");
    }
    helper.AwaitDriving(source, 20000);
    Reader pointer(NodeNamed(OutputName(source.Name())));
    source.Frame(EV_REL, REL_X, 8);
    ExpectCodes("motion after the grab", pointer.Take(1), {{EV_REL, REL_X, 10}});
    if (!desktop.Quiet(200)) {
        Fail("the desktop still reads the mouse after the grab");
    }
    ExpectAllReleasedAndQuiet("after the grab");
}

// Another program holds the mouse when the helper starts; when it lets go,
// the helper takes the mouse.
void GrabRefusedThenRetried(const Checks& c) {
    Source source(SourceSetup{"vm busy mouse"});
    const int other = open(source.Node().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (other < 0 || ioctl(other, EVIOCGRAB, 1) < 0) {
        Fail("cannot hold the mouse for the case");
    }
    Helper helper(c.hid, c.log);
    helper.Launch();
    const bool tried = LogHas(c.log, source.Node(), 20000);
    close(other);
    if (!tried) {
        Say("note: the helper's log never named " + source.Node() + " while it was held");
    }
    helper.AwaitDriving(source, 20000);
    Reader pointer(NodeNamed(OutputName(source.Name())));
    source.Frame(EV_REL, REL_X, 8);
    ExpectCodes("motion after the retried grab", pointer.Take(1), {{EV_REL, REL_X, 10}});
}

// The mouse goes and comes back on the same node at once (no udev daemon).
void ReplugOnSameNode(const Checks& c) {
    Driven d(c, "vm replugged mouse");
    PressAndSee(d.source, Hold::Left, *d.pointer, *d.keys);
    const std::string node = d.source.Node();
    const int64_t gone = NowUs();
    d.source.Unplug();
    d.source.Plug();
    const int64_t back = NowUs();
    Say("note: replugged after " + std::to_string((back - gone) / 1000) + " ms on " + d.source.Node() +
        (d.source.Node() == node ? " (the same node)" : " (a different node: " + node + " before)"));
    d.helper.AwaitDriving(d.source, 10000);
    Reader pointer(NodeNamed(OutputName(d.source.Name())));
    d.source.Frame(EV_REL, REL_X, 8);
    ExpectCodes("motion after the replug", pointer.Take(1), {{EV_REL, REL_X, 10}});
    ExpectAllReleasedAndQuiet("after the replug");
}

// Left held on two mice; releasing one leaves the other's held.
void TwoMice(const Checks& c) {
    Source one(SourceSetup{"vm mouse one"});
    Source two(SourceSetup{"vm mouse two", false, BUS_USB, 0x1234, 0x5679});
    Helper helper(c.hid, c.log);
    helper.Start({&one, &two});
    Reader outOne(NodeNamed(OutputName(one.Name())));
    Reader outTwo(NodeNamed(OutputName(two.Name())));
    one.Frame(EV_KEY, BTN_LEFT, 1);
    ExpectCodes("left on one", outOne.Take(1), {{EV_KEY, BTN_LEFT, 1}});
    two.Frame(EV_KEY, BTN_LEFT, 1);
    ExpectCodes("left on two", outTwo.Take(1), {{EV_KEY, BTN_LEFT, 1}});
    one.Frame(EV_KEY, BTN_LEFT, 0);
    ExpectCodes("left released on one", outOne.Take(1), {{EV_KEY, BTN_LEFT, 0}});
    const std::vector<Seen> stray = outTwo.Take(1, 300);
    const std::vector<int> down = outTwo.KeysDown();
    if (!stray.empty() || down != std::vector<int>{BTN_LEFT}) {
        Fail("releasing left on one mouse changed the other's pointer:" + Describe(stray));
    }
    two.Frame(EV_KEY, BTN_LEFT, 0);
    ExpectCodes("left released on two", outTwo.Take(1), {{EV_KEY, BTN_LEFT, 0}});
    ExpectAllReleasedAndQuiet("after both releases");
}

// ---- The wheel over the kernel: scroll speed 4 of 3. ----

struct WheelTotals {
    int notchesUp = 0;
    int notchesDown = 0;
    int hiResUp = 0;
    int hiResDown = 0;
};

WheelTotals WheelOf(Reader& reader) {
    WheelTotals t;
    for (const Seen& e : reader.Take(1000, 1000)) {
        if (e.type == EV_REL && e.code == REL_WHEEL) {
            (e.value > 0 ? t.notchesUp : t.notchesDown) += std::abs(e.value);
        } else if (e.type == EV_REL && e.code == REL_WHEEL_HI_RES) {
            (e.value > 0 ? t.hiResUp : t.hiResDown) += std::abs(e.value);
        }
    }
    return t;
}

std::string Text(const WheelTotals& t) {
    return std::to_string(t.notchesUp) + " notches up, " + std::to_string(t.notchesDown) +
           " down; high-resolution +" + std::to_string(t.hiResUp) + " -" + std::to_string(t.hiResDown);
}

// Six notches each way at 4/3 are eight notches each way (960 in 120ths) in
// both streams; a high-resolution wheel turns in quarter notches.
void WheelNotches(const Checks& c) {
    Source fine(SourceSetup{"vm hi-res wheel mouse", true});
    Source plain(SourceSetup{"vm plain wheel mouse", false, BUS_USB, 0x1234, 0x5679});
    Helper helper(c.hid, c.log);
    helper.Start({&fine, &plain});
    Reader fineOut(NodeNamed(OutputName(fine.Name())));
    Reader plainOut(NodeNamed(OutputName(plain.Name())));
    if (!fineOut.HasRel(REL_WHEEL_HI_RES) || plainOut.HasRel(REL_WHEEL_HI_RES)) {
        Fail("the high-resolution wheel is declared where the source lacks it, or missing where it has it");
    }
    for (int direction : {1, -1}) {
        for (int quarter = 1; quarter <= 24; ++quarter) {
            std::vector<input_event> frame{{{}, EV_REL, REL_WHEEL_HI_RES, 30 * direction}};
            if (quarter % 4 == 0) {
                frame.push_back({{}, EV_REL, REL_WHEEL, direction});
            }
            frame.push_back({{}, EV_SYN, SYN_REPORT, 0});
            fine.Write(frame);
        }
        for (int notch = 0; notch < 6; ++notch) {
            plain.Frame(EV_REL, REL_WHEEL, direction);
        }
    }
    const WheelTotals fineSeen = WheelOf(fineOut);
    const WheelTotals plainSeen = WheelOf(plainOut);
    Say("note: high-resolution source: " + Text(fineSeen) + "; plain source: " + Text(plainSeen));
    if (fineSeen.notchesUp != 8 || fineSeen.notchesDown != 8 || fineSeen.hiResUp != 960 ||
        fineSeen.hiResDown != 960) {
        Fail("high-resolution source: " + Text(fineSeen) + "; 8, 8, +960 -960 were due");
    }
    if (plainSeen.notchesUp != 8 || plainSeen.notchesDown != 8 || plainSeen.hiResUp != 0 ||
        plainSeen.hiResDown != 0) {
        Fail("plain source: " + Text(plainSeen) + "; 8 and 8 notches and no high-resolution events were due");
    }
    ExpectAllReleasedAndQuiet("after the wheel");
}

}  // namespace

int RunChecks(const std::string& hid, const std::string& log) {
    WriteCheckSettings(SettingsFile());
    const Checks c{hid, log};
    struct Case {
        std::string name;
        std::function<void()> run;
    };
    std::vector<Case> cases{{"main paths", [&] { MainPaths(c); }}};
    for (Hold hold : {Hold::Left, Hold::WhileHeldMacro, Hold::Recoil}) {
        cases.push_back(
            {std::string("unplug with ") + HoldName(hold), [&c, hold] { UnplugWhileHeld(c, hold); }});
    }
    for (Hold hold : {Hold::Left, Hold::WhileHeldMacro}) {
        cases.push_back({std::string("SYN_DROPPED over the release, ") + HoldName(hold),
                         [&c, hold] { ReleaseLostInDroppedEvents(c, hold); }});
    }
    for (Hold hold : {Hold::WhileHeldMacro, Hold::Recoil}) {
        for (int signal : {SIGKILL, SIGTERM}) {
            cases.push_back(
                {std::string(signal == SIGKILL ? "SIGKILL" : "SIGTERM") + " with " + HoldName(hold),
                 [&c, hold, signal] { KillWhilePlaying(c, hold, signal); }});
        }
    }
    cases.push_back({"grab while left is held", [&] { GrabWhileHeld(c); }});
    cases.push_back({"grab refused, then retried", [&] { GrabRefusedThenRetried(c); }});
    cases.push_back({"replug on the same node", [&] { ReplugOnSameNode(c); }});
    cases.push_back({"two mice hold left apart", [&] { TwoMice(c); }});
    cases.push_back({"wheel notches at scroll speed 4", [&] { WheelNotches(c); }});

    std::vector<std::string> failed;
    for (const Case& k : cases) {
        const int64_t start = NowUs();
        try {
            k.run();
            Ok(k.name + " (" + std::to_string((NowUs() - start) / 1000) + " ms)");
        } catch (const CaseFailed& e) {
            Say("FAIL " + k.name + ": " + e.what());
            failed.push_back(k.name);
        }
        // Whatever a failed case left behind must not hold up the next.
        NoHelperDevice(10000);
    }
    if (failed.empty()) {
        Say("PASS");
        return 0;
    }
    std::string names;
    for (const std::string& name : failed) {
        names += (names.empty() ? "" : "; ") + name;
    }
    Say("FAIL " + std::to_string(failed.size()) + " of " + std::to_string(cases.size()) + " cases: " + names);
    return 1;
}

}  // namespace vm

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    setenv("XDG_CONFIG_HOME", "/tmp/config", 1);
    try {
        if (args.size() == 3 && args[0] == "checks") {
            return vm::RunChecks(args[1], args[2]);
        }
        if (args.size() == 3 && args[0] == "stall") {
            return vm::RunStall(args[1], args[2]);
        }
        if (args.size() == 4 && args[0] == "bench") {
            return vm::RunBench(args[1], args[2], args[3]);
        }
    } catch (const vm::CaseFailed& e) {
        vm::Say(std::string("FAIL ") + e.what());
        return 1;
    }
    std::fprintf(stderr, "usage: vm-driver checks|stall HELPER LOGFILE | bench HELPER LOGFILE FLOOR\n");
    return 2;
}
