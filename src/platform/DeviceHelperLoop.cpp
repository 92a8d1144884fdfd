/*
 * Runs the device helper's input thread and the calls the main thread uses to reach it. Start
 * makes the keyboard, two eventfds and an epoll set, then starts Run. Adopt, Drop and Use only
 * queue a command or hand over settings and write the wake eventfd. Run flushes pending frames and
 * sleeps in epoll_wait until the earliest engine timer or retry is due. It then takes settings and
 * commands, runs due timers, reads ready mice, retries mice not yet driven and removes the gone
 * ones. Notes leave through a ring and the notes eventfd, and TakeNote drains them and frees
 * retired settings on the main thread.
 */
#include "platform/DeviceHelperLoop.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <span>

#include "core/helper/OutputCodes.h"

namespace zv {

namespace {

// Steady clock in milliseconds, so deadlines and retry times do not jump when the wall clock is
// set.
int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

template <size_t Bits>
bool AnySet(const EvdevBits<Bits>& bits) {
    // True when any word holds a set bit, that is, when at least one key or button is down.
    return std::any_of(bits.words.begin(), bits.words.end(), [](unsigned long w) { return w != 0; });
}

// Adds one to the eventfd counter; repeated signals add up into one readable state, and a failed
// non-blocking write is ignored.
void Signal(int eventFd) {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = write(eventFd, &one, sizeof one);
}

}  // namespace

// The time of one turn of the loop, read when first asked for: a turn of
// plain motion reads no clock at all.
class InputLoop::TurnClock {
  public:
    // Called right after each epoll_wait, so the first Now of the turn reads the clock once and
    // later calls reuse it.
    void NewTurn() { read_ = false; }
    int64_t Now() {
        if (!read_) {
            now_ = NowMs();
            read_ = true;
        }
        return now_;
    }
    // The time read last, perhaps in an earlier turn: for calls that take a
    // time but do not use it.
    int64_t Latest() const { return now_; }

  private:
    // Starts as already read, so PollTimeout before the first NewTurn uses the time of
    // construction.
    int64_t now_ = NowMs();
    bool read_ = true;
};

// One mouse: its reader, its output pointer, and an engine whose output callbacks feed the router
// and the loop's notes.
struct InputLoop::Source final : helper::EngineOutput {
    enum class Stage { AwaitingRelease, AwaitingGrab, Driving };

    Source(InputLoop& owner, std::unique_ptr<SourceMouse> m, std::unique_ptr<OutputDevice> p,
           const helper::EngineOptions& options)
        : loop(owner),
          mouse(std::move(m)),
          pointer(std::move(p)),
          router(*pointer, *owner.keyboard_),
          engine(std::make_unique<helper::HelperEngine>(options, *this)) {}

    void Emit(uint16_t type, uint16_t code, int32_t value) override { router.Emit(type, code, value); }
    void LevelChanged(int profileSlot, int level) override {
        // A mouse plugged in later starts at the level chosen last, as the
        // app's copy of the settings does.
        if (profileSlot >= 0 && profileSlot < kProfileCount) {
            // Runs on the input thread, which alone owns settings_; slots outside the profile
            // range are only reported.
            loop.settings_->Profiles[profileSlot].DPI_Cur = level;
        }
        loop.Note(InputNote::Kind::Level, profileSlot, level);
    }
    void StateChanged(const helper::EngineState& state) override {
        InputNote note;
        note.kind = InputNote::Kind::State;
        note.profileSlot = state.profileSlot;
        note.level = state.level;
        note.resolution = state.resolution;
        note.sniper = state.sniper;
        loop.Note(note);
    }
    void Log(std::string_view line) override { loop.Log(line); }

    InputLoop& loop;
    std::unique_ptr<SourceMouse> mouse;
    std::unique_ptr<OutputDevice> pointer;
    // Declared after pointer, so *pointer already exists when the router is built; it also holds
    // the loop's keyboard.
    FrameRouter router;
    // Declared last, so it goes first: its releases still reach the pointer.
    std::unique_ptr<helper::HelperEngine> engine;

    // Until Driving, nextTry rather than the engine's timers sets when the loop looks at this
    // source again.
    Stage stage = Stage::AwaitingRelease;
    int64_t nextTry = 0;
    int64_t releaseDeadline = 0;
    // Doubles after each busy grab: 100, 200, 400, 800, 1600, then 2000 ms from then on.
    int grabPause = kGrabRetryFirstMs;
    bool announce = false;
    bool waitLogged = false;
    bool busyLogged = false;
    bool dropping = false;  // after SYN_DROPPED, until the next SYN_REPORT
    bool gone = false;      // unplugged, or refused for good: to be removed
};

std::unique_ptr<InputLoop> InputLoop::Start(helper::EngineOptions engine, const MouseSettings& settings,
                                            std::string& why) {
    std::unique_ptr<OutputDevice> keyboard = OutputDevice::CreateKeyboard(helper::OutputKeyCodes(), why);
    if (!keyboard) {
        return nullptr;
    }
    // Both eventfds are non-blocking, so Signal and the reads of the counter never stall a thread.
    const int wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    const int notes = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    std::string failed = wake < 0 || notes < 0 ? "eventfd" : "";
    // The epoll set is only made once both eventfds exist, so one failure name covers the whole
    // chain.
    const int polled = failed.empty() ? epoll_create1(EPOLL_CLOEXEC) : -1;
    epoll_event wakeEvent{};
    wakeEvent.events = EPOLLIN;
    wakeEvent.data.ptr = nullptr;  // the wake fd; a source's entry points at its Source
    if (failed.empty() && (polled < 0 || epoll_ctl(polled, EPOLL_CTL_ADD, wake, &wakeEvent) < 0)) {
        failed = "epoll";
    }
    if (!failed.empty()) {
        why = failed + ": " + std::strerror(errno);
        // Closes only the descriptors that were opened; the keyboard is freed as the unique_ptr
        // leaves scope.
        for (const int fd : {wake, notes, polled}) {
            if (fd >= 0) {
                close(fd);
            }
        }
        return nullptr;
    }
    std::unique_ptr<InputLoop> loop(new InputLoop(engine, std::move(keyboard), wake, notes, settings));
    loop->epollFd_ = polled;
    // The thread gets a raw pointer; this is sound because the destructor joins it through Stop
    // before anything is freed.
    loop->thread_ = std::thread([raw = loop.get()] { raw->Run(); });
    return loop;
}

InputLoop::InputLoop(helper::EngineOptions engine, std::unique_ptr<OutputDevice> keyboard, int wakeFd,
                     int notesFd, const MouseSettings& settings)
    : engineOptions_(engine),
      keyboard_(std::move(keyboard)),
      wakeFd_(wakeFd),
      notesFd_(notesFd),
      settings_(std::make_unique<MouseSettings>(settings)) {}

InputLoop::~InputLoop() {
    // The thread must end before the descriptors close; the drain that follows frees any settings
    // still in retired_.
    Stop();
    InputNote note;
    while (TakeNote(note)) {
    }
    close(wakeFd_);
    close(notesFd_);
    close(epollFd_);
}

void InputLoop::Wake() const {
    Signal(wakeFd_);
}

bool InputLoop::Adopt(const std::string& node, int referenceDpi, bool announce) {
    return Send(Command::Kind::Adopt, node, referenceDpi, announce);
}

bool InputLoop::Drop(const std::string& node, bool announce) {
    return Send(Command::Kind::Drop, node, 0, announce);
}

bool InputLoop::Send(Command::Kind kind, const std::string& node, int referenceDpi, bool announce) {
    Command command;
    command.kind = kind;
    command.announce = announce;
    command.referenceDpi = referenceDpi;
    // The command starts zeroed and at most size-1 bytes are copied, so node stays terminated;
    // longer paths are refused on the next line rather than cut.
    std::strncpy(command.node, node.c_str(), sizeof command.node - 1);
    if (node.size() >= sizeof command.node || !commands_.Push(command)) {
        return false;
    }
    Wake();
    return true;
}

void InputLoop::Use(const MouseSettings& settings) {
    // What this replaces was never taken: it is freed here, on the caller's thread.
    nextSettings_.Put(std::make_unique<MouseSettings>(settings));
    Wake();
}

bool InputLoop::TakeNote(InputNote& note) {
    uint64_t count = 0;
    // Reading resets the eventfd counter, so the caller must call TakeNote until it returns false
    // or notes stay unread with the fd quiet.
    [[maybe_unused]] const ssize_t n = read(notesFd_, &count, sizeof count);
    MouseSettings* done = nullptr;
    while (retired_.Pop(done)) {
        delete done;
    }
    // A default note is a Log note, so the count of lost notes reaches the reader as a log line
    // before the queued ones.
    if (const uint32_t lost = notesLost_.exchange(0)) {
        note = InputNote{};
        std::snprintf(note.text, sizeof note.text, "%u notes of the input thread were lost (queue full)",
                      lost);
        return true;
    }
    return notes_.Pop(note);
}

void InputLoop::Note(InputNote::Kind kind, int slot, int level, std::string_view text) {
    InputNote note;
    note.kind = kind;
    note.profileSlot = slot;
    note.level = level;
    // Cuts the text to fit the buffer with its terminator: a 600-character line keeps its first
    // 511.
    const size_t n = std::min(text.size(), sizeof note.text - 1);
    std::memcpy(note.text, text.data(), n);
    note.text[n] = '\0';
    Note(note);
}

void InputLoop::Note(const InputNote& note) {
    // A full ring drops the note and counts it, but the reader is still signalled so it drains and
    // sees the count.
    if (!notes_.Push(note)) {
        notesLost_.fetch_add(1);
    }
    Signal(notesFd_);
}

void InputLoop::Stop() {
    if (!thread_.joinable()) {
        return;
    }
    // The wake makes a sleeping epoll_wait return so the loop sees the flag.
    stop_.store(true);
    Wake();
    thread_.join();
}

void InputLoop::Run() {
    // The wake fd and the source of each mouse driven, each reported until
    // what waits is read.
    std::array<epoll_event, 16> ready{};
    TurnClock clock;
    while (!stop_.load()) {
        for (const std::unique_ptr<Source>& source : sources_) {
            // Whatever the turn before left waiting goes out before the loop sleeps.
            source->router.Send();
        }
        keyboard_->Send();
        const int count =
            epoll_wait(epollFd_, ready.data(), static_cast<int>(ready.size()), PollTimeout(clock));
        // On EINTR, count is -1 and is treated as zero events below.
        if (count < 0 && errno != EINTR) {
            Log(std::string("epoll_wait: ") + std::strerror(errno));
            break;
        }
        clock.NewTurn();
        const std::span<const epoll_event> events(ready.data(), static_cast<size_t>(std::max(count, 0)));
        // Only the wake eventfd is registered with a null pointer, so this means a command, new
        // settings or a stop request arrived.
        if (std::any_of(events.begin(), events.end(), [](const epoll_event& e) { return !e.data.ptr; })) {
            uint64_t wakes = 0;
            [[maybe_unused]] const ssize_t n = read(wakeFd_, &wakes, sizeof wakes);
            TakeSettings();
            const uint64_t before = sourcesChanged_;
            TakeCommands(clock.Now());
            // Open or Remove changed sources_, so data.ptr may point at a freed Source; the whole
            // turn is skipped and level-triggered epoll reports the live fds again.
            if (sourcesChanged_ != before) {
                continue;  // `events` may name sources that are gone; the rest are reported again
            }
        }
        // Timers first: a macro step due before this input goes out before it.
        bool waiting = false;  // a source not driven yet
        for (const std::unique_ptr<Source>& source : sources_) {
            if (source->stage != Source::Stage::Driving) {
                waiting = true;
            } else if (const std::optional<int64_t> due = source->engine->NextDue();
                       due && *due <= clock.Now()) {
                source->engine->Tick(clock.Now());
                source->router.Send();
            }
        }
        for (const epoll_event& e : events) {
            if (e.data.ptr) {
                Source& source = *static_cast<Source*>(e.data.ptr);
                ReadFrom(source, clock);
                source.router.Send();
            }
        }
        // Only runs when some source was not driven; the index loop tolerates TryToDrive marking
        // sources gone.
        for (size_t i = 0; waiting && i < sources_.size(); ++i) {
            Source& source = *sources_[i];
            if (source.stage != Source::Stage::Driving && !source.gone && source.nextTry <= clock.Now()) {
                TryToDrive(source, clock.Now());
            }
        }
        // Runs backwards so erasing index i does not shift the sources not yet checked.
        for (size_t i = sources_.size(); i-- > 0;) {
            if (sources_[i]->gone) {
                Remove(i, true);
            }
        }
    }
    // After a stop, every source is removed without announcing; the keyboard goes last, after
    // every engine has released through it.
    while (!sources_.empty()) {
        Remove(sources_.size() - 1, false);
    }
    keyboard_.reset();
    Log("mice released, output devices removed");
}

// Earliest moment anything is due: an engine timer for driven sources, nextTry for the rest. None
// gives -1, so the wait has no limit. A due time 1500 ms ahead gives 1500, a past one 0, and one
// 90 s ahead is capped at 60000.
int InputLoop::PollTimeout(TurnClock& clock) const {
    std::optional<int64_t> next;
    for (const std::unique_ptr<Source>& source : sources_) {
        const std::optional<int64_t> due = source->stage == Source::Stage::Driving
                                               ? source->engine->NextDue()
                                               : std::optional(source->nextTry);
        if (due && (!next || *due < *next)) {
            next = due;
        }
    }
    if (!next) {
        return -1;
    }
    return static_cast<int>(std::clamp<int64_t>(*next - clock.Now(), 0, 60000));
}

void InputLoop::TakeSettings() {
    std::unique_ptr<MouseSettings> next = nextSettings_.Take();
    if (!next) {
        return;
    }
    for (const std::unique_ptr<Source>& source : sources_) {
        source->engine->UseSettings(*next);
    }
    // Freed by the main thread, not here.
    MouseSettings* old = settings_.release();
    settings_ = std::move(next);
    if (!retired_.Push(old)) {
        delete old;
    }
}

void InputLoop::TakeCommands(int64_t now) {
    Command command;
    while (commands_.Pop(command)) {
        // Sources are matched to commands by node path.
        const std::string node = command.node;
        const auto found =
            std::find_if(sources_.begin(), sources_.end(),
                         [&](const std::unique_ptr<Source>& s) { return s->mouse->Path() == node; });
        if (command.kind == Command::Kind::Drop) {
            if (found != sources_.end()) {
                Remove(static_cast<size_t>(found - sources_.begin()), command.announce);
            }
            continue;
        }
        if (found != sources_.end()) {
            // The same node may be a new device already: the old one was
            // unplugged and another plugged in before its end was read.
            if ((*found)->mouse->Alive()) {
                continue;
            }
            Remove(static_cast<size_t>(found - sources_.begin()), true);
        }
        Open(command, now);
    }
}

void InputLoop::Open(const Command& command, int64_t now) {
    const std::string node = command.node;
    std::string why;
    std::unique_ptr<SourceMouse> mouse = SourceMouse::Open(node, why);
    // A failed open or pointer creation only logs; no source is added.
    if (!mouse) {
        Log("cannot drive " + why);
        return;
    }
    std::unique_ptr<OutputDevice> pointer = OutputDevice::CreatePointer(mouse->Identity(), why);
    if (!pointer) {
        Log("cannot drive " + node + ": " + why);
        return;
    }
    helper::EngineOptions options = engineOptions_;
    if (command.referenceDpi > 0) {
        options.referenceDpi = command.referenceDpi;
    }
    // The engine learns from the mouse's reported axes whether it has high-resolution wheels.
    options.hiResWheel = mouse->Identity().axes.Test(REL_WHEEL_HI_RES);
    options.hiResHWheel = mouse->Identity().axes.Test(REL_HWHEEL_HI_RES);
    auto source = std::make_unique<Source>(*this, std::move(mouse), std::move(pointer), options);
    Log(node + ": output \"" + source->pointer->Name() + "\" created; reference resolution " +
        std::to_string(options.referenceDpi));
    source->engine->UseSettings(*settings_);
    source->announce = command.announce;
    // The mouse gets kReleaseWaitMs from now for its buttons to come up, and the first try happens
    // at once.
    source->releaseDeadline = now + kReleaseWaitMs;
    source->nextTry = now;
    Source& taken = *source;
    sources_.push_back(std::move(source));
    // Tells Run that epoll data from this turn may be stale.
    ++sourcesChanged_;
    TryToDrive(taken, now);
}

void InputLoop::TryToDrive(Source& source, int64_t now) {
    const std::string& node = source.mouse->Path();
    // A source goes AwaitingRelease, then AwaitingGrab, then Driving. Once the release wait ends,
    // the grab is tried in the same call.
    if (source.stage == Source::Stage::AwaitingRelease) {
        KeyBits down;
        if (!source.mouse->KeysDown(down)) {
            source.gone = true;
            return;
        }
        // Example: a button held at t=0 is polled every 20 ms; if it is still down at t=3000, the
        // mouse is taken anyway.
        if (AnySet(down) && now < source.releaseDeadline) {
            if (!source.waitLogged) {
                source.waitLogged = true;
                Log(node + ": a button is down; taking the mouse when it is released");
            }
            source.nextTry = now + kReleasePollMs;
            return;
        }
        if (AnySet(down)) {
            Log(node + ": a button is still down after " + std::to_string(kReleaseWaitMs / 1000) +
                " s; taking the mouse anyway");
        }
        source.stage = Source::Stage::AwaitingGrab;
    }
    std::string why;
    switch (source.mouse->TryGrab(why)) {
        case SourceMouse::Grab::Taken: {
            epoll_event readable{};
            readable.events = EPOLLIN;
            readable.data.ptr = &source;
            // The fd joins epoll only after a grab succeeds, which is why Remove deletes it only
            // for driven sources.
            if (epoll_ctl(epollFd_, EPOLL_CTL_ADD, source.mouse->Fd(), &readable) < 0) {
                Log("cannot drive " + node + ": epoll: " + std::strerror(errno));
                source.gone = true;
                return;
            }
            source.stage = Source::Stage::Driving;
            // What waited was seen by the desktop already.
            input_event stale[64];
            // Discards queued events until a read returns fewer than 64, which also ends on an
            // error.
            while (source.mouse->Read(stale) == static_cast<int>(std::size(stale))) {
            }
            Log("driving " + node + " \"" + source.mouse->Identity().name + "\" through \"" +
                source.pointer->Name() + "\"");
            if (source.announce) {
                Note(InputNote::Kind::Arrived, 0, 0);
            }
            return;
        }
        case SourceMouse::Grab::Busy:
            // A busy grab on a mouse that no longer exists ends the retries.
            if (!source.mouse->Alive()) {
                source.gone = true;
                return;
            }
            if (!source.busyLogged) {
                source.busyLogged = true;
                Log(why + "; another program holds the mouse, trying again while it is there");
            }
            source.nextTry = now + source.grabPause;
            source.grabPause = std::min(source.grabPause * 2, kGrabRetryMostMs);
            return;
        case SourceMouse::Grab::Failed:
            Log("cannot drive " + why);
            source.gone = true;
            return;
    }
}

// Reads in batches of 64 until a short batch; a negative count marks the source for removal in
// this turn.
void InputLoop::ReadFrom(Source& source, TurnClock& clock) {
    input_event events[64];
    while (true) {
        const int n = source.mouse->Read(events);
        if (n < 0) {
            source.gone = true;
            return;
        }
        for (int i = 0; i < n; ++i) {
            const input_event& e = events[i];
            // After SYN_DROPPED, every event up to the next SYN_REPORT is discarded, and the
            // buttons are then reread.
            if (source.dropping) {
                if (e.type == EV_SYN && e.code == SYN_REPORT) {
                    source.dropping = false;
                    Resync(source, clock.Now());
                }
                continue;
            }
            if (e.type == EV_SYN && e.code == SYN_DROPPED) {
                source.dropping = true;
                continue;
            }
            // Only buttons and keys start what runs in time (macros, recoil).
            source.engine->Input({e.type, e.code, e.value}, e.type == EV_KEY ? clock.Now() : clock.Latest());
        }
        if (n < static_cast<int>(std::size(events))) {
            return;
        }
    }
}

void InputLoop::Resync(Source& source, int64_t now) {
    KeyBits real;
    // If the key state cannot be read, the engine keeps its own view of which buttons are down.
    if (!source.mouse->KeysDown(real)) {
        return;
    }
    source.engine->Resync([&real](uint16_t code) { return real.Test(code); }, now);
    Log(source.mouse->Path() + ": events were dropped by the kernel; buttons set to their real state");
}

void InputLoop::Remove(size_t index, bool announce) {
    // Taken out of sources_ first and the counter bumped, so the rest of the turn never reaches
    // this source.
    std::unique_ptr<Source> source = std::move(sources_[index]);
    sources_.erase(sources_.begin() + static_cast<std::ptrdiff_t>(index));
    ++sourcesChanged_;
    const bool driven = source->stage == Source::Stage::Driving;
    // Releases are sent while the pointer and keyboard still exist, so a reader never sees a
    // button stuck down.
    source->engine->ReleaseAll();
    source->router.Send();
    if (driven) {
        epoll_ctl(epollFd_, EPOLL_CTL_DEL, source->mouse->Fd(), nullptr);
    }
    const std::string node = source->mouse->Path();
    // The grab ends before the pointer goes, which gives readers of the
    // pointer a moment to take the releases.
    source->engine.reset();
    // The mouse is closed before the Source, and with it the pointer, is destroyed.
    source->mouse.reset();
    source.reset();
    Log(node + " is gone");
    // Only a mouse that was actually driven is announced as removed.
    if (announce && driven) {
        Note(InputNote::Kind::Removed, 0, 0);
    }
}

}  // namespace zv
