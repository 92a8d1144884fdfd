#pragma once
// The application icon, drawn from one list of shapes into PNGs of any size
// and into SVG, so the pictures at every size and the scalable one agree.

#include <QImage>
#include <QString>

namespace zv::skin {

// The icon at size x size pixels (ARGB32, transparent around the tile).
QImage DrawAppIcon(int size);

// The same icon as an SVG document.
QString AppIconSvg();

// Writes the icon theme tree under `root`: hicolor/NxN/apps/NAME.png for the
// usual sizes and hicolor/scalable/apps/NAME.svg. False with `error` set when
// a file cannot be written.
bool WriteAppIcons(const QString& root, const QString& name, QString* error);

}  // namespace zv::skin
