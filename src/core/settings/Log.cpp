/*
 * Writes one timestamped diagnostic line per call, and only while LogEnabled equals 1. LogFilePath
 * finds the file from the environment, and WriteLog opens it, appends to it or empties it, writes
 * the line and closes it again.
 */
#include "core/settings/Log.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace zv {

int LogEnabled = 0;

namespace fs = std::filesystem;

namespace {

fs::path LogFolder() {
    // Only an absolute value counts. An empty or relative XDG_STATE_HOME falls through to HOME.
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state == '/') {
        return fs::path(state) / "Qarv" / "LOG";
    }
    if (const char* home = std::getenv("HOME"); home && *home == '/') {
        return fs::path(home) / ".local" / "state" / "Qarv" / "LOG";
    }
    // An empty path means no location was found, and WriteLog then writes nothing.
    return {};
}

}  // namespace

fs::path LogFilePath() {
    const fs::path folder = LogFolder();
    return folder.empty() ? fs::path() : folder / "Qarv ZurideVizav.log";
}

void WriteLog(std::string_view message, int truncate) {
    if (LogEnabled != 1) {
        return;
    }
    const fs::path file = LogFilePath();
    if (file.empty()) {
        return;
    }
    std::error_code ec;
    // Errors land in ec and are not checked. If the folder cannot be made, fopen fails and the
    // line is dropped.
    if (!fs::exists(file, ec)) {
        fs::create_directories(file.parent_path(), ec);
    }
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // This is the millisecond within the current second: 1234 ms since the epoch gives 234.
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    std::FILE* out = std::fopen(file.c_str(), truncate == 1 ? "w" : "a");
    if (!out) {
        return;
    }
    std::fprintf(out, "%.2d:%.2d:%.2d:%.3d ::  %.*s\n", local.tm_hour, local.tm_min, local.tm_sec,
                 static_cast<int>(ms), static_cast<int>(message.size()), message.data());
    std::fclose(out);
}

}  // namespace zv
