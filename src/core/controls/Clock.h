#pragma once
// Millisecond tick counter of the controls (debounce, double clicks), in the
// manner of a system tick count: unsigned 32-bit, wrapping. Tests install a
// ManualClock.

#include <cstdint>

namespace zv {

class Clock {
  public:
    virtual ~Clock() = default;
    virtual uint32_t TickMs() const = 0;
};

// Monotonic milliseconds since boot, cut to 32 bits.
class SteadyClock final : public Clock {
  public:
    uint32_t TickMs() const override;
};

class ManualClock final : public Clock {
  public:
    explicit ManualClock(uint32_t start = 100000) : now_(start) {}
    uint32_t TickMs() const override { return now_; }
    void Advance(uint32_t ms) { now_ += ms; }
    void Set(uint32_t ms) { now_ = ms; }

  private:
    uint32_t now_;
};

// The clock the controls read; the steady clock unless one is installed.
const Clock& ControlClock();
// Installs a clock (not owned; nullptr restores the steady clock).
void SetControlClock(const Clock* clock);

}  // namespace zv
