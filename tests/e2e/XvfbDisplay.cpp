/*
 * Runs a private Xvfb server for one test and gives the test two ways into it. The first is
 * xdotool runs, started with Environment() so they reach this display, for finding windows and
 * sending pointer and keyboard input. The second is an xcb connection, opened on first use, for
 * reading focus, geometry, screen positions and pixels. Start must succeed first, because it fills
 * name_, which both Environment and Connection read. The Wait methods repeat one of these queries
 * through WaitFor until it holds or the time runs out.
 */
#include "XvfbDisplay.h"

#include <unistd.h>
#include <xcb/xcb.h>

#include <QElapsedTimer>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

#include "IpcTestSupport.h"

namespace zv::test {

// The client connection is closed before the server is stopped. The server gets a terminate
// request and five seconds to exit, and is killed only if it is still running after that.
XvfbDisplay::~XvfbDisplay() {
    if (connection_) {
        xcb_disconnect(connection_);
    }
    // A server that never started, or has already exited, is left alone.
    if (server_.state() != QProcess::NotRunning) {
        server_.terminate();
        if (!server_.waitForFinished(5000)) {
            server_.kill();
            server_.waitForFinished(5000);
        }
    }
}

// The display number is not chosen here. Xvfb picks a free one and writes it, followed by a
// newline, to the pipe's write end, whose number is passed with -displayfd.
bool XvfbDisplay::Start(int width, int height) {
    // fds[0] is the read end, kept by the test. fds[1] is the write end, inherited by Xvfb.
    int fds[2];
    if (::pipe(fds) != 0) {
        return false;
    }
    // Xvfb writes the display number it chose to the inherited descriptor.
    server_.setChildProcessModifier([writeEnd = fds[1], readEnd = fds[0]] {
        ::close(readEnd);
        (void)writeEnd;
    });
    // Xvfb reports harmless set-up details on its error output (the _XSERVTrans
    // lines about its socket folder, missing keymap extras); they go to a file
    // that is shown only when the server fails to come up.
    const std::string errorLog =
        TestRoot().empty() ? std::string("/dev/null") : (TestRoot() / "xvfb.err").string();
    // With no test root the error output is thrown away, so the failure message further down then
    // prints nothing useful.
    server_.setStandardErrorFile(QString::fromStdString(errorLog));
    // -noreset keeps the server up when its last client disconnects, which happens between the
    // test's own short-lived connections. -nolisten tcp leaves only local connections.
    server_.start(QStringLiteral(ZV_XVFB),
                  {QStringLiteral("-displayfd"), QString::number(fds[1]), QStringLiteral("-screen"),
                   QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(width).arg(height),
                   QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
    ::close(fds[1]);
    // The parent's copy of the write end is already closed at this point. A server that exits
    // without writing therefore gives end-of-file on the next read instead of blocking it forever.
    if (!server_.waitForStarted(5000)) {
        ::close(fds[0]);
        return false;
    }
    // The digits are read one byte at a time up to the newline. For example "42\n" yields "42" and
    // the name ":42".
    std::string number;
    char c = 0;
    // The loop also stops on end-of-file or a read error, leaving whatever digits had arrived so
    // far.
    while (::read(fds[0], &c, 1) == 1 && c != '\n') {
        number += c;
    }
    ::close(fds[0]);
    // An empty number means Xvfb closed the pipe without reporting a display, so its saved error
    // output is printed to explain why.
    if (number.empty()) {
        std::ifstream errors(errorLog);
        std::fprintf(stderr, "Xvfb did not start; it said:\n%s\n",
                     std::string(std::istreambuf_iterator<char>(errors), {}).c_str());
        return false;
    }
    // name_ stays empty on every failure path, and Connection and Environment rely on it.
    name_ = QStringLiteral(":") + QString::fromStdString(number);
    return true;
}

// The result is built fresh on every call from the current system environment, so later changes to
// the test process's environment carry over.
QProcessEnvironment XvfbDisplay::Environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), name_);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // The child is left with only this X display to find.
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return env;
}

// The output is copied even when the run fails or times out, so callers can still parse a partial
// listing.
bool XvfbDisplay::Xdotool(const QStringList& arguments, QString* out, int timeoutMs) const {
    const RunResult result = Run(QStringLiteral(ZV_XDOTOOL), arguments, timeoutMs, Environment());
    if (out) {
        *out = QString::fromStdString(result.out);
    }
    // A run that timed out counts as a failure whatever its exit code.
    return result.finished && result.exitCode == 0;
}

// The title is wrapped in ^ and $, so xdotool matches the whole name rather than any name
// containing it. The title is used as a regular expression without escaping.
unsigned long XvfbDisplay::FindWindow(const QString& title) const {
    QString out;
    if (!Xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                  QStringLiteral("^%1$").arg(title)},
                 &out)) {
        return 0;
    }
    // Only the first line of the listing is used. toULong returns 0 for an empty or non-numeric
    // line, so "no window" and "unparsable output" look the same to the caller.
    return out.section(QLatin1Char('\n'), 0, 0).trimmed().toULong();
}

unsigned long XvfbDisplay::WaitForWindow(const QString& title, int timeoutMs) const {
    unsigned long id = 0;
    // The id is stored inside the predicate. On timeout it holds the last FindWindow result, which
    // is 0.
    WaitFor([&] { return (id = FindWindow(title)) != 0; }, timeoutMs);
    return id;
}

bool XvfbDisplay::WaitForNoWindow(const QString& title, int timeoutMs) const {
    return WaitFor([&] { return FindWindow(title) == 0; }, timeoutMs);
}

// Lines that are not numbers, or that parse to 0, are dropped.
std::vector<unsigned long> XvfbDisplay::WindowsOf(qint64 pid) const {
    QString out;
    std::vector<unsigned long> windows;
    // xdotool exits with 1 when nothing matches.
    Xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
             QString::number(pid)},
            &out);
    // The success flag is ignored because exit code 1 only means no match. The output is then
    // empty and the result is an empty vector.
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (const unsigned long id = line.trimmed().toULong(); id != 0) {
            windows.push_back(id);
        }
    }
    return windows;
}

// The first window of the process whose current size equals size wins. Returns 0 on timeout.
unsigned long XvfbDisplay::WaitForWindowOfSize(qint64 pid, QSize size, int timeoutMs) const {
    unsigned long found = 0;
    WaitFor(
        [&] {
            for (const unsigned long id : WindowsOf(pid)) {
                // WindowSize gives nullopt for a window that vanished between the listing and the
                // query, and nullopt never compares equal to a size.
                if (WindowSize(id) == size) {
                    found = id;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

namespace {

// xcb replies are allocated with malloc and must be released with free, so each reply is held in a
// unique_ptr with std::free as its deleter.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

}  // namespace

// The connection is opened once and cached in the mutable member, so const query methods can share
// it.
xcb_connection_t* XvfbDisplay::Connection() const {
    if (!connection_) {
        connection_ = xcb_connect(name_.toLocal8Bit().constData(), nullptr);
    }
    // A connection that failed stays cached, so every later call also returns null instead of
    // retrying.
    return xcb_connection_has_error(connection_) ? nullptr : connection_;
}

// Returns false when the window stays viewable until the time limit, and also when no connection
// can be opened.
bool XvfbDisplay::WaitForGone(unsigned long window, int timeoutMs) const {
    return WaitFor(
        [&] {
            xcb_connection_t* c = Connection();
            if (!c) {
                return false;
            }
            Reply<xcb_get_window_attributes_reply_t> attributes(
                xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, xcb_window_t(window)),
                                                nullptr),
                &std::free);
            // No reply, because the window was destroyed, counts as gone, as does any map state
            // other than viewable. An unmapped window, or one whose parent is unmapped, therefore
            // passes.
            return !attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE;
        },
        timeoutMs);
}

// The size is the window's geometry, not including any border. Returns nullopt when the window no
// longer exists.
std::optional<QSize> XvfbDisplay::WindowSize(unsigned long window) const {
    xcb_connection_t* c = Connection();
    if (!c) {
        return std::nullopt;
    }
    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, xcb_drawable_t(window)), nullptr), &std::free);
    if (!geometry) {
        return std::nullopt;
    }
    return QSize(geometry->width, geometry->height);
}

// The coordinates are relative to the window, because xdotool applies --window to the move.
bool XvfbDisplay::Click(unsigned long window, QPoint at, int button) const {
    // The server takes the motion before the click (both come through XTEST
    // in order); "--sync" would wait forever when the pointer is already there.
    return Xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(window),
                    QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
                    QString::number(button)});
}

// The 40 ms delay between characters gives the receiving application time to handle each key.
bool XvfbDisplay::Type(const QString& text) const {
    // "--": text starting with "-" is text, not an option.
    return Xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"),
                    QStringLiteral("--"), text});
}

// The keys string goes to xdotool as a single argument, so several combinations must be separated
// as xdotool expects.
bool XvfbDisplay::Key(const QString& keys) const {
    return Xdotool({QStringLiteral("key"), keys});
}

bool XvfbDisplay::Focus(unsigned long window) const {
    // windowfocus --sync waits for xdotool's own check. The test then also polls the server's
    // input focus for up to ten seconds, so it returns true only once FocusedWindow reports this
    // exact window.
    return Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window)}) &&
           WaitFor([&] { return FocusedWindow() == window; }, 10000);
}

unsigned long XvfbDisplay::FocusedWindow() const {
    xcb_connection_t* c = Connection();
    if (!c) {
        return 0;
    }
    Reply<xcb_get_input_focus_reply_t> focus(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr),
                                             &std::free);
    // Returns 0 when the query fails. The server may also report a focus value that is not a
    // top-level window id.
    return focus ? focus->focus : 0;
}

std::optional<QPoint> XvfbDisplay::ScreenPosition(unsigned long window) const {
    xcb_connection_t* c = Connection();
    if (!c) {
        return std::nullopt;
    }
    // The first screen's root is taken as the reference, since the server is started with a single
    // screen.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    // The window's origin (0,0) is translated into root coordinates. The result is its top-left
    // corner on the screen.
    Reply<xcb_translate_coordinates_reply_t> onRoot(
        xcb_translate_coordinates_reply(
            c, xcb_translate_coordinates(c, xcb_window_t(window), screen->root, 0, 0), nullptr),
        &std::free);
    if (!onRoot) {
        return std::nullopt;
    }
    return QPoint(onRoot->dst_x, onRoot->dst_y);
}

// The pixels are read from the root window, not from the window itself, so whatever is mapped on
// top of the area appears in the image as it appears on screen.
std::optional<QImage> XvfbDisplay::Grab(unsigned long window, QRect area) const {
    xcb_connection_t* c = Connection();
    const std::optional<QPoint> origin = ScreenPosition(window);
    // The connection is checked after ScreenPosition has already been called, which also returns
    // nullopt when there is no connection.
    if (!c || !origin || area.isEmpty()) {
        return std::nullopt;
    }
    const xcb_setup_t* setup = xcb_get_setup(c);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
    // The screen as shown (the root with everything mapped on it).
    const QPoint at = *origin + area.topLeft();
    // Z pixmap format with an all-ones plane mask returns whole pixels. The coordinates are cut to
    // the protocol's 16-bit fields.
    Reply<xcb_get_image_reply_t> image(
        xcb_get_image_reply(
            c,
            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, int16_t(at.x()), int16_t(at.y()),
                          uint16_t(area.width()), uint16_t(area.height()), ~0u),
            nullptr),
        &std::free);
    // Four bytes are expected per pixel with no padding between rows. A 10x3 area, for example,
    // needs 120 bytes.
    const size_t bytes = size_t(area.width()) * size_t(area.height()) * 4;
    // Any depth other than 24, or a short reply, is rejected rather than misread.
    if (!image || image->depth != 24 || size_t(xcb_get_image_data_length(image.get())) < bytes) {
        return std::nullopt;
    }
    const uint8_t* b = xcb_get_image_data(image.get());
    // The byte order of each 32-bit pixel comes from the server's setup, not from the host's.
    const bool lsb = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    QImage out(area.size(), QImage::Format_RGB32);
    for (int y = 0; y < area.height(); ++y) {
        for (int x = 0; x < area.width(); ++x) {
            const uint8_t* p = b + (size_t(y) * size_t(area.width()) + size_t(x)) * 4;
            // Only the low 24 bits are kept, in either byte order. LSB bytes {0x10,0x20,0x30,0x00}
            // give 0x302010. MSB bytes {0x00,0x30,0x20,0x10} give the same value.
            const uint32_t value = lsb ? uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16
                                       : uint32_t(p[3]) | uint32_t(p[2]) << 8 | uint32_t(p[1]) << 16;
            // An opaque alpha is added because RGB32 pixels carry 0xFF in the top byte.
            out.setPixel(x, y, 0xFF000000u | value);
        }
    }
    return out;
}

// A 1x1 grab at the point, so the colour is what is shown on top there, not necessarily the
// window's own pixel.
std::optional<QRgb> XvfbDisplay::PixelAt(unsigned long window, QPoint at) const {
    const std::optional<QImage> pixel = Grab(window, QRect(at, QSize(1, 1)));
    if (!pixel) {
        return std::nullopt;
    }
    return pixel->pixel(0, 0);
}

// Screen coordinates, because no --window is given.
bool XvfbDisplay::MovePointer(QPoint onScreen) const {
    return Xdotool(
        {QStringLiteral("mousemove"), QString::number(onScreen.x()), QString::number(onScreen.y())});
}

}  // namespace zv::test
