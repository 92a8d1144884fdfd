#pragma once
// The device helper's input path, on a thread of its own: it reads the source
// mice, runs one engine per mouse, writes each engine's frames to that
// mouse's output pointer and the helper's keyboard, and runs the engines'
// timers, all from one epoll_wait(). It never waits on the bus, a file or a log:
// what it has to say leaves through a lock-free queue of notes (with an
// eventfd to wake the reader), new settings arrive through a lock-free
// hand-over, and the mice to take or let go arrive as commands on a queue of
// their own.
//
// A mouse is taken in steps: it is opened and its output pointer created
// (with the mouse's identity); then the loop waits, without holding the
// others up, until no button of it is down (at most kReleaseWaitMs), and
// grabs it; a grab refused because another program holds the mouse is
// retried, with growing pauses, while the mouse exists. After SYN_DROPPED the
// events up to the next SYN_REPORT are dropped and the engine is brought to
// the buttons really down (EVIOCGKEY). A mouse that goes (unplugged, or let
// go) first has its engine release everything and stop its macros; only then
// does its output pointer go. Stopping the loop does the same for every mouse.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/helper/HelperEngine.h"
#include "core/settings/MouseSettings.h"
#include "platform/DeviceHelperQueues.h"
#include "platform/EvdevDevices.h"

namespace zv {

// Sends each engine event to the device it belongs on: key codes of the
// keyboard (see IsPointerButton) to the keyboard, everything else to the
// pointer; an EV_SYN ends the frame of each device that has one pending, so
// each device gets frames of its own. Ended frames wait for Send, so a batch
// of input costs one write per device; but before a device takes an event,
// the frames the other one holds go out, so what a reader of both sees keeps
// the engine's order.
class FrameRouter {
  public:
    FrameRouter(FrameSink& pointer, FrameSink& keyboard) : pointer_(pointer), keyboard_(keyboard) {}
    void Emit(uint16_t type, uint16_t code, int32_t value) {
        if (type == EV_SYN) {
            pointer_.Flush();
            keyboard_.Flush();
        } else if (type == EV_KEY && !IsPointerButton(code)) {
            pointer_.Send();
            keyboard_.Add(type, code, value);
        } else {
            keyboard_.Send();
            pointer_.Add(type, code, value);
        }
    }
    void Send() {
        pointer_.Send();
        keyboard_.Send();
    }

  private:
    FrameSink& pointer_;
    FrameSink& keyboard_;
};

// What the input thread tells the main thread.
struct InputNote {
    enum class Kind : uint8_t { Log, Level, State, Arrived, Removed };
    Kind kind = Kind::Log;
    int profileSlot = 0;  // Level, State
    int level = 0;        // Level, State
    int resolution = 0;   // State
    bool sniper = false;  // State
    char text[512] = {};  // Log: the line, cut to fit
};

class InputLoop {
  public:
    static constexpr int kReleaseWaitMs = 3000;  // longest wait for a mouse's buttons to be up
    static constexpr int kReleasePollMs = 20;
    static constexpr int kGrabRetryFirstMs = 100;
    static constexpr int kGrabRetryMostMs = 2000;

    // Creates the keyboard and starts the thread; nothing, with `why`, when
    // the keyboard cannot be made. The engines start with `settings`.
    static std::unique_ptr<InputLoop> Start(helper::EngineOptions engine, const MouseSettings& settings,
                                            std::string& why);
    // Stops the thread (see Stop).
    ~InputLoop();
    InputLoop(const InputLoop&) = delete;
    InputLoop& operator=(const InputLoop&) = delete;

    // Main thread only: take the mouse at node (referenceDpi 0: the engine
    // options' own), telling of its arrival once driven when announce; let it
    // go, telling of its removal when announce. False when the command queue
    // is full.
    bool Adopt(const std::string& node, int referenceDpi, bool announce);
    bool Drop(const std::string& node, bool announce);

    // Any thread: every engine takes these settings into use (the profile
    // they name as Active).
    void Use(const MouseSettings& settings);

    // The reader's side of the notes: the eventfd that becomes readable when
    // notes wait, and the notes. Main thread only. Settings the loop is done
    // with are freed here too.
    int NotesFd() const { return notesFd_; }
    bool TakeNote(InputNote& note);

    // Every engine releases what it holds and stops its macros; every grab
    // ends, every output device goes, and the thread ends. Main thread only.
    void Stop();

  private:
    struct Source;
    class TurnClock;
    struct Command {
        enum class Kind : uint8_t { Adopt, Drop } kind = Kind::Adopt;
        bool announce = false;
        int referenceDpi = 0;
        char node[256] = {};
    };

    InputLoop(helper::EngineOptions engine, std::unique_ptr<OutputDevice> keyboard, int wakeFd, int notesFd,
              const MouseSettings& settings);
    bool Send(Command::Kind kind, const std::string& node, int referenceDpi, bool announce);
    void Run();
    void Wake() const;
    void TakeCommands(int64_t now);
    void TakeSettings();
    void Open(const Command& command, int64_t now);
    void TryToDrive(Source& source, int64_t now);
    void ReadFrom(Source& source, TurnClock& clock);
    void Resync(Source& source, int64_t now);
    void Remove(size_t index, bool announce);
    int PollTimeout(TurnClock& clock) const;
    void Note(InputNote::Kind kind, int slot, int level, std::string_view text = {});
    void Note(const InputNote& note);
    void Log(std::string_view line) { Note(InputNote::Kind::Log, 0, 0, line); }

    helper::EngineOptions engineOptions_;
    std::unique_ptr<OutputDevice> keyboard_;
    int wakeFd_ = -1;
    int notesFd_ = -1;
    int epollFd_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;

    SpscRing<Command, 64> commands_;
    SpscRing<InputNote, 256> notes_;
    std::atomic<uint32_t> notesLost_{0};
    HandOver<MouseSettings> nextSettings_;
    // Settings the loop replaced, for the main thread to free.
    SpscRing<MouseSettings*, 16> retired_;

    // Input thread only.
    std::unique_ptr<MouseSettings> settings_;
    std::vector<std::unique_ptr<Source>> sources_;
    uint64_t sourcesChanged_ = 0;  // counts additions and removals
};

}  // namespace zv
