#pragma once
// zuridevizav-ctl: each command group lives in its own *Commands.cpp and
// registers itself with a static CommandRegistration.

#include <string>
#include <vector>

namespace zv::ctl {

enum ExitCode : int {
    kDone = 0,
    kBadUsage = 1,   // bad usage or value; nothing written
    kFileError = 2,  // a file that cannot be read or written
    kRefused = 3,    // refused by a rule
};

using Args = std::vector<std::string>;  // the words after the command name
using CommandFn = int (*)(const Args& args);

struct CommandInfo {
    const char* name;
    const char* usage;  // one or more lines, each a full usage form; null: not listed in --help
    CommandFn run;
};

struct CommandRegistration {
    explicit CommandRegistration(CommandInfo info);
};

// Prints "zuridevizav-ctl: <message>" on stderr and returns code.
int Fail(int code, const std::string& message);

// Strict number parsing for arguments: decimal, or hex with 0x; the whole word
// must be a number within int32.
bool ParseInt(const std::string& text, int& value);

}  // namespace zv::ctl
