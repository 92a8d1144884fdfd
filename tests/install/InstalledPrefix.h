#pragma once
// The prefix the install fixture filled, and the installed programs run as a
// user runs them: through the links in PREFIX/bin.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <string>
#include <vector>

#include "IpcTestSupport.h"

namespace zv::test {

inline std::filesystem::path Prefix() {
    return ZV_TEST_PREFIX;
}
inline std::filesystem::path InstalledProgramFolder() {
    return Prefix() / "lib" / "zuridevizav";
}

inline QString Linked(const char* program) {
    return QString::fromStdString((Prefix() / "bin" / program).string());
}

inline RunResult RunLinked(const char* program, const QStringList& args,
                           const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    return Run(Linked(program), args, 30000, env);
}

// The command forms `zuridevizav-ctl --help` lists ("macro show POS [--json]"),
// without their remarks.
inline std::vector<std::string> HelpForms() {
    const RunResult help = RunLinked("zuridevizav-ctl", {"--help"});
    std::vector<std::string> forms;
    size_t start = 0;
    for (size_t end; (end = help.out.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = help.out.substr(start, end - start);
        if (line.size() < 3 || line.compare(0, 2, "  ") != 0 || line[2] < 'a' || line[2] > 'z') {
            continue;
        }
        line = line.substr(
            2, line.find("   (") == std::string::npos ? std::string::npos : line.find("   (") - 2);
        forms.push_back(line);
    }
    return forms;
}

}  // namespace zv::test
