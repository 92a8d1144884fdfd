#include "XvfbDisplay.h"

#include <unistd.h>

#include <QElapsedTimer>

#include "IpcTestSupport.h"

namespace zv::test {

XvfbDisplay::~XvfbDisplay() {
    if (server_.state() != QProcess::NotRunning) {
        server_.terminate();
        if (!server_.waitForFinished(5000)) {
            server_.kill();
            server_.waitForFinished(5000);
        }
    }
}

bool XvfbDisplay::Start(int width, int height) {
    int fds[2];
    if (::pipe(fds) != 0) {
        return false;
    }
    // Xvfb writes the display number it chose to the inherited descriptor.
    server_.setChildProcessModifier([writeEnd = fds[1], readEnd = fds[0]] { ::close(readEnd); (void)writeEnd; });
    server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server_.start(QStringLiteral(ZV_XVFB),
                  {QStringLiteral("-displayfd"), QString::number(fds[1]), QStringLiteral("-screen"),
                   QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(width).arg(height), QStringLiteral("-nolisten"),
                   QStringLiteral("tcp"), QStringLiteral("-noreset")});
    ::close(fds[1]);
    if (!server_.waitForStarted(5000)) {
        ::close(fds[0]);
        return false;
    }
    std::string number;
    char c = 0;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') {
        number += c;
    }
    ::close(fds[0]);
    if (number.empty()) {
        return false;
    }
    name_ = QStringLiteral(":") + QString::fromStdString(number);
    return true;
}

QProcessEnvironment XvfbDisplay::Environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), name_);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return env;
}

bool XvfbDisplay::Xdotool(const QStringList& arguments, QString* out, int timeoutMs) const {
    const RunResult result = Run(QStringLiteral(ZV_XDOTOOL), arguments, timeoutMs, Environment());
    if (out) {
        *out = QString::fromStdString(result.out);
    }
    return result.finished && result.exitCode == 0;
}

unsigned long XvfbDisplay::FindWindow(const QString& title) const {
    QString out;
    if (!Xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                  QStringLiteral("^%1$").arg(title)},
                 &out)) {
        return 0;
    }
    return out.section(QLatin1Char('\n'), 0, 0).trimmed().toULong();
}

unsigned long XvfbDisplay::WaitForWindow(const QString& title, int timeoutMs) const {
    unsigned long id = 0;
    WaitFor([&] { return (id = FindWindow(title)) != 0; }, timeoutMs);
    return id;
}

}  // namespace zv::test
