#pragma once
// Mock-ups of every skinned window drawn from a language file and the
// generated pictures, roughly as the program draws them: backgrounds, pictures,
// buttons with their captions in the skin font, texts, sliders, swatches and
// placeholders for edits and lists. For judging the layout by eye, not a
// replacement for the program's own rendering.

#include <QString>

#include "SkinChecklist.h"

namespace zv::skin {

// Writes OUT_DIR/<language>_<window>.png for every window.
bool WritePreviews(const LanguageFile& language, const QString& programFolder, const QString& outDir,
                   QString* error);

}  // namespace zv::skin
