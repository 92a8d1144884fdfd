#pragma once
// A small, complete skin (language file and pictures) generated in code, for
// the tests and for the gallery while no default skin is installed. It follows
// the keys the windows read, with made-up pictures.

#include <filesystem>

namespace zv {

// Writes Lan/skin_En.ini, Lan/skin_Cs.ini and the skins/ pictures under
// `programFolder`. Needs a QGuiApplication. Returns false when a file could
// not be written.
bool WriteSampleSkin(const std::filesystem::path& programFolder);

}  // namespace zv
