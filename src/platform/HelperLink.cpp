#include "platform/HelperLink.h"

#include <QProcess>
#include <QThread>

#include "core/settings/DataPaths.h"

namespace zv {

namespace {
BusyIndicator busyIndicator = nullptr;
}

void SetBusyIndicator(BusyIndicator indicator) {
    busyIndicator = indicator;
}

std::filesystem::path HelperProgramPath() {
    return ResolveProgramPath("hid");
}

bool LaunchDetached(const std::filesystem::path& program, const QStringList& arguments) {
    QProcess process;
    process.setProgram(QString::fromStdString(program.string()));
    process.setArguments(arguments);
    // The helper outlives the app; it must not hold the app's terminal input.
    process.setStandardInputFile(QProcess::nullDevice());
    return process.startDetached();
}

HelperStart EnsureHelperRunning(std::chrono::milliseconds settle) {
    if (WindowDirectory::Exists(kHelperWindowTitle)) {
        return HelperStart::AlreadyRunning;
    }
    const bool started = LaunchDetached(HelperProgramPath(), {});
    QThread::msleep(static_cast<unsigned long>(settle.count()));
    return started ? HelperStart::Launched : HelperStart::LaunchFailed;
}

SendResult NotifyHelper(uint32_t message, int64_t wParam, int64_t lParam) {
    if (busyIndicator) {
        busyIndicator(true);
    }
    const SendResult result = WindowDirectory::Send(kHelperWindowTitle, Message{message, wParam, lParam});
    if (busyIndicator) {
        busyIndicator(false);
    }
    return result;
}

}  // namespace zv
