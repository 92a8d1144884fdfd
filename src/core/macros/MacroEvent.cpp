/*
 * Counts the leading events in use, stopping at the first zero code or at kMaxSteps.
 */
#include "core/macros/MacroEvent.h"

namespace zv {

int CountEvents(const uint8_t* steps) {
    int n = 0;
    // The raw form takes four bytes per event, the code in the first.
    while (n < kMaxSteps && steps[n * 4] != 0) {
        ++n;
    }
    return n;
}

int CountEvents(const EventBlock& block) {
    int n = 0;
    while (n < kMaxSteps && block.events[n].code != 0) {
        ++n;
    }
    return n;
}

}  // namespace zv
