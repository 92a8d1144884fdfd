#pragma once
// The application object: the process from start to exit. InitInstance takes
// the single-instance guard, sets the program and data folders and runs the
// main window modally; ExitInstance releases the guard. A second instance
// ends in InitInstance without showing anything and without disturbing the
// first.

#include <future>
#include <memory>

#include "platform/InstanceLock.h"

class QApplication;

namespace zv {

class Application {
  public:
    // The guard's name: one running app per user.
    static constexpr const char* kInstanceName = "Qarv ZurideVizav";

    Application(int& argc, char** argv);
    ~Application();

    // Runs the whole session; returns false as there is no further loop to run.
    bool InitInstance();
    // Returns the process exit code.
    int ExitInstance();

    // The help command: opens ProgramFolder/Help/Help.pdf with the desktop's
    // viewer; a missing file does nothing.
    static void OnHelp();

    // Whether InitInstance found another instance running.
    bool WasSecondInstance() const { return secondInstance_; }

  private:
    int& argc_;
    char** argv_;
    std::unique_ptr<QApplication> qtApp_;
    std::future<void> fontList_;
    InstanceLock lock_;
    bool secondInstance_ = false;
};

}  // namespace zv
