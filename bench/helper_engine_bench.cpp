// The helper engine's cost per input event: a plain motion report (scaled
// with carried fractions), and a button press that starts a macro.
// Goals: motion at most 2 us, a macro start at most 10 us (median).

#include <benchmark/benchmark.h>
#include <linux/input-event-codes.h>

#include <cstring>

#include "core/helper/AppliedSettings.h"
#include "core/helper/HelperEngine.h"

namespace {

using namespace zv;
using namespace zv::helper;

class CountingOutput : public EngineOutput {
  public:
    void Emit(uint16_t, uint16_t, int32_t value) override { sum += value; }
    void LevelChanged(int, int) override {}
    void Log(std::string_view) override {}
    int64_t sum = 0;
};

void BM_PlainMotionEvent(benchmark::State& state) {
    MouseSettings settings = DefaultMouseSettings();
    settings.Profiles[0].DPI_Cur = 1;  // 1200 of 1600: fractions carried every time
    settings.Profiles[0].mouse_enhance = static_cast<int32_t>(state.range(0));
    CountingOutput out;
    HelperEngine engine({}, out);
    engine.UseSettings(settings);
    int64_t now = 0;
    for (auto _ : state) {
        engine.Input({EV_REL, REL_X, 3}, now);
        engine.Input({EV_REL, REL_Y, -2}, now);
        engine.Input({EV_SYN, SYN_REPORT, 0}, now);
        ++now;
    }
    benchmark::DoNotOptimize(out.sum);
    state.SetLabel("one report: X, Y and its frame");
}
BENCHMARK(BM_PlainMotionEvent)->Arg(0)->Arg(1)->ArgName("acceleration");

void BM_ButtonStartsMacro(benchmark::State& state) {
    MouseSettings settings = DefaultMouseSettings();
    ButtonAssignment& entry = settings.Profiles[0].ButtonAssigned[3];
    entry.functionType = kFuncMacro;
    // Ctrl+C, 30 ms, release: the first key goes out at the press.
    const uint8_t events[] = {136, 0, 1, 0, 38, 0, 1, 0, 255, 0, 30, 0, 38, 0, 0, 0, 136, 0, 0, 0};
    std::memcpy(entry.steps, events, sizeof events);
    CountingOutput out;
    HelperEngine engine({}, out);
    engine.UseSettings(settings);
    int64_t now = 0;
    // The press is timed with what completes the macro (the release and the
    // tick that plays the rest): pausing the timer around those would cost
    // more than they do, so this is an upper bound of the start alone.
    for (auto _ : state) {
        engine.Input({EV_KEY, BTN_SIDE, 1}, now);
        engine.Input({EV_SYN, SYN_REPORT, 0}, now);
        engine.Input({EV_KEY, BTN_SIDE, 0}, now);
        now += 100;
        engine.Tick(now);
    }
    benchmark::DoNotOptimize(out.sum);
    state.SetLabel("press, release and the tick that ends the macro");
}
BENCHMARK(BM_ButtonStartsMacro);

}  // namespace
