#pragma once
// A small, complete skin (language file and pictures) generated in code. The
// default skin of the program folder is drawn by skingen at build time; this
// one stays because the UI tests need a skin they own: its pictures have sizes
// and colours the tests assert on, it is written into a private temporary
// folder (tests may damage it), and it does not change when the default skin's
// artwork or language texts are reworked. The render tool falls back to it
// (or uses it on request) when no installed skin is found.

#include <filesystem>

namespace zv {

// Writes Lan/skin_En.ini, Lan/skin_Cs.ini and the skins/ pictures under
// `programFolder`. Needs a QGuiApplication. Returns false when a file could
// not be written.
bool WriteSampleSkin(const std::filesystem::path& programFolder);

}  // namespace zv
