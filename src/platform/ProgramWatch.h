#pragma once
// Which programs the user is working with, for the profiles linked to
// programs. On X11 that is the program of the window holding the focus: the
// root window's _NET_ACTIVE_WINDOW and that window's _NET_WM_PID, followed
// through PropertyNotify events (no polling). Where the focus cannot be seen
// (a Wayland session, or no X display), it is every program of this user
// that runs, scanned from /proc every few seconds while any link exists.
//
// Each report is a list of executable paths (the targets of /proc/PID/exe):
// one, or none, for the focused window; all running ones for the scan.

#include <QObject>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zv {

class ProgramWatch : public QObject {
    Q_OBJECT
  public:
    using Changed = std::function<void(const std::vector<std::string>& programs)>;

    // The X11 watch when an X display can be opened and no Wayland session
    // is named in the environment; else the scan.
    static std::unique_ptr<ProgramWatch> Create(Changed changed);
    ~ProgramWatch() override = default;

    // How programs are seen, for the log.
    virtual std::string Method() const = 0;
    // Whether any program is linked: the scan sleeps while none is.
    virtual void SetWanted(bool wanted) = 0;
    // The last report, asked again (after the links changed).
    virtual std::vector<std::string> Current() = 0;
    // Asks the window manager to raise and focus a window of this process
    // (X11 only); false when none was found or the focus cannot be seen.
    virtual bool Activate(long long pid) = 0;

  protected:
    explicit ProgramWatch(Changed changed) : changed_(std::move(changed)) {}
    Changed changed_;
};

// The executable of a process ("" when it cannot be read: gone, or another
// user's); a deleted executable is named by its former path.
std::string ProgramOfProcess(long long pid);

}  // namespace zv
