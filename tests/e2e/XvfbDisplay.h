#pragma once
// A private X server for one test: Xvfb on a display number it picks itself
// (-displayfd), so tests running side by side never share a screen. The
// environment for the programs under test points at it.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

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

  private:
    QProcess server_;
    QString name_;
};

}  // namespace zv::test
