/*
 * Passes a message to the device helper by running the separate tell-helper program beside this
 * executable. The message and both parameters go as decimal arguments, and its standard output
 * comes back through a pipe. Its exit status decides the result: kTellDelivered is Delivered and
 * kTellNoHelper is NoHelper. Anything else, including death by a signal, is Failed, with the
 * program's output, or a note that it ended silently, as the detail.
 */
#include "ctl/HelperNotice.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "core/settings/DataPaths.h"
#include "ctl/TellHelperStatus.h"

extern char** environ;

namespace zv::ctl {

namespace {

// What the program printed on its standard output, the last line break cut.
std::string ReadAll(int fd) {
    std::string text;
    char buffer[512];
    for (;;) {
        // A read broken by EINTR is tried again; any other error ends the reading just as end of
        // file does.
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, size_t(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    // Every trailing line break, "\r" or "\n", is removed, not just the last one.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

}  // namespace

// The bus side lives in zuridevizav-tell-helper, beside this program: only
// the commands that tell the helper pay for loading Qt and the bus library.
HelperNoticeResult NotifyHelper(uint32_t message, int64_t wParam, int64_t lParam, std::string& detail) {
    const std::string program = (ExecutableFolder() / kTellHelperProgram).string();
    // A missing or non-executable program counts as no helper, not as a failure.
    if (::access(program.c_str(), X_OK) != 0) {
        detail = "this installation has no " + std::string(kTellHelperProgram) + " beside the command line";
        return HelperNoticeResult::NoHelper;
    }
    int out[2];
    // O_CLOEXEC keeps both pipe ends out of the child; dup2 gives the child a copy of the write
    // end as its stdout that does not carry the flag.
    if (::pipe2(out, O_CLOEXEC) != 0) {
        detail = "cannot start " + program;
        return HelperNoticeResult::Failed;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    std::string words[] = {kTellHelperProgram, std::to_string(message), std::to_string(wParam),
                           std::to_string(lParam)};
    char* argv[] = {words[0].data(), words[1].data(), words[2].data(), words[3].data(), nullptr};
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // The output is read to the end before waitpid, so a child that writes more than the pipe
    // holds cannot block forever.
    const std::string said = spawned == 0 ? ReadAll(out[0]) : std::string();
    ::close(out[0]);
    if (spawned != 0) {
        detail = "cannot start " + program;
        return HelperNoticeResult::Failed;
    }
    int status = 0;
    // The wait is repeated while a signal interrupts it.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed by a signal gets -1, which matches no known code and falls to Failed.
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    detail = said;
    switch (code) {
        case kTellDelivered:
            detail.clear();
            return HelperNoticeResult::Delivered;
        case kTellNoHelper:
            return HelperNoticeResult::NoHelper;
        default:
            if (detail.empty()) {
                detail = program + " ended without telling the helper";
            }
            return HelperNoticeResult::Failed;
    }
}

}  // namespace zv::ctl
