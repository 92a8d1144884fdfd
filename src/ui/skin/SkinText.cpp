/*
 * Turns the skin's text-drawing flag bits into Qt alignment flags and draws the text with Qt,
 * doing the end-ellipsis cutting itself. DrawSkinText is the usual entry point: it reads a skin
 * entry, measures the text's height, places the rectangle with SkinTextTop and hands off to
 * DrawTextFlags. DrawTextWithHalo calls DrawTextFlags nine times: eight shifted copies in the halo
 * colour, then the text itself in the painter's own pen.
 */
#include "ui/skin/SkinText.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStringList>
#include <QTextLayout>

#include "core/skin/SkinFile.h"
#include "core/skin/SkinRect.h"

namespace zv {

// The UTF-16 code units are taken as QChar units unchanged, since both are 16 bits wide, so no
// decoding takes place.
QString ToQString(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size()));
}

// The pixel size is held at 1 or more, and the weight is held within QFont's range of 100 to 900,
// so a weight of 1000 becomes 900.
QFont SkinFont(int pixelHeight, int weight, const QString& face) {
    QFont font(face.isEmpty() ? ToQString(SkinFontFace()) : face);
    font.setPixelSize(std::max(1, pixelHeight));
    font.setWeight(QFont::Weight(std::clamp(weight, 100, 900)));
    font.setStyleHint(QFont::SansSerif);
    return font;
}

// The four side and four diagonal offsets draw a one-pixel ring. The text is drawn last so it sits
// on top, and the pen is restored for it.
void DrawTextWithHalo(QPainter& painter, const QRect& rect, const QString& text, unsigned flags,
                      QColor halo) {
    const QPen pen = painter.pen();
    painter.setPen(halo);
    for (const QPoint offset : {QPoint(-1, 0), QPoint(1, 0), QPoint(0, -1), QPoint(0, 1), QPoint(-1, -1),
                                QPoint(1, 1), QPoint(-1, 1), QPoint(1, -1)}) {
        DrawTextFlags(painter, rect.translated(offset), text, flags);
    }
    painter.setPen(pen);
    DrawTextFlags(painter, rect, text, flags);
}

// qGray gives the colour's luminance. White (255) gets a translucent black halo, and black (0)
// gets a fainter light grey one.
QColor HaloFor(QRgb textColour) {
    return qGray(textColour) >= 128 ? QColor(0, 0, 0, 140) : QColor(190, 190, 190, 110);
}

// CRLF pairs become plain newlines first. Of the horizontal flags, kDtCenter wins over kDtRight.
void DrawTextFlags(QPainter& painter, const QRect& rect, const QString& rawText, unsigned flags) {
    QString text = rawText;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    int align = (flags & kDtCenter) ? Qt::AlignHCenter : (flags & kDtRight) ? Qt::AlignRight : Qt::AlignLeft;
    const QFontMetrics fm(painter.font());
    // Single-line text turns every newline into a space. For vertical placement, kDtVCenter wins
    // over kDtBottom, which wins over the top.
    if (flags & kDtSingleLine) {
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        align |= (flags & kDtVCenter)  ? Qt::AlignVCenter
                 : (flags & kDtBottom) ? Qt::AlignBottom
                                       : Qt::AlignTop;
        if (flags & kDtEndEllipsis) {
            QString plain = text;
            if (!(flags & kDtNoPrefix)) {
                // Measure without the mnemonic marks the drawing removes.
                plain.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&'));
                // "&&" is swapped for a placeholder so that removing the single marks leaves the
                // escaped ones alone, so "A&&B &Save" measures as "A&B Save".
                plain.replace(QLatin1Char('\x01'), QLatin1Char('&'));
                // Text is only elided when it is too wide, so a line that fits keeps its
                // underlined mnemonic. An elided line gets every '&' doubled, so it draws
                // literally with no underline.
                if (fm.horizontalAdvance(plain) > rect.width()) {
                    text = fm.elidedText(plain, Qt::ElideRight, rect.width());
                    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
                }
            } else {
                text = fm.elidedText(text, Qt::ElideRight, rect.width());
            }
        }
        painter.drawText(rect, align | ((flags & kDtNoPrefix) ? 0 : Qt::TextShowMnemonic), text);
        return;
    }
    // Multi-line text is always aligned to the top; the vertical flags are ignored here.
    align |= Qt::AlignTop;
    if (flags & kDtWordBreak) {
        align |= Qt::TextWordWrap;
    }
    if (flags & kDtEndEllipsis) {
        // Keep the lines that fit; the last one that fits ends in an ellipsis
        // when text remains.
        const int lineHeight = fm.lineSpacing();
        // For example, a height of 40 with a line spacing of 15 allows 2 lines. The result is
        // never below 1.
        const int maxLines = std::max(1, rect.height() / std::max(1, lineHeight));
        const QRect needed = fm.boundingRect(rect, align, text);
        // The manual layout only runs when Qt's own measure overflows the rectangle.
        if (needed.height() > rect.height()) {
            QStringList lines;
            QTextLayout layout(text, painter.font());
            layout.beginLayout();
            while (true) {
                QTextLine line = layout.createLine();
                if (!line.isValid()) {
                    break;
                }
                // Each line is laid out at the rectangle's width, and its slice of the text is
                // collected.
                line.setLineWidth(rect.width());
                lines << text.mid(line.textStart(), line.textLength());
            }
            layout.endLayout();
            if (lines.size() > maxLines) {
                QString last = lines.mid(maxLines - 1).join(QString());
                last = fm.elidedText(last.simplified(), Qt::ElideRight, rect.width());
                lines = lines.mid(0, maxLines - 1);
                lines << last;
                text = lines.join(QLatin1Char('\n'));
            }
        }
    }
    painter.drawText(rect, align | ((flags & kDtNoPrefix) ? 0 : Qt::TextShowMnemonic), text);
}

void DrawSkinText(QPainter& painter, std::u16string_view section, std::u16string_view key, unsigned flags,
                  std::u16string_view text) {
    const SkinEntry entry = ReadSkinEntry(section, key);
    // Passed text that is not empty replaces the entry's text. When the result is empty, nothing
    // is drawn.
    const std::u16string shown = ExpandSkinLineBreaks(text.empty() ? std::u16string_view(entry.text) : text);
    if (shown.empty()) {
        return;
    }
    const QString q = ToQString(shown);
    const QFontMetrics fm(painter.font());
    // Lines are counted by CRLF pairs: two pairs mean 3 lines, so the text is 3 × fm.height()
    // tall.
    const int lines = int(q.count(QStringLiteral("\r\n"))) + 1;
    const int textHeight = fm.height() * lines;
    QRect rect(entry.rect.left, entry.rect.top, entry.rect.Width(), entry.rect.Height());
    // Only the top moves, to where SkinTextTop places a block of that height; the bottom stays on
    // the entry's last row.
    rect.setTop(SkinTextTop(entry.rect, textHeight));
    rect.setBottom(entry.rect.bottom - 1);
    DrawTextFlags(painter, rect, q, flags);
}

}  // namespace zv
