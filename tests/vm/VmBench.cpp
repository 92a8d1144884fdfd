// The helper measured beside the floor, a plain read()-to-write() pass-through
// with its own grab and uinput pointer, in the same boot: each drives a source
// mouse of its own, both run throughout, and their runs alternate (1 s each,
// floor then helper, at 1 k, 4 k and 8 k frames/s, twice over), so a change in
// the host's load falls on both. Measured: source-to-output latency (median
// and p99, at 1 k frames/s), CPU per frame over all runs, the frames lost at
// each rate, and the context switches of every thread in the same 10 s without
// input. Prints a table with the helper's ratios to the floor; the figures are
// reported, not judged.

#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "VmKit.h"
#include "VmModes.h"

namespace vm {

namespace {

constexpr int kRunMs = 1000;
constexpr int kRounds = 2;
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

// One program measured: its source, what it writes, and its process.
struct Subject {
    Subject(std::string n, Source& s, const std::string& output, pid_t p)
        : name(std::move(n)), source(s), recorder(std::make_unique<FrameRecorder>(output, true)), pid(p) {}
    std::string name;
    Source& source;
    std::unique_ptr<FrameRecorder> recorder;
    pid_t pid;
    Figures figures;
    std::vector<int64_t> latencies;  // at 1 k frames/s
    int64_t frames = 0;
    ProcessCounters before;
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

void Warm(Subject& s) {
    // A first burst shows the path works and the gain is 1.
    std::vector<int64_t> warm;
    SendPaced(s.source, 1000, 50, {}, warm);
    const std::vector<FrameRecorder::Frame> first = s.recorder->DrainUntil(warm.size(), 3000);
    if (first.empty() || first[0].y != 1) {
        Fail(s.name + ": the first frames did not come out unchanged");
    }
}

void Run(Subject& s, int rateIndex) {
    std::vector<int64_t> sentUs;
    const int sent = SendPaced(s.source, kRates[rateIndex], kRunMs, {}, sentUs);
    const std::vector<FrameRecorder::Frame> seen = s.recorder->DrainUntil(sentUs.size());
    s.figures.sent[rateIndex] += sent;
    s.figures.lost[rateIndex] += sent - static_cast<int>(seen.size());
    s.frames += sent;
    if (rateIndex == 0) {
        const std::vector<int64_t> latencies = Latencies(sentUs, seen);
        s.latencies.insert(s.latencies.end(), latencies.begin(), latencies.end());
    }
}

void MeasureAll(std::vector<Subject*> subjects) {
    for (Subject* s : subjects) {
        Warm(*s);
        s->before = CountersOf(s->pid);
    }
    for (int round = 0; round < kRounds; ++round) {
        for (int i = 0; i < 3; ++i) {
            for (Subject* s : subjects) {
                Run(*s, i);
            }
        }
    }
    for (Subject* s : subjects) {
        Figures& f = s->figures;
        f.cpuPerFrameUs = static_cast<double>(CountersOf(s->pid).cpuUs - s->before.cpuUs) / s->frames;
        f.medianUs = Percentile(s->latencies, 0.5);
        f.p99Us = Percentile(s->latencies, 0.99);
        f.readerOverflows = s->recorder->Dropped();
        s->before = CountersOf(s->pid);
    }
    // Idle: the same 10 s without input for both.
    SleepMs(kIdleMs);
    for (Subject* s : subjects) {
        s->figures.idleSwitches = CountersOf(s->pid).switches - s->before.switches;
    }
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
    Source floorSource(SourceSetup{"vm floor source"});
    Source helperSource(SourceSetup{"vm helper source", false, BUS_USB, 0x1234, 0x5679});

    const std::string floorName = "vm floor pointer";
    Process pass;
    pass.Start({floorPath, floorSource.Node(), floorName}, {}, "/tmp/floor.out");
    const std::string floorNode = AwaitNode(floorName, 20000);
    while (!floorNode.empty() && pass.Running() && !floorSource.Grabbed()) {
        SleepMs(10);
    }
    if (floorNode.empty() || !pass.Running()) {
        Say("FAIL the floor did not start: " + ReadText("/tmp/floor.out"));
        return 1;
    }
    // The helper drives only its own source, never the floor's mouse or pointer.
    Helper h(hid, log);
    h.Start({&helperSource}, {"--no-bus", "--device", helperSource.Node(), "--reference-dpi",
                              std::to_string(kBenchReferenceDpi)});
    Subject floorSubject("floor", floorSource, floorNode, pass.Pid());
    Subject helperSubject("helper", helperSource, NodeNamed(OutputName(helperSource.Name())), h.Proc().Pid());
    MeasureAll({&floorSubject, &helperSubject});
    const Figures& floor = floorSubject.figures;
    const Figures& helper = helperSubject.figures;
    pass.Signal(SIGTERM);
    h.Proc().Signal(SIGTERM);
    pass.Wait(10000);
    h.Proc().Wait(10000);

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
