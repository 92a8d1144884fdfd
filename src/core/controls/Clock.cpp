/*
 * Supplies the controls' tick: ControlClock returns the installed clock if there is one, else a
 * static SteadyClock.
 */
#include "core/controls/Clock.h"

#include <chrono>

namespace zv {

uint32_t SteadyClock::TickMs() const {
    using namespace std::chrono;
    // The cast keeps the low 32 bits, so the tick wraps about every 49.7 days.
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

namespace {
const Clock*& Installed() {
    static const Clock* clock = nullptr;
    return clock;
}
}  // namespace

const Clock& ControlClock() {
    static const SteadyClock steady;
    const Clock* c = Installed();
    return c ? *c : steady;
}

void SetControlClock(const Clock* clock) {
    Installed() = clock;
}

}  // namespace zv
