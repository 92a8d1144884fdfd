#pragma once
// Shared pieces of the IPC tests: private folders, child processes run while
// this process keeps serving its own bus calls, and the stand-in helper.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace zv::test {

// The test's private root; XDG_CONFIG_HOME, XDG_STATE_HOME and XDG_RUNTIME_DIR
// point inside it.
const std::filesystem::path& TestRoot();
void SetUpTestProcess();
void TearDownTestProcess();

std::filesystem::path AppDir();
QString AppProgram(const char* name);

// Polls cond while serving events, up to timeoutMs.
bool WaitFor(const std::function<bool()>& cond, int timeoutMs);

struct RunResult {
    bool finished = false;
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs a program to its end; this process keeps handling events meanwhile.
RunResult Run(const QString& program, const QStringList& args, int timeoutMs = 15000,
              const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());

// Whether a process owns the helper's / main window's name now.
bool HelperOnBus();
bool MainOnBus();
// Ends the process that owns the helper's name when this test process started
// it (its own helper or the one an app under test launched), by its process
// id, and waits for the name to go. Any other owner is left alone.
void StopBusHelper();
// Whether the process descends from this one (detached grandchildren
// included: SetUpTestProcess makes this process their subreaper).
bool IsOwnDescendant(qint64 pid);

// Starts the helper (build/app/hid unless `program` names another) with
// --log <file> and the extra arguments, and waits until it owns its name.
bool StartHelper(const std::filesystem::path& logFile, const QStringList& extra = {},
                 const QString& program = AppProgram("hid"));

std::vector<std::string> ReadLines(const std::filesystem::path& file);

}  // namespace zv::test
