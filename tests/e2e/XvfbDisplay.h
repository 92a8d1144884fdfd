#pragma once
// A private X server for one test: Xvfb on a display number it picks itself
// (-displayfd), so tests running side by side never share a screen. The
// environment for the programs under test points at it; xdotool drives the
// pointer and keyboard, and an X connection of the test's own reads window
// geometry and screen pixels (what a person would look at to know the app is
// ready for the next step).

#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

struct xcb_connection_t;

namespace zv::test {

class XvfbDisplay {
  public:
    XvfbDisplay() = default;
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    // Starts the server with one screen of the given size; false when it did
    // not come up within the time limit.
    bool Start(int width = 1600, int height = 1000);
    // ":N"
    const QString& Name() const { return name_; }
    // The system environment with DISPLAY set to this server and the xcb
    // platform, for the program under test.
    QProcessEnvironment Environment() const;
    // Runs xdotool with the arguments on this display; true on exit code 0.
    // `out` receives its standard output.
    bool Xdotool(const QStringList& arguments, QString* out = nullptr, int timeoutMs = 10000) const;

    // The id of the first visible window whose title is `title` (0: none yet).
    unsigned long FindWindow(const QString& title) const;
    // Waits (while serving events) until a visible window titled `title` exists.
    unsigned long WaitForWindow(const QString& title, int timeoutMs) const;
    // Waits until no visible window is titled `title`.
    bool WaitForNoWindow(const QString& title, int timeoutMs) const;
    // The visible windows of a process (by _NET_WM_PID).
    std::vector<unsigned long> WindowsOf(qint64 pid) const;
    // Waits for a visible window of the process with exactly this size: the
    // app's untitled dialogs are told apart from its tool tips by their size.
    unsigned long WaitForWindowOfSize(qint64 pid, QSize size, int timeoutMs) const;
    // Waits until the window is no longer mapped (closed or hidden).
    bool WaitForGone(unsigned long window, int timeoutMs) const;
    std::optional<QSize> WindowSize(unsigned long window) const;

    // The pointer moves to `at` in the window's coordinates and clicks there.
    bool Click(unsigned long window, QPoint at, int button = 1) const;
    // Types text / presses key combinations ("ctrl+a") into the focused window.
    bool Type(const QString& text) const;
    bool Key(const QString& keys) const;
    // Gives the window the input focus and waits until the server reports it.
    bool Focus(unsigned long window) const;
    unsigned long FocusedWindow() const;

    // The colour on screen at `at` in the window's coordinates.
    std::optional<QRgb> PixelAt(unsigned long window, QPoint at) const;
    // What the screen shows of `area` (window coordinates), as drawn with
    // everything mapped over it.
    std::optional<QImage> Grab(unsigned long window, QRect area) const;
    // The window's top-left corner on the screen.
    std::optional<QPoint> ScreenPosition(unsigned long window) const;
    // Moves the pointer to a screen position (outside the windows, so that no
    // control shows its hover look).
    bool MovePointer(QPoint onScreen) const;

  private:
    xcb_connection_t* Connection() const;

    QProcess server_;
    QString name_;
    mutable xcb_connection_t* connection_ = nullptr;
};

}  // namespace zv::test
