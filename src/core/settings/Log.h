#pragma once
// The diagnostic log: timestamped lines in $XDG_STATE_HOME/Qarv/LOG, written
// only while LogEnabled is 1. Nothing in the product switches it on.

#include <filesystem>
#include <string_view>

namespace zv {

extern int LogEnabled;

std::filesystem::path LogFilePath();

// Appends "hh:mm:ss:mmm ::  message" and a line break; truncate == 1 empties
// the file first. Opens and closes the file for each line.
void WriteLog(std::string_view message, int truncate = 0);

}  // namespace zv
