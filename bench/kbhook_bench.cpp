// The capture plugin on a live X server: how long a key takes from an XTEST
// press to the post function, and what installing and removing cost.
// Needs a display: xvfb-run -a build/bench/kbhook_bench
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/KbHookContract.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Plugin {
    void* handle = dlopen(ZV_APP_DIR "/KBHook.so", RTLD_NOW | RTLD_LOCAL);
    ZvHookInstallFn install = Sym<ZvHookInstallFn>("installhook");
    ZvHookEnableFn enable = Sym<ZvHookEnableFn>("enablehook");
    ZvHookRemoveFn remove = Sym<ZvHookRemoveFn>("removehook");
    ZvHookActiveFn active = Sym<ZvHookActiveFn>("kbhookActive");

    template <typename F>
    F Sym(const char* name) {
        return handle ? reinterpret_cast<F>(dlsym(handle, name)) : nullptr;
    }
    bool Ok() const { return install && enable && remove && active; }
};

// The first call also opens a connection that stays for the whole run: a
// server started without -noreset resets whenever its last client leaves
// (on a desktop other clients always stay).
Plugin& ThePlugin() {
    static xcb_connection_t* const stay = xcb_connect(nullptr, nullptr);
    (void)stay;
    static Plugin plugin;
    return plugin;
}

struct Arrivals {
    std::mutex mutex;
    std::condition_variable cv;
    uint64_t count = 0;
    Clock::time_point last;
    const ZvHookTarget target{ZV_KBHOOK_CONTRACT_VERSION, this, &Arrivals::Post};

    static void Post(void* context, uint32_t, uintptr_t, intptr_t) {
        auto* self = static_cast<Arrivals*>(context);
        const auto now = Clock::now();
        std::lock_guard lock(self->mutex);
        ++self->count;
        self->last = now;
        self->cv.notify_all();
    }
};

// An XTEST connection and the keycode of some letter key.
struct Injector {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    xcb_window_t root = 0;
    uint8_t keycode = 0;

    Injector() {
        if (xcb_connection_has_error(c)) {
            return;
        }
        const xcb_setup_t* setup = xcb_get_setup(c);
        root = xcb_setup_roots_iterator(setup).data->root;
        const int count = setup->max_keycode - setup->min_keycode + 1;
        auto* reply = xcb_get_keyboard_mapping_reply(
            c, xcb_get_keyboard_mapping(c, setup->min_keycode, count), nullptr);
        if (!reply) {
            return;
        }
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
        for (int i = 0; i < count; ++i) {
            if (syms[i * reply->keysyms_per_keycode] == 0x6A /* j */) {
                keycode = static_cast<uint8_t>(setup->min_keycode + i);
            }
        }
        std::free(reply);
    }
    ~Injector() { xcb_disconnect(c); }
    bool Ok() const { return !xcb_connection_has_error(c) && keycode != 0; }
    void Send(uint8_t type) {
        // Checked, as input tools do: the server hands the recorded events on
        // when it next writes to its clients, and the reply makes it write.
        std::free(xcb_request_check(
            c, xcb_test_fake_input_checked(c, type, keycode, XCB_CURRENT_TIME, root, 0, 0, 0)));
    }
};

void BM_XTestPressToPost(benchmark::State& state) {
    Plugin& plugin = ThePlugin();
    Injector injector;
    if (!plugin.Ok() || !injector.Ok()) {
        state.SkipWithError("needs build/app/KBHook.so and an X display with XTEST");
        return;
    }
    Arrivals arrivals;
    plugin.install(&arrivals.target);
    plugin.enable(1);
    std::vector<double> micros;
    bool lost = false;
    for (auto _ : state) {
        if (lost) {
            continue;
        }
        for (uint8_t type : {uint8_t(XCB_KEY_PRESS), uint8_t(XCB_KEY_RELEASE)}) {
            std::unique_lock lock(arrivals.mutex);
            const uint64_t before = arrivals.count;
            lock.unlock();
            const auto sent = Clock::now();
            injector.Send(type);
            lock.lock();
            if (!arrivals.cv.wait_for(lock, std::chrono::seconds(2),
                                      [&] { return arrivals.count > before; })) {
                state.SkipWithError("a report did not arrive");
                lost = true;
                break;
            }
            if (type == XCB_KEY_PRESS) {
                const double us = std::chrono::duration<double, std::micro>(arrivals.last - sent).count();
                micros.push_back(us);
                state.SetIterationTime(us / 1e6);
            }
        }
    }
    plugin.remove();
    if (!micros.empty()) {
        std::sort(micros.begin(), micros.end());
        state.counters["median_us"] = micros[micros.size() / 2];
        state.counters["p95_us"] = micros[micros.size() * 95 / 100];
    }
}
BENCHMARK(BM_XTestPressToPost)->UseManualTime()->Iterations(500)->Unit(benchmark::kMicrosecond);

void BM_InstallAndRemove(benchmark::State& state) {
    Plugin& plugin = ThePlugin();
    Arrivals arrivals;
    if (!plugin.Ok()) {
        state.SkipWithError("needs build/app/KBHook.so");
        return;
    }
    for (auto _ : state) {
        plugin.install(&arrivals.target);
        if (!plugin.active()) {
            state.SkipWithError("the capture did not start (no display?)");
            break;
        }
        plugin.remove();
    }
}
BENCHMARK(BM_InstallAndRemove)->Unit(benchmark::kMillisecond);

// CPU the process spends while the capture is installed but switched off and
// nobody types: the capture thread should sleep.
void BM_IdleWhileDisabled(benchmark::State& state) {
    Plugin& plugin = ThePlugin();
    Arrivals arrivals;
    if (!plugin.Ok() || (plugin.install(&arrivals.target), !plugin.active())) {
        state.SkipWithError("needs build/app/KBHook.so and an X display");
        return;
    }
    plugin.enable(0);
    const auto cpu = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
    };
    double used = 0;
    for (auto _ : state) {
        const double before = cpu();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        used += cpu() - before;
    }
    plugin.remove();
    state.counters["cpu_us_per_s"] = used / (state.iterations() * 0.5);
}
BENCHMARK(BM_IdleWhileDisabled)->Iterations(4)->Unit(benchmark::kMillisecond);

}  // namespace
