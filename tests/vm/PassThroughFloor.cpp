// The floor the helper is measured against: the least a remapper must do.
// Grabs one source mouse, makes a uinput pointer with its buttons and axes,
// and copies whatever read() returns to it with one write().
//
//   vm-floor SOURCE_NODE OUTPUT_NAME

#include <fcntl.h>
#include <linux/uinput.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstring>
#include <initializer_list>

int main(int argc, char** argv) {
    if (argc != 3) {
        return 2;
    }
    const int in = open(argv[1], O_RDONLY | O_CLOEXEC);
    const int out = open("/dev/uinput", O_WRONLY | O_CLOEXEC);
    if (in < 0 || out < 0) {
        return 1;
    }
    ioctl(out, UI_SET_EVBIT, EV_KEY);
    ioctl(out, UI_SET_EVBIT, EV_REL);
    for (int button = BTN_LEFT; button <= BTN_TASK; ++button) {
        ioctl(out, UI_SET_KEYBIT, button);
    }
    for (int axis : {REL_X, REL_Y, REL_WHEEL}) {
        ioctl(out, UI_SET_RELBIT, axis);
    }
    uinput_setup setup{};
    setup.id.bustype = BUS_VIRTUAL;
    std::strncpy(setup.name, argv[2], UINPUT_MAX_NAME_SIZE - 1);
    if (ioctl(out, UI_DEV_SETUP, &setup) < 0 || ioctl(out, UI_DEV_CREATE) < 0 ||
        ioctl(in, EVIOCGRAB, 1) < 0) {
        return 1;
    }
    input_event events[64];
    ssize_t n = 0;
    while ((n = read(in, events, sizeof events)) > 0) {
        if (write(out, events, static_cast<size_t>(n)) != n) {
            return 1;
        }
    }
    return 0;
}
