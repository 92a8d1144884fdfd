// mapwatch COMMAND [ARG...]: starts COMMAND on $DISPLAY and prints the
// milliseconds from the exec to the first window mapped on the screen, then
// ends the program and prints its peak resident size in KiB:
// "<ms> <peak KiB>". A tool of the start-up measurement script.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>

static double NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: mapwatch COMMAND [ARG...]\n");
        return 2;
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "mapwatch: no X display\n");
        return 2;
    }
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);

    const double start = NowMs();
    const pid_t pid = fork();
    if (pid == 0) {
        // Only this tool's own line goes to its output.
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    double mapped = -1;
    pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
    while (mapped < 0 && NowMs() - start < 30000) {
        if (poll(&p, 1, 100) <= 0) {
            continue;
        }
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY && mapped < 0) {
                mapped = NowMs() - start;
            }
            free(e);
        }
    }
    // Let it finish its first paint before it is ended, so the peak counts it.
    usleep(1000 * 1000);
    kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    std::printf("%.1f %ld\n", mapped, usage.ru_maxrss);
    xcb_disconnect(c);
    return mapped < 0 ? 1 : 0;
}
