#pragma once
// zuridevizav-render startup-pictures OUT --program APP [--scale S]: the
// program folder's start-up pictures (StartupPictureCache::ShippedFile) of
// the installed skin, for the app APP at one picture scale. The build runs it
// for 1 and 2 after the skin pictures are drawn.

#include <filesystem>

namespace zv {

// Starts the main window as a first start does (a fresh settings folder, in
// each language) and writes what it decoded, composed and traced to out,
// stamped with the build ID of program. Needs a QApplication at the scale.
// Returns the exit status: 0 written, 1 failed (said on standard error).
int WriteStartupPictures(const std::filesystem::path& out, const std::filesystem::path& program);

}  // namespace zv
