#pragma once
// Fonts and text drawing of the skinned windows. Text layout follows the
// original drawing flags (single line, centring, word breaks, end ellipsis),
// reproduced with Qt alignment flags and elided text.

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include <string_view>

class QPainter;

namespace zv {

// The original text-drawing flag bits the skin code uses.
enum DrawTextFlag : unsigned {
    kDtCenter = 0x1,
    kDtRight = 0x2,
    kDtVCenter = 0x4,
    kDtBottom = 0x8,
    kDtWordBreak = 0x10,
    kDtSingleLine = 0x20,
    kDtNoPrefix = 0x800,
    kDtEditControl = 0x2000,
    kDtEndEllipsis = 0x8000,
};

// A font of the skin face (SkinFontFace) or of `face` when given, `pixelHeight`
// pixels high. Antialiased; ClearType-style quality maps to the same.
QFont SkinFont(int pixelHeight, int weight = 400, const QString& face = {});

// Draws text into rect as the original routine would with `flags`. Without
// kDtNoPrefix an '&' underlines the next letter ("&&" draws one '&').
void DrawTextFlags(QPainter& painter, const QRect& rect, const QString& text, unsigned flags);

// As DrawTextFlags, with a one-pixel halo of `halo` around the letters so the
// text reads over any picture. The pen is the painter's.
void DrawTextWithHalo(QPainter& painter, const QRect& rect, const QString& text, unsigned flags, QColor halo);
// The halo for a label colour: dark around light letters, light around dark.
QColor HaloFor(QRgb textColour);

// One skin text: the entry's rectangle, centred vertically by the text's
// height, drawn with flags; `text`, when not empty, replaces the entry's text.
// Font and colour are whatever the painter holds.
void DrawSkinText(QPainter& painter, std::u16string_view section, std::u16string_view key, unsigned flags,
                  std::u16string_view text = {});

QString ToQString(std::u16string_view text);

}  // namespace zv
