// The helper measured beside the floor, a plain read()-to-write() pass-through
// with its own grab and uinput pointer, in the same boot on the same source
// mouse: source-to-output latency (median and p99, at 1 k frames/s), CPU per
// frame over the runs at 1 k, 4 k and 8 k frames/s, the frames lost at each
// rate, and the context switches in 10 s without input. Prints a table with
// the helper's ratios to the floor; the figures are reported, not judged.

#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "VmKit.h"
#include "VmModes.h"

namespace vm {

namespace {

constexpr int kRunMs = 2000;
constexpr int kIdleMs = 10000;
constexpr int kRates[] = {1000, 4000, 8000};

struct Figures {
    double medianUs = 0;
    double p99Us = 0;
    double cpuPerFrameUs = 0;
    int lost[3] = {};
    int sent[3] = {};
    int readerOverflows = 0;
    int64_t idleSwitches = 0;
};

// Matches each frame that came out to the frame sent with its REL_Y value
// (frames sent carry i % 64 + 1; a run of 64 lost frames would mismatch).
std::vector<int64_t> Latencies(const std::vector<int64_t>& sentUs,
                               const std::vector<FrameRecorder::Frame>& seen) {
    std::vector<int64_t> latencies;
    size_t next = 0;
    for (const FrameRecorder::Frame& f : seen) {
        for (size_t k = next; k < sentUs.size() && k < next + 64; ++k) {
            if (static_cast<int32_t>(k % 64 + 1) == f.y) {
                latencies.push_back(f.atUs - sentUs[k]);
                next = k + 1;
                break;
            }
        }
    }
    return latencies;
}

double Percentile(std::vector<int64_t> values, double p) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return static_cast<double>(values[std::min(values.size() - 1, static_cast<size_t>(p * values.size()))]);
}

Figures Measure(const std::string& what, Source& source, const std::string& outputNode, pid_t pid) {
    Figures f;
    FrameRecorder recorder(outputNode, true);
    // A first frame shows the path works and the gain is 1.
    std::vector<int64_t> warm;
    SendPaced(source, 1000, 50, {}, warm);
    const std::vector<FrameRecorder::Frame> first = recorder.DrainUntil(warm.size(), 3000);
    if (first.empty() || first[0].y != 1) {
        Fail(what + ": the first frames did not come out unchanged");
    }
    int64_t frames = 0;
    const ProcessCounters before = CountersOf(pid);
    for (int i = 0; i < 3; ++i) {
        std::vector<int64_t> sentUs;
        f.sent[i] = SendPaced(source, kRates[i], kRunMs, {}, sentUs);
        const std::vector<FrameRecorder::Frame> seen = recorder.DrainUntil(sentUs.size());
        f.lost[i] = f.sent[i] - static_cast<int>(seen.size());
        frames += f.sent[i];
        if (i == 0) {
            const std::vector<int64_t> latencies = Latencies(sentUs, seen);
            f.medianUs = Percentile(latencies, 0.5);
            f.p99Us = Percentile(latencies, 0.99);
        }
    }
    const ProcessCounters after = CountersOf(pid);
    f.cpuPerFrameUs = static_cast<double>(after.cpuUs - before.cpuUs) / static_cast<double>(frames);
    f.readerOverflows = recorder.Dropped();
    // Idle: the context switches of every thread over 10 s without input.
    const ProcessCounters idleStart = CountersOf(pid);
    SleepMs(kIdleMs);
    f.idleSwitches = CountersOf(pid).switches - idleStart.switches;
    return f;
}

std::string Cell(double value, const char* format = "%.0f") {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string Ratio(double helper, double floor) {
    if (floor <= 0) {
        return helper <= 0 ? "=" : "-";
    }
    return Cell(helper / floor, "%.2fx");
}

void Row(const std::string& name, const std::string& floor, const std::string& helper,
         const std::string& ratio) {
    char text[160];
    std::snprintf(text, sizeof text, "bench | %-30s | %10s | %10s | %7s |", name.c_str(), floor.c_str(),
                  helper.c_str(), ratio.c_str());
    Say(text);
}

}  // namespace

int RunBench(const std::string& hid, const std::string& log, const std::string& floorPath) {
    WriteBenchSettings(SettingsFile());
    Source source(SourceSpec{"vm bench mouse"});

    Figures floor;
    {
        const std::string name = "vm floor pointer";
        Process pass;
        pass.Start({floorPath, source.Node(), name}, {}, "/tmp/floor.out");
        const std::string node = AwaitNode(name, 20000);
        while (!node.empty() && pass.Running() && !source.Grabbed()) {
            SleepMs(10);
        }
        if (node.empty() || !pass.Running()) {
            Say("FAIL the floor did not start: " + ReadText("/tmp/floor.out"));
            return 1;
        }
        floor = Measure("floor", source, node, pass.Pid());
        pass.Signal(SIGTERM);
        pass.Wait(10000);
    }
    Ok("floor measured");

    Figures helper;
    {
        Helper h(hid, log);
        h.Start({&source}, {"--no-bus", "--reference-dpi", std::to_string(kBenchReferenceDpi)});
        helper = Measure("helper", source, NodeNamed(OutputName(source.Name())), h.Proc().Pid());
        h.Proc().Signal(SIGTERM);
        h.Proc().Wait(10000);
    }
    Ok("helper measured");

    Row("figure", "floor", "helper", "ratio");
    Row("latency median (us)", Cell(floor.medianUs), Cell(helper.medianUs),
        Ratio(helper.medianUs, floor.medianUs));
    Row("latency p99 (us)", Cell(floor.p99Us), Cell(helper.p99Us), Ratio(helper.p99Us, floor.p99Us));
    Row("CPU per frame (us)", Cell(floor.cpuPerFrameUs, "%.1f"), Cell(helper.cpuPerFrameUs, "%.1f"),
        Ratio(helper.cpuPerFrameUs, floor.cpuPerFrameUs));
    for (int i = 0; i < 3; ++i) {
        Row("lost at " + std::to_string(kRates[i] / 1000) + " k/s (of sent)",
            std::to_string(floor.lost[i]) + "/" + std::to_string(floor.sent[i]),
            std::to_string(helper.lost[i]) + "/" + std::to_string(helper.sent[i]), "");
    }
    Row("wakeups in 10 s idle", std::to_string(floor.idleSwitches), std::to_string(helper.idleSwitches), "");
    Row("reader overflows", std::to_string(floor.readerOverflows), std::to_string(helper.readerOverflows),
        "");
    Say("PASS");
    return 0;
}

}  // namespace vm
