// zuridevizav: the configuration app. Besides Qt's own options it answers
// --help and --version, and says so plainly when there is no desktop session
// to open its window on (Qt would abort).

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "ui/app/Application.h"

namespace {

constexpr const char* kHelp =
    "Usage: zuridevizav [--help | --version]\n"
    "\n"
    "Opens the settings window of the gaming mouse: its profiles, button functions,\n"
    "macros, recoil sequences, sensitivity levels and lighting. Only one window runs\n"
    "at a time; starting it again leaves the open one as it is.\n"
    "\n"
    "It needs a desktop session (X11 or Wayland). The same settings can be read and\n"
    "changed from a terminal with zuridevizav-ctl (see zuridevizav-ctl --help).\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n";

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// The platform Qt will use: -platform NAME on the command line, else
// QT_QPA_PLATFORM, else empty (Qt's own choice among X11 and Wayland).
std::string_view ChosenPlatform(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0) {
            return argv[i + 1];
        }
    }
    const char* env = std::getenv("QT_QPA_PLATFORM");
    return env ? env : "";
}

// Whether there is somewhere to show the window. Platforms that need no
// session (offscreen, vnc, ...) always have one; X11 and Wayland need their
// display named in the environment.
bool HasDisplay(std::string_view platform) {
    const std::string_view first = platform.substr(0, platform.find_first_of(":;"));
    if (first.starts_with("xcb")) {
        return IsSet("DISPLAY");
    }
    if (first.starts_with("wayland")) {
        return IsSet("WAYLAND_DISPLAY");
    }
    if (!first.empty()) {
        return true;
    }
    return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("zuridevizav %s\n", ZV_VERSION);
            return 0;
        }
    }
    if (!HasDisplay(ChosenPlatform(argc, argv))) {
        std::fputs(
            "zuridevizav: there is no display to open the window on.\n"
            "Start it from inside an X11 or Wayland desktop session (DISPLAY or WAYLAND_DISPLAY\n"
            "must name it). Without a desktop, zuridevizav-ctl reads and changes the settings.\n",
            stderr);
        return 1;
    }
    zv::Application app(argc, argv);
    app.InitInstance();
    return app.ExitInstance();
}
