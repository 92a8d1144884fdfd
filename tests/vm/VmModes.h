#pragma once
// The driver's modes, each run in a boot of its own; each returns the
// program's exit status and prints its verdict ("VMTEST: PASS" or "FAIL").

#include <string>

namespace vm {

int RunChecks(const std::string& hid, const std::string& log);
int RunStall(const std::string& hid, const std::string& log);
int RunBench(const std::string& hid, const std::string& log, const std::string& floor);

}  // namespace vm
