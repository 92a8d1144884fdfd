/*
 * Reports the executables of programs in one of two ways, chosen by Create. On an X11 session, it
 * follows the root window's _NET_ACTIVE_WINDOW and maps the focused window to a process and then
 * to its executable. Otherwise, including Wayland sessions, it scans /proc at a fixed interval for
 * this user's executables. Both keep the last list in current_ and call changed_ only when a new
 * list differs. ProgramOfProcess turns a pid into a path for both.
 */
#include "platform/ProgramWatch.h"

#include <dirent.h>
#include <unistd.h>
#ifdef ZV_HAVE_XCB
#include <xcb/xcb.h>
#ifdef ZV_HAVE_XCB_RES
#include <xcb/res.h>
#endif
#endif

#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace zv {

std::string ProgramOfProcess(long long pid) {
    if (pid <= 0) {
        return {};
    }
    const std::string link = "/proc/" + std::to_string(pid) + "/exe";
    char buffer[4096];
    const ssize_t n = readlink(link.c_str(), buffer, sizeof buffer);
    // A result that fills the whole buffer may be truncated, so it is refused along with errors
    // and empty links.
    if (n <= 0 || n == static_cast<ssize_t>(sizeof buffer)) {
        return {};
    }
    std::string path(buffer, static_cast<size_t>(n));
    // The link target gets this suffix when the executable was removed or replaced after the
    // process started. It is stripped so the path still compares with the installed one, and the
    // size test keeps a path that is nothing but the suffix.
    constexpr std::string_view kDeleted = " (deleted)";
    if (path.size() > kDeleted.size() && path.ends_with(kDeleted)) {
        path.resize(path.size() - kDeleted.size());
    }
    return path;
}

namespace {

#ifdef ZV_HAVE_XCB
xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    // A failed request yields XCB_ATOM_NONE. xcb replies are malloc'd and freed with free, which
    // accepts null.
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// The 32-bit values of a window's property (CARDINAL or WINDOW).
std::vector<uint32_t> Values(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
    std::vector<uint32_t> values;
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 4096), nullptr);
    if (reply && reply->format == 32) {
        const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        // The value length is in bytes here, hence the division by four.
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

// The process behind a window: its _NET_WM_PID, else (for programs that do
// not set it, such as plain Xlib and Xt ones) what the X server knows of the
// client that made it (X-Resource), which holds for local clients only.
long long WindowProcess(xcb_connection_t* c, xcb_window_t window, xcb_atom_t wmPid) {
    const std::vector<uint32_t> pid = Values(c, window, wmPid, XCB_ATOM_CARDINAL);
    if (!pid.empty()) {
        // The first CARDINAL value is the process id.
        return pid[0];
    }
#ifdef ZV_HAVE_XCB_RES
    xcb_res_client_id_spec_t clientId{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    xcb_res_query_client_ids_reply_t* reply =
        xcb_res_query_client_ids_reply(c, xcb_res_query_client_ids(c, 1, &clientId), nullptr);
    long long found = 0;
    if (reply) {
        for (xcb_res_client_id_value_iterator_t it = xcb_res_query_client_ids_ids_iterator(reply); it.rem;
             xcb_res_client_id_value_next(&it)) {
            // Only a value tagged as a local client pid with at least four bytes is taken. A
            // result of 0 means no process was found.
            if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) && it.data->length >= 4) {
                found = *xcb_res_client_id_value_value(it.data);
                break;
            }
        }
    }
    std::free(reply);
    return found;
#else
    return 0;
#endif
}

// Watches focus through property-change events on the root window, delivered by a QSocketNotifier
// on xcb's file descriptor. It owns the connection and disconnects it on destruction.
class X11FocusWatch : public ProgramWatch {
  public:
    X11FocusWatch(xcb_connection_t* c, int screenNumber, Changed changed)
        : ProgramWatch(std::move(changed)), c_(c) {
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c_));
        // Steps the screen iterator forward to the screen number that xcb_connect reported.
        for (int i = 0; i < screenNumber && it.rem; ++i) {
            xcb_screen_next(&it);
        }
        root_ = it.data->root;
        active_ = Atom(c_, "_NET_ACTIVE_WINDOW");
        pid_ = Atom(c_, "_NET_WM_PID");
        clients_ = Atom(c_, "_NET_CLIENT_LIST");
        // Other clients' events on the root window are theirs; only property
        // changes are asked for, which adds to nothing they selected.
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c_);
        notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c_), QSocketNotifier::Read);
        connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { Drain(); });
        // Reads the focus once, so Current has an answer before any event arrives.
        current_ = Read();
    }
    ~X11FocusWatch() override {
        // The notifier is dropped before the disconnect closes the descriptor it watches.
        notifier_.reset();
        xcb_disconnect(c_);
    }

    std::string Method() const override { return "the focused X11 window (_NET_ACTIVE_WINDOW)"; }
    // Focus is watched all the time, so the wanted state changes nothing here.
    void SetWanted(bool) override {}
    std::vector<std::string> Current() override { return current_; }

    bool Activate(long long pid) override {
        if (xcb_connection_has_error(c_)) {
            return false;
        }
        std::vector<uint32_t> windows = Values(c_, root_, clients_, XCB_ATOM_WINDOW);
        if (windows.empty()) {  // no window manager lists its clients: the top-level windows
            xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, root_), nullptr);
            if (tree) {
                const xcb_window_t* children = xcb_query_tree_children(tree);
                windows.assign(children, children + xcb_query_tree_children_length(tree));
            }
            std::free(tree);
        }
        for (const uint32_t window : windows) {
            // The first listed window whose process matches pid is raised; later windows of the
            // same process are not looked at.
            if (WindowProcess(c_, window, pid_) != pid) {
                continue;
            }
            xcb_client_message_event_t event{};
            event.response_type = XCB_CLIENT_MESSAGE;
            event.format = 32;
            event.window = window;
            event.type = active_;
            event.data.data32[0] = 2;  // from a pager: window managers honour it without a timestamp check
            event.data.data32[1] = XCB_CURRENT_TIME;
            // Sent to the root window with the substructure masks, where window managers listen
            // for this request. The window is then mapped, which also asks for it to be shown if
            // it is unmapped.
            xcb_send_event(c_, 0, root_,
                           XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                           reinterpret_cast<const char*>(&event));
            xcb_map_window(c_, window);
            xcb_flush(c_);
            return true;
        }
        return false;
    }

  private:
    // Events that arrived while a reply was awaited wait in xcb's queue and
    // wake no notifier, so the queue is emptied after every read as well.
    void Drain() {
        bool focusMoved = false;
        // The 0x7f mask drops the bit set on events that came through SendEvent, so those match
        // too.
        while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
            if ((e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
                const auto* p = reinterpret_cast<xcb_property_notify_event_t*>(e);
                // Only a change of _NET_ACTIVE_WINDOW on the root window counts; every other event
                // is discarded.
                focusMoved |= p->window == root_ && p->atom == active_;
            }
            std::free(e);
        }
        if (xcb_connection_has_error(c_)) {
            notifier_->setEnabled(false);  // the display is gone; the last report stands
            return;
        }
        if (!focusMoved) {
            return;
        }
        std::vector<std::string> now = Read();
        if (now != current_) {
            current_ = std::move(now);
            changed_(current_);
        }
        // Read made round trips during which events could queue up, so another Drain is scheduled
        // on the event loop to handle them.
        QTimer::singleShot(0, this, [this] { Drain(); });
    }

    std::vector<std::string> Read() {
        const std::vector<uint32_t> active = Values(c_, root_, active_, XCB_ATOM_WINDOW);
        // No active window, or a window whose process or executable cannot be found, gives an
        // empty list.
        if (active.empty() || active[0] == XCB_WINDOW_NONE) {
            return {};
        }
        const std::string program = ProgramOfProcess(WindowProcess(c_, active[0], pid_));
        if (program.empty()) {
            return {};
        }
        return {program};
    }

    xcb_connection_t* c_;
    xcb_window_t root_ = 0;
    xcb_atom_t active_ = XCB_ATOM_NONE, pid_ = XCB_ATOM_NONE, clients_ = XCB_ATOM_NONE;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::vector<std::string> current_;
};

#endif  // ZV_HAVE_XCB

// Interval between scans in milliseconds. Method shows it as whole seconds, 3.
constexpr int kScanIntervalMs = 3000;

// Polls /proc while wanted. It sees no focus and cannot raise a window, so Activate always answers
// false.
class RunningProgramScan : public ProgramWatch {
  public:
    explicit RunningProgramScan(Changed changed) : ProgramWatch(std::move(changed)) {
        connect(&timer_, &QTimer::timeout, this, [this] {
            std::vector<std::string> now = Scan();
            if (now != current_) {
                current_ = std::move(now);
                changed_(current_);
            }
        });
    }
    std::string Method() const override {
        return "the running programs (no focus can be seen here), every " +
               std::to_string(kScanIntervalMs / 1000) + " s while a program is linked";
    }
    // Starting scans once at once, so Current is filled before the first tick. A repeated wanted
    // call while running changes nothing, and stopping clears the list.
    void SetWanted(bool wanted) override {
        if (wanted && !timer_.isActive()) {
            current_ = Scan();
            timer_.start(kScanIntervalMs);
        } else if (!wanted) {
            timer_.stop();
            current_.clear();
        }
    }
    std::vector<std::string> Current() override { return current_; }
    bool Activate(long long) override { return false; }

  private:
    // The executables of this user's processes, sorted, each once; other
    // users' processes cannot be read and are left out.
    static std::vector<std::string> Scan() {
        std::vector<std::string> programs;
        DIR* proc = opendir("/proc");
        if (!proc) {
            return programs;
        }
        const long long self = getpid();
        while (const dirent* entry = readdir(proc)) {
            char* end = nullptr;
            const long long pid = std::strtoll(entry->d_name, &end, 10);
            // Only names made entirely of digits for a positive number are process entries. For
            // example, "1234" passes, while "self" fails because end points at 's'. This process
            // itself is left out.
            if (*end != '\0' || pid <= 0 || pid == self) {
                continue;
            }
            std::string program = ProgramOfProcess(pid);
            if (!program.empty()) {
                programs.push_back(std::move(program));
            }
        }
        closedir(proc);
        // Sorting and removing duplicates makes two scans of the same running programs compare
        // equal, so changed_ fires only on a real change.
        std::sort(programs.begin(), programs.end());
        programs.erase(std::unique(programs.begin(), programs.end()), programs.end());
        return programs;
    }

    QTimer timer_;
    std::vector<std::string> current_;
};

// A non-empty WAYLAND_DISPLAY or an XDG_SESSION_TYPE of "wayland" marks a Wayland session.
bool WaylandSession() {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* type = std::getenv("XDG_SESSION_TYPE");
    return (wayland && *wayland) || (type && std::strcmp(type, "wayland") == 0);
}

}  // namespace

std::unique_ptr<ProgramWatch> ProgramWatch::Create(Changed changed) {
#ifdef ZV_HAVE_XCB
    const char* display = std::getenv("DISPLAY");
    // DISPLAY may also be set in a Wayland session, so it alone does not select the X11 watch.
    if (display && *display && !WaylandSession()) {
        int screen = 0;
        xcb_connection_t* c = xcb_connect(nullptr, &screen);
        if (!xcb_connection_has_error(c)) {
            return std::make_unique<X11FocusWatch>(c, screen, std::move(changed));
        }
        // xcb_connect returns a connection object even when it fails, and that object must still
        // be disconnected.
        xcb_disconnect(c);
    }
#endif
    // Used when xcb is not built in, the session is Wayland or has no display, or the X connection
    // fails.
    return std::make_unique<RunningProgramScan>(std::move(changed));
}

}  // namespace zv
