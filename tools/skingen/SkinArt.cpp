/*
 * Paints the skin's pictures with QPainter, choosing each one from a PictureNeed's role, style,
 * path and size. DrawPicture is the entry point: it sets the thread-local scale for the call and
 * dispatches by role to buttons, slider thumbs, swatches, backgrounds, masks, file pictures or
 * named entries. ButtonPicture, FilePicture and EntryPicture then choose further by style or file
 * name. Most pictures start from Canvas, which multiplies the pixel count by t_scale and sets the
 * matching device pixel ratio, so their drawing code works in logical pixels. The shared palette
 * and the helpers Body, Vertical, PlainButton and State keep the looks consistent. Names that
 * match nothing give a null QImage.
 */
#include "SkinArt.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>
#include <cmath>

namespace zv::skin {

namespace {

// The palette. The accent matches the colours the program itself draws with
// (list selection, tip, name-list outline), so drawn and pictured parts agree.
const QColor kBg0(0x0a, 0x0c, 0x10);
const QColor kBg1(0x11, 0x15, 0x1c);
const QColor kPanel(0x16, 0x1b, 0x24);
const QColor kField(0x1c, 0x22, 0x2d);
const QColor kFieldHi(0x25, 0x2c, 0x39);
const QColor kLine(0x2b, 0x33, 0x42);
const QColor kLine2(0x3d, 0x47, 0x5a);
// The main accent. Most hover and press looks use it or its lighter and darker forms on the next
// two lines.
const QColor kAccent(0xff, 0x45, 0x3a);
const QColor kAccentHi(0xff, 0x6b, 0x5f);
const QColor kAccentLo(0xc4, 0x2a, 0x22);
const QColor kGlyph(0xb8, 0xbe, 0xc8);
// The fill of every disabled body, paired with kLine as the disabled border.
const QColor kDisabled(0x13, 0x16, 0x1c);

// The pixels per logical pixel of the pictures being drawn. Every drawing
// paints in logical pixels; a canvas of a higher ratio holds more pixels for
// the same strokes, so the finer picture is the same drawing, not an
// enlargement.
thread_local int t_scale = 1;

// A 40x20 request at scale 2 gives an 80x40 image with pixel ratio 2, so painter coordinates still
// run from 0 to 40. The fill is applied before any drawing, and the default is transparent.
QImage Canvas(QSize size, QColor fill = Qt::transparent) {
    QImage image(size * t_scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(t_scale);
    image.fill(fill);
    return image;
}

void Antialias(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

QColor WithAlpha(QColor c, int alpha) {
    c.setAlpha(alpha);
    return c;
}

QRectF Inset(const QRectF& r, qreal d) {
    return r.adjusted(d, d, -d, -d);
}

// A rounded body with a one-pixel border, the common shape of every push button.
void Body(QPainter& p, QRectF r, qreal radius, const QBrush& fill, QColor border) {
    QPainterPath path;
    path.addRoundedRect(Inset(r, 0.5), radius, radius);
    p.fillPath(path, fill);
    p.setPen(QPen(border, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

// The gradient is in painter coordinates from r's top edge to its bottom edge, so r should be the
// rectangle actually being filled.
QLinearGradient Vertical(const QRectF& r, QColor top, QColor bottom) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return g;
}

enum class State { Normal, Over, Down, Disabled };

// Matches the end of the name, and "over" is tested first: "button-down" gives Down, a name ending
// in "disable" or "disabled" gives Disabled, and any other ending gives Normal.
State StateOf(const QString& role) {
    if (role.endsWith(QLatin1String("over"))) {
        return State::Over;
    }
    if (role.endsWith(QLatin1String("down"))) {
        return State::Down;
    }
    if (role.endsWith(QLatin1String("disable")) || role.endsWith(QLatin1String("disabled"))) {
        return State::Disabled;
    }
    return State::Normal;
}

// accent only changes the Normal and Over looks; Down and Disabled look the same for accent and
// neutral buttons.
void PlainButton(QPainter& p, QRectF r, State s, bool accent, qreal radius = 6) {
    switch (s) {
        case State::Normal:
            if (accent) {
                Body(p, r, radius, Vertical(r, QColor(0xf0, 0x46, 0x3b), QColor(0xd0, 0x2e, 0x25)), kAccent);
            } else {
                Body(p, r, radius, Vertical(r, kFieldHi, kField), kLine2);
            }
            break;
        case State::Over:
            if (accent) {
                Body(p, r, radius, Vertical(r, QColor(0xff, 0x55, 0x49), QColor(0xe4, 0x3a, 0x30)),
                     QColor(0xff, 0xa0, 0x96));
            } else {
                Body(p, r, radius, Vertical(r, QColor(0x30, 0x38, 0x47), kFieldHi), kAccent);
            }
            break;
        case State::Down:
            Body(p, r, radius, Vertical(r, kAccentLo, kAccent), kAccentHi);
            break;
        case State::Disabled:
            Body(p, r, radius, kDisabled, kLine);
            break;
    }
}

// Down-pointing chevron of drop-down buttons.
void Chevron(QPainter& p, QPointF centre, qreal size, QColor colour, qreal width = 1.8) {
    QPainterPath path;
    path.moveTo(centre.x() - size, centre.y() - size / 2);
    path.lineTo(centre.x(), centre.y() + size / 2);
    path.lineTo(centre.x() + size, centre.y() - size / 2);
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

// Built around the origin and then moved to centre. The tip lies 0.6·size from the centre and the
// base 0.55·size on the other side. Any direction other than 0, 1 or 2 points right. Leaves the
// pen off and the brush set to colour.
void Triangle(QPainter& p, QPointF centre, qreal size, int direction, QColor colour) {
    // direction: 0 up, 1 down, 2 left, 3 right
    QPolygonF tri;
    const qreal s = size;
    switch (direction) {
        case 0:
            tri << QPointF(-s, s * 0.55) << QPointF(s, s * 0.55) << QPointF(0, -s * 0.6);
            break;
        case 1:
            tri << QPointF(-s, -s * 0.55) << QPointF(s, -s * 0.55) << QPointF(0, s * 0.6);
            break;
        case 2:
            tri << QPointF(s * 0.55, -s) << QPointF(s * 0.55, s) << QPointF(-s * 0.6, 0);
            break;
        default:
            tri << QPointF(-s * 0.55, -s) << QPointF(-s * 0.55, s) << QPointF(s * 0.6, 0);
            break;
    }
    tri.translate(centre);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(tri);
}

QColor GlyphColour(State s) {
    switch (s) {
        case State::Over:
            return Qt::white;
        case State::Down:
            return Qt::white;
        case State::Disabled:
            return QColor(0x50, 0x55, 0x5e);
        default:
            return kGlyph;
    }
}

// A style containing "close" draws a cross, one containing "min" draws a bar, and anything else
// draws a gear. k = width/34, so a 34-px button gets the glyph at its designed size and a 17-px
// button at half. Over and Down add a round backdrop: accent for close, otherwise white at alpha
// 26 (over) or 46 (down).
void WindowGlyphButton(QPainter& p, QRectF r, State s, const QString& style) {
    const bool close = style.contains(QLatin1String("close"));
    if (s == State::Over || s == State::Down) {
        p.setPen(Qt::NoPen);
        p.setBrush(close ? (s == State::Down ? kAccentLo : kAccent)
                         : WithAlpha(Qt::white, s == State::Down ? 46 : 26));
        p.drawEllipse(Inset(r, 2));
    }
    const QColor c = GlyphColour(s);
    const QPointF m = r.center();
    const qreal k = r.width() / 34.0;
    p.setPen(QPen(c, 2.0 * k, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    if (close) {
        p.drawLine(m + QPointF(-6, -6) * k, m + QPointF(6, 6) * k);
        p.drawLine(m + QPointF(-6, 6) * k, m + QPointF(6, -6) * k);
    } else if (style.contains(QLatin1String("min"))) {
        p.drawLine(m + QPointF(-7, 4) * k, m + QPointF(7, 4) * k);
    } else {
        // a gear: ring with eight teeth
        p.setPen(QPen(c, 2.0 * k));
        p.drawEllipse(m, 5.0 * k, 5.0 * k);
        for (int i = 0; i < 8; ++i) {
            // Eight teeth 45° apart, from radius 6.5k to 9k, just outside the ring of radius 5k.
            const qreal a = i * M_PI / 4;
            const QPointF d(std::cos(a), std::sin(a));
            p.drawLine(m + d * 6.5 * k, m + d * 9.0 * k);
        }
        p.setBrush(c);
        p.drawEllipse(m, 1.6 * k, 1.6 * k);
    }
}

// Underlined tabs (tab_page) draw only a hover or press tint and a 3-px bar at the bottom, 6 px in
// from each side. The bar is transparent in Normal and Disabled, so a disabled tab of this kind
// draws nothing. All other tabs draw a neutral body with radius 5.
void TabButton(QPainter& p, QRectF r, State s, bool underline) {
    if (s == State::Over) {
        p.fillRect(r.adjusted(2, 2, -2, 0), Vertical(r, WithAlpha(Qt::white, 6), WithAlpha(Qt::white, 26)));
    }
    if (s == State::Down) {
        p.fillRect(r.adjusted(0, 0, 0, 0), Vertical(r, WithAlpha(kAccent, 0), WithAlpha(kAccent, 70)));
    }
    if (underline) {
        const QColor bar = s == State::Down ? kAccent : (s == State::Over ? kLine2 : Qt::transparent);
        p.fillRect(QRectF(r.left() + 6, r.bottom() - 3, r.width() - 12, 3), bar);
    } else {
        PlainButton(p, r, s == State::Normal ? State::Normal : s, false, 5);
    }
}

// Uniting the rounded shape with a plain rectangle over one half squares the corners on that side.
// A left segment keeps its rounded left end and a square right end, and a right segment the
// opposite, so two segments side by side form one pill.
void SegmentButton(QPainter& p, QRectF r, State s, bool left) {
    QPainterPath path;
    const qreal rad = 7;
    QRectF b = Inset(r, 0.5);
    path.addRoundedRect(b, rad, rad);
    // square off the inner side
    QPainterPath square;
    square.addRect(left ? b.adjusted(b.width() / 2, 0, 0, 0) : b.adjusted(0, 0, -b.width() / 2, 0));
    path = path.united(square);
    QBrush fill = Vertical(r, kFieldHi, kField);
    QColor border = kLine2;
    if (s == State::Over) {
        fill = Vertical(r, QColor(0x30, 0x38, 0x47), kFieldHi);
        border = kAccent;
    } else if (s == State::Down) {
        fill = Vertical(r, kAccentHi, kAccent);
        border = kAccentHi;
    } else if (s == State::Disabled) {
        fill = kDisabled;
        border = kLine;
    }
    p.fillPath(path, fill);
    p.setPen(QPen(border, 1));
    p.drawPath(path);
}

// The pill's radius is half its height, so its ends are semicircles. The knob's diameter is the
// pill height minus 6 and it sits 3 px from the end. For a 40x20 rect the pill is 37x17, the knob
// is 11 across, and when on its centre is 8.5 px left of the pill's right edge. Down changes only
// the fill.
void SwitchButton(QPainter& p, QRectF r, State s, bool on) {
    QRectF pill = Inset(r, 1.5);
    const qreal rad = pill.height() / 2;
    QColor fill = on ? kAccent : kField;
    QColor border = on ? kAccentHi : kLine2;
    if (s == State::Over) {
        fill = on ? kAccentHi : kFieldHi;
        border = on ? QColor(0xff, 0xa0, 0x96) : kAccent;
    } else if (s == State::Down) {
        fill = on ? kAccentLo : QColor(0x30, 0x38, 0x47);
    } else if (s == State::Disabled) {
        fill = kDisabled;
        border = kLine;
    }
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    p.drawRoundedRect(pill, rad, rad);
    const qreal d = pill.height() - 6;
    const QPointF knob(on ? pill.right() - 3 - d / 2 : pill.left() + 3 + d / 2, pill.center().y());
    p.setPen(Qt::NoPen);
    p.setBrush(s == State::Disabled ? kLine2 : (on ? Qt::white : kGlyph));
    p.drawEllipse(knob, d / 2, d / 2);
}

// The chevron's centre is 14 px from the right edge. A faint divider 12 px to its left runs from 7
// px below the top to 7 px above the bottom.
void DropButton(QPainter& p, QRectF r, State s) {
    QBrush fill = kField;
    QColor border = kLine2;
    if (s == State::Over) {
        fill = kFieldHi;
        border = kAccent;
    } else if (s == State::Down) {
        fill = Vertical(r, kFieldHi, kField);
        border = kAccentHi;
    } else if (s == State::Disabled) {
        fill = kDisabled;
        border = kLine;
    }
    Body(p, r, 5, fill, border);
    const qreal cx = r.right() - 14;
    p.setPen(QPen(WithAlpha(kLine2, 160), 1));
    p.drawLine(QPointF(cx - 12, r.top() + 7), QPointF(cx - 12, r.bottom() - 7));
    Chevron(p, QPointF(cx, r.center().y() + 1), 4.5,
            s == State::Over || s == State::Down ? kAccentHi : kGlyph);
}

// In Normal it draws nothing, so the picture stays fully transparent.
void DpiValueButton(QPainter& p, QRectF r, State s) {
    // Mostly see-through: the window writes the level's value under it.
    if (s != State::Normal) {
        Body(p, r, 5, WithAlpha(Qt::white, s == State::Down ? 30 : 14),
             s == State::Disabled ? kLine : kAccent);
    }
    if (s == State::Over || s == State::Down) {
        p.fillRect(QRectF(r.left() + 8, r.bottom() - 3, r.width() - 16, 2), kAccent);
    }
}

// The 3-px stripe sits one pixel inside the left border and stops 7 px short of the top and
// bottom.
void FunctionButton(QPainter& p, QRectF r, State s) {
    QBrush fill = Vertical(r, QColor(0x1f, 0x25, 0x31), QColor(0x18, 0x1d, 0x27));
    QColor border = kLine2;
    if (s == State::Over) {
        fill = Vertical(r, QColor(0x2c, 0x33, 0x42), QColor(0x22, 0x28, 0x35));
        border = kAccent;
    } else if (s == State::Down) {
        fill = Vertical(r, kAccentLo, kAccent);
        border = kAccentHi;
    } else if (s == State::Disabled) {
        fill = kDisabled;
        border = kLine;
    }
    Body(p, r, 6, fill, border);
    // An accent stripe marks it as a choice; no chevron, so long function names
    // keep the whole width.
    p.fillRect(QRectF(r.left() + 1, r.top() + 7, 3, r.height() - 14), s == State::Disabled ? kLine : kAccent);
}

// The ring is 2 px wide inside a 1.5-px inset. It is filled dark in Normal and with the low accent
// in Over and Down.
void Badge(QPainter& p, QRectF r, State s) {
    const QRectF c = Inset(r, 1.5);
    p.setPen(QPen(s == State::Disabled ? kLine : kAccent, 2));
    p.setBrush(s == State::Normal ? QColor(0x12, 0x15, 0x1b)
                                  : (s == State::Disabled ? kDisabled : kAccentLo));
    p.drawEllipse(c);
}

// Normal and Disabled leave the picture transparent.
void ProfileName(QPainter& p, QRectF r, State s) {
    if (s == State::Over) {
        Body(p, r, 5, WithAlpha(Qt::white, 16), WithAlpha(kLine2, 200));
    } else if (s == State::Down) {
        Body(p, r, 5, Vertical(r, WithAlpha(kAccent, 60), WithAlpha(kAccent, 110)), kAccent);
    }
}

// The frame of a profile picture (shown only while the button is disabled or
// has no picture): an accent outline marks the pointer or the choice, never the
// disabled look.
void ProfilePicture(QPainter& p, QRectF r, State s) {
    if (s == State::Disabled) {
        Body(p, r, 6, kDisabled, kLine);
        return;
    }
    Body(p, r, 6, kField, s == State::Normal ? kLine2 : kAccent);
}

// An active button always looks pressed unless it is hovered: Normal, Down and Disabled all map to
// Down, and only Over stays Over. It shows a white 14-px square 16 px in from the left. An
// inactive one shows an accent dot of radius 8 at x = 23, grey when disabled, with a translucent
// halo of radius 12 on hover.
void RecordButton(QPainter& p, QRectF r, State s, bool active) {
    if (active) {
        const State look = s == State::Normal ? State::Down : s;
        PlainButton(p, r, look == State::Over ? State::Over : State::Down, true, 8);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(r.left() + 16, r.center().y() - 7, 14, 14), 2, 2);
        return;
    }
    PlainButton(p, r, s, false, 8);
    p.setPen(Qt::NoPen);
    p.setBrush(s == State::Disabled ? kLine2 : kAccent);
    p.drawEllipse(QPointF(r.left() + 23, r.center().y()), 8, 8);
    if (s == State::Over) {
        p.setBrush(WithAlpha(kAccent, 60));
        p.drawEllipse(QPointF(r.left() + 23, r.center().y()), 12, 12);
    }
}

void SpinButton(QPainter& p, QRectF r, State s, int direction) {
    // Opaque: the editors draw panels under these buttons that the buttons'
    // own background copy does not hold.
    QColor fill = kPanel;
    if (s == State::Over) {
        fill = kFieldHi;
    } else if (s == State::Down) {
        fill = kAccent;
    } else if (s == State::Disabled) {
        fill = kDisabled;
    }
    // The whole rectangle is painted kBg1 first, so the corners outside the rounded body are
    // opaque as well.
    p.fillRect(r, kBg1);
    Body(p, r, 4, fill, s == State::Over ? kAccent : kLine);
    Triangle(p, r.center(), 5, direction,
             s == State::Down ? Qt::white : (s == State::Over ? kAccentHi : kGlyph));
}

// The icons of btnPng buttons. A disabled button shows its normal icon (there is
// no disabled one), so the normal icon is neutral like the command glyphs: an
// accent there would make a disabled button look active.
void IconGlyph(QPainter& p, QRectF r, State s, const QString& icon) {
    // A disabled icon gets white strokes like Over and Down; only Normal uses kGlyph.
    const QColor c = s == State::Normal ? kGlyph : Qt::white;
    // The glyph is drawn 3 px right of the centre.
    const QPointF m = r.center() + QPointF(3, 0);
    p.setPen(QPen(c, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // Only "Export" (in any case) draws the arrow pointing up out of the tray; every other icon
    // name draws it pointing down into it.
    const bool up = icon.compare(QLatin1String("Export"), Qt::CaseInsensitive) == 0;
    // tray with an arrow into it (import) or out of it (export)
    QPainterPath tray;
    tray.moveTo(m + QPointF(-7, 2));
    tray.lineTo(m + QPointF(-7, 7));
    tray.lineTo(m + QPointF(7, 7));
    tray.lineTo(m + QPointF(7, 2));
    p.drawPath(tray);
    p.drawLine(m + QPointF(0, -8), m + QPointF(0, 3));
    if (up) {
        p.drawLine(m + QPointF(0, -8), m + QPointF(-4, -4));
        p.drawLine(m + QPointF(0, -8), m + QPointF(4, -4));
    } else {
        p.drawLine(m + QPointF(0, 3), m + QPointF(-4, -1));
        p.drawLine(m + QPointF(0, 3), m + QPointF(4, -1));
    }
}

// Command buttons of the macro list carry their meaning as a glyph, not a
// caption, so they read the same in every language.
void CommandGlyphButton(QPainter& p, QRectF r, State s, const QString& style) {
    PlainButton(p, r, s, false, 6);
    const QColor c =
        s == State::Normal ? kGlyph : (s == State::Disabled ? QColor(0x50, 0x55, 0x5e) : Qt::white);
    const QPointF m = r.center();
    p.setPen(QPen(c, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // The last part of the style picks the glyph: "new" a plus, "import" or "export" a tray with
    // an arrow, "edit" a pencil, and anything else a bin.
    if (style.endsWith(QLatin1String("new"))) {
        p.drawLine(m + QPointF(-7, 0), m + QPointF(7, 0));
        p.drawLine(m + QPointF(0, -7), m + QPointF(0, 7));
    } else if (style.endsWith(QLatin1String("import")) || style.endsWith(QLatin1String("export"))) {
        const bool out = style.endsWith(QLatin1String("export"));
        QPainterPath tray;
        tray.moveTo(m + QPointF(-8, 2));
        tray.lineTo(m + QPointF(-8, 8));
        tray.lineTo(m + QPointF(8, 8));
        tray.lineTo(m + QPointF(8, 2));
        p.drawPath(tray);
        p.drawLine(m + QPointF(0, -9), m + QPointF(0, 3));
        // For export the tip is at −9 with barbs back to −5, so the arrow points up. For import
        // the tip is at 3 with barbs at −1, so it points down.
        const qreal tipY = out ? -9 : 3;
        const qreal back = out ? 4 : -4;
        p.drawLine(m + QPointF(0, tipY), m + QPointF(-4, tipY + back));
        p.drawLine(m + QPointF(0, tipY), m + QPointF(4, tipY + back));
    } else if (style.endsWith(QLatin1String("edit"))) {
        QPainterPath pen;
        pen.moveTo(m + QPointF(-7, 7));
        pen.lineTo(m + QPointF(-6, 3));
        pen.lineTo(m + QPointF(4, -7));
        pen.lineTo(m + QPointF(7, -4));
        pen.lineTo(m + QPointF(-3, 6));
        pen.closeSubpath();
        p.drawPath(pen);
    } else {  // delete: a bin
        p.drawLine(m + QPointF(-7, -5), m + QPointF(7, -5));
        p.drawLine(m + QPointF(-2, -8), m + QPointF(2, -8));
        QPainterPath bin;
        bin.moveTo(m + QPointF(-5, -3));
        bin.lineTo(m + QPointF(-4, 8));
        bin.lineTo(m + QPointF(4, 8));
        bin.lineTo(m + QPointF(5, -3));
        p.drawPath(bin);
    }
}

// family is the text before the first underscore: "seg_left" gives "seg", and "dpi_value" gives
// "dpi", which is why that style is matched by its full name. The tests run in order, so an icon-
// role wins over any style and "dlg_close" joins the window glyphs. A style that matches nothing
// gets a neutral plain button, and "label" gives a transparent canvas.
QImage ButtonPicture(const PictureNeed& need) {
    QImage image = Canvas(need.size);
    QPainter p(&image);
    Antialias(p);
    const QRectF r(QPointF(0, 0), QSizeF(need.size));
    const State s = StateOf(need.role);
    const QString& style = need.style;
    const QString family = style.section('_', 0, 0);
    if (need.role.startsWith(QLatin1String("icon-"))) {
        IconGlyph(p, r, s, style);
    } else if (family == QLatin1String("win") || style == QLatin1String("dlg_close")) {
        WindowGlyphButton(p, r, s, style);
    } else if (family == QLatin1String("ico")) {
        CommandGlyphButton(p, r, s, style);
    } else if (family == QLatin1String("btnacc")) {
        PlainButton(p, r, s, true);
    } else if (family == QLatin1String("tab")) {
        TabButton(p, r, s, style == QLatin1String("tab_page"));
    } else if (family == QLatin1String("seg")) {
        SegmentButton(p, r, s, style == QLatin1String("seg_left"));
    } else if (family == QLatin1String("switch")) {
        SwitchButton(p, r, s, style == QLatin1String("switch_on"));
    } else if (family == QLatin1String("drop")) {
        DropButton(p, r, s);
    } else if (style == QLatin1String("dpi_value")) {
        DpiValueButton(p, r, s);
    } else if (style == QLatin1String("func")) {
        FunctionButton(p, r, s);
    } else if (style == QLatin1String("badge")) {
        Badge(p, r, s);
    } else if (style == QLatin1String("label")) {
        // Text only: the row's label has no picture of its own.
    } else if (style == QLatin1String("profile_name")) {
        ProfileName(p, r, s);
    } else if (style == QLatin1String("profile_pic")) {
        ProfilePicture(p, r, s);
    } else if (family == QLatin1String("rec")) {
        RecordButton(p, r, s, style == QLatin1String("rec_active"));
    } else if (family == QLatin1String("spin")) {
        // Direction codes for Triangle: a suffix of up → 0, down → 1, left → 2, anything else → 3
        // (right).
        const int dir = style.endsWith(QLatin1String("up"))     ? 0
                        : style.endsWith(QLatin1String("down")) ? 1
                        : style.endsWith(QLatin1String("left")) ? 2
                                                                : 3;
        SpinButton(p, r, s, dir);
    } else {
        PlainButton(p, r, s, false);
    }
    return image;
}

// Slider thumb: a ring in the accent colour; the disabled thumb is grey.
QImage ThumbPicture(const PictureNeed& need) {
    QImage image = Canvas(need.size);
    QPainter p(&image);
    Antialias(p);
    // The shape works inside a 2-px inset, and the glow is drawn on that rectangle grown back by
    // 2, so it reaches the canvas edge.
    const QRectF r = Inset(QRectF(QPointF(0, 0), QSizeF(need.size)), 2);
    // Only a role ending in "disabled" turns the thumb grey.
    const bool disabled = need.role.endsWith(QLatin1String("disabled"));
    QRadialGradient glow(r.center(), r.width() / 2);
    // Inside 0.6 of the radius the gradient pads with alpha 120, then fades to 0 at the edge. The
    // solid disc drawn next covers most of that centre.
    glow.setColorAt(0.6, WithAlpha(disabled ? kLine2 : kAccent, 120));
    glow.setColorAt(1.0, WithAlpha(disabled ? kLine2 : kAccent, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(r.adjusted(-2, -2, 2, 2));
    p.setBrush(disabled ? kLine2 : kAccent);
    p.drawEllipse(Inset(r, 2));
    p.setBrush(disabled ? QColor(0x80, 0x86, 0x90) : Qt::white);
    p.drawEllipse(r.center(), r.width() / 5, r.width() / 5);
    return image;
}

// Swatch pictures are grey-scale: the first byte of each pixel is both the
// brightness the tint scales and the opacity, so white is fully covered.
void SwatchShape(QPainter& p, QRectF r, bool ring) {
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    if (!ring) {
        p.drawRoundedRect(Inset(r, 3), 5, 5);
        return;
    }
    QPainterPath outer;
    outer.addRoundedRect(Inset(r, 0.5), 7, 7);
    QPainterPath gap;
    gap.addRoundedRect(Inset(r, 2.5), 6, 6);
    p.drawPath(outer.subtracted(gap));
    p.drawRoundedRect(Inset(r, 4.5), 4, 4);
}

QImage SwatchPicture(const PictureNeed& need) {
    QImage image = Canvas(need.size);
    QPainter p(&image);
    Antialias(p);
    // The template draws one filled swatch for each cut rectangle, all on a single canvas of
    // need.size.
    if (need.role == QLatin1String("swatch-template")) {
        for (const QRect& cut : need.cuts) {
            SwatchShape(p, QRectF(cut), false);
        }
    } else {
        const State s = StateOf(need.role);
        // Over and Down get the ring look, Normal and Disabled the plain square.
        SwatchShape(p, QRectF(QPointF(0, 0), QSizeF(need.size)), s == State::Down || s == State::Over);
    }
    return image;
}

// Full hinting keeps small skin text sharp at whole pixels.
QFont SkinFont(int pixels, int weight = QFont::Normal) {
    QFont f(QString::fromLatin1(kSkinFont));
    f.setPixelSize(pixels);
    f.setWeight(QFont::Weight(weight));
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

// Hairline texture of the side panels: fine diagonal lines, barely visible.
void Texture(QPainter& p, QRectF r, int alpha) {
    p.save();
    p.setClipRect(r);
    p.setPen(QPen(WithAlpha(Qt::white, alpha), 1));
    for (qreal x = r.left() - r.height(); x < r.right(); x += 6) {
        p.drawLine(QPointF(x, r.bottom()), QPointF(x + r.height(), r.top()));
    }
    p.restore();
}

// The left column of the main window: logo band, profiles, the bottom buttons.
void LeftColumn(QPainter& p, int height) {
    // A fixed 313-px column. Dividers at y = 118 and y = 628 run 266 px from x = 24, and x = 312
    // is an accent edge.
    const QRectF col(0, 0, 313, height);
    p.fillRect(col, Vertical(col, QColor(0x13, 0x17, 0x1f), QColor(0x0b, 0x0d, 0x12)));
    Texture(p, col, 5);
    // glow behind the logo
    QRadialGradient glow(QPointF(60, 40), 220);
    glow.setColorAt(0, WithAlpha(kAccent, 40));
    glow.setColorAt(1, WithAlpha(kAccent, 0));
    p.fillRect(col, glow);
    p.fillRect(QRectF(24, 118, 266, 1), kLine);
    p.fillRect(QRectF(24, 628, 266, 1), kLine);
    p.fillRect(QRectF(312, 0, 1, height), WithAlpha(kAccent, 160));
}

void RightStrip(QPainter& p, int height) {
    // 1169 + 31 = 1200, so the strip fills the rightmost 31 px of a 1200-wide picture.
    const QRectF strip(1169, 0, 31, height);
    p.fillRect(strip, Vertical(strip, QColor(0x13, 0x17, 0x1f), QColor(0x0b, 0x0d, 0x12)));
    p.fillRect(QRectF(1169, 0, 1, height), WithAlpha(kAccent, 90));
}

QImage MainBackground(QSize size) {
    QImage image = Canvas(size, kBg0);
    QPainter p(&image);
    Antialias(p);
    LeftColumn(p, size.height());
    // 313 + 856 = 1169, so the picture area fills exactly the space between the left column and
    // the right strip.
    const QRectF pictureArea(313, 0, 856, size.height());
    p.fillRect(pictureArea, Vertical(pictureArea, kBg1, kBg0));
    RightStrip(p, size.height());
    return image;
}

// The frame drawn over the user's picture: it repeats the side panels (the
// controls cut their backgrounds from the composed picture, which lacks the
// window background) and darkens the page so text stays legible on any photo.
QImage FramePicture(QSize size) {
    QImage image = Canvas(size);
    QPainter p(&image);
    Antialias(p);
    LeftColumn(p, size.height());
    RightStrip(p, size.height());
    const QRectF band(313, 0, 856, 165);
    // The band shows the user's picture best: only a light veil, darker at the
    // top where the window buttons sit.
    p.fillRect(band, Vertical(band, QColor(8, 10, 14, 170), QColor(8, 10, 14, 60)));
    const QRectF page(316, 165, 854, size.height() - 165);
    p.fillRect(page, QColor(9, 11, 15, 196));
    p.fillRect(QRectF(316, 164, 854, 1), WithAlpha(kLine2, 220));
    return image;
}

// Header decoration over the picture band: accent corner marks and the rule the
// page tabs stand on.
QImage Frame2Picture(QSize size) {
    QImage image = Canvas(size);
    QPainter p(&image);
    Antialias(p);
    const qreal w = size.width(), h = size.height();
    p.setPen(QPen(kAccent, 2, Qt::SolidLine, Qt::SquareCap));
    p.drawLine(QPointF(14, 14), QPointF(46, 14));
    p.drawLine(QPointF(14, 14), QPointF(14, 34));
    p.drawLine(QPointF(w - 14, h - 54), QPointF(w - 46, h - 54));
    p.drawLine(QPointF(w - 14, h - 54), QPointF(w - 14, h - 74));
    QLinearGradient rule(0, 0, w, 0);
    rule.setColorAt(0, WithAlpha(kAccent, 0));
    rule.setColorAt(0.15, WithAlpha(kAccent, 150));
    rule.setColorAt(0.85, WithAlpha(kAccent, 150));
    rule.setColorAt(1, WithAlpha(kAccent, 0));
    p.fillRect(QRectF(0, h - 2, w, 1), rule);
    return image;
}

QImage MaskPicture(QSize size) {
    // White marks outside and black marks inside. Without antialiasing every pixel of the rounded,
    // chamfered outline is one or the other.
    QImage image = Canvas(size, Qt::white);
    QPainter p(&image);
    // No antialiasing: the mask is read as inside / outside only.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, size.width(), size.height()), 14, 14);
    // a chamfer on the top-right corner, the skin's signature cut
    QPainterPath cut;
    // A right triangle with 22-px legs at the top-right corner, subtracted from the rounded
    // rectangle.
    cut.moveTo(size.width() - 22, 0);
    cut.lineTo(size.width(), 0);
    cut.lineTo(size.width(), 22);
    cut.closeSubpath();
    p.drawPath(path.subtracted(cut));
    return image;
}

// The header is 52 px tall, with a line at y = 52 and a 3-px accent bar along the top. The bar's
// gradient only varies with y, so its width of one does not matter. The half-pixel rectangle puts
// the 1-px border on the outermost pixel ring.
QImage DialogBackground(QSize size) {
    QImage image = Canvas(size, kBg0);
    QPainter p(&image);
    Antialias(p);
    const QRectF all(0, 0, size.width(), size.height());
    p.fillRect(all, Vertical(all, QColor(0x15, 0x1a, 0x23), kBg0));
    Texture(p, all, 4);
    const QRectF header(0, 0, size.width(), 52);
    p.fillRect(header, Vertical(header, QColor(0x1c, 0x22, 0x2d), QColor(0x14, 0x18, 0x20)));
    p.fillRect(QRectF(0, 52, size.width(), 1), kLine2);
    p.fillRect(QRectF(0, 0, size.width(), 3), Vertical(QRectF(0, 0, 1, 3), kAccentHi, kAccent));
    p.setPen(QPen(kLine2, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1));
    return image;
}

QImage Logo(QSize size) {
    QImage image = Canvas(size);
    QPainter p(&image);
    Antialias(p);
    const qreal h = size.height();
    // emblem: two stacked chevrons
    QPainterPath mark;
    for (int i = 0; i < 2; ++i) {
        // Two chevrons 14 px apart, each a 9-px-thick band from 18% to 82% of the height with its
        // point at mid-height.
        const qreal x = 6 + i * 14;
        mark.moveTo(x, h * 0.18);
        mark.lineTo(x + 18, h * 0.5);
        mark.lineTo(x, h * 0.82);
        mark.lineTo(x + 9, h * 0.82);
        mark.lineTo(x + 27, h * 0.5);
        mark.lineTo(x + 9, h * 0.18);
        mark.closeSubpath();
    }
    p.fillPath(mark, QLinearGradient(0, 0, 40, h));
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, kAccentHi);
    g.setColorAt(1, kAccentLo);
    p.fillPath(mark, g);
    p.setPen(Qt::white);
    // The title is aligned to the bottom of the upper 62% of the height and starts at x = 54. The
    // spaced subtitle hangs from 64% of the height.
    p.setFont(SkinFont(25, QFont::Bold));
    p.drawText(QRectF(54, 0, size.width() - 54, h * 0.62), Qt::AlignLeft | Qt::AlignBottom,
               QStringLiteral("ZURIDEVIZAV"));
    p.setPen(WithAlpha(kGlyph, 220));
    QFont small = SkinFont(11);
    small.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    p.setFont(small);
    p.drawText(QRectF(56, h * 0.64, size.width() - 56, h * 0.3), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("GAMING MOUSE CONTROL"));
    return image;
}

// The default background of the picture area: dark with accent light streaks.
QImage DefaultBackground(QSize size) {
    QImage image = Canvas(size, kBg0);
    QPainter p(&image);
    Antialias(p);
    const QRectF all(0, 0, size.width(), size.height());
    // One warm glow centred at 78% of the width and 28% of the height, with a radius of 70% of the
    // width, plus a cool one near the bottom left that fades to transparent.
    QRadialGradient a(QPointF(size.width() * 0.78, size.height() * 0.28), size.width() * 0.7);
    a.setColorAt(0, QColor(0x4a, 0x12, 0x10));
    a.setColorAt(0.5, QColor(0x1a, 0x0c, 0x10));
    a.setColorAt(1, kBg0);
    p.fillRect(all, a);
    QRadialGradient b(QPointF(size.width() * 0.1, size.height() * 0.95), size.width() * 0.6);
    b.setColorAt(0, QColor(0x10, 0x22, 0x3a));
    b.setColorAt(1, QColor(0x10, 0x22, 0x3a, 0));
    p.fillRect(all, b);
    // streaks
    for (int i = 0; i < 14; ++i) {
        // Each streak rises 280 px from left to right. Its peak, alpha and width vary with i: i =
        // 5 puts the peak at 0.56 of the width with alpha 34 and width 3. y runs from 10% to 88%
        // of the height.
        const qreal y = size.height() * (0.1 + 0.06 * i);
        QLinearGradient s(0, 0, size.width(), 0);
        s.setColorAt(0, WithAlpha(kAccent, 0));
        s.setColorAt(0.5 + 0.03 * (i % 5), WithAlpha(kAccent, 28 + 6 * (i % 4)));
        s.setColorAt(1, WithAlpha(kAccent, 0));
        p.setPen(QPen(QBrush(s), 1 + (i % 3)));
        p.drawLine(QPointF(0, y + 140), QPointF(size.width(), y - 140));
    }
    // hexagon grid, faint
    p.setPen(QPen(WithAlpha(Qt::white, 9), 1));
    // 1.732 and 0.866 are √3 and √3/2. Columns are r√3 apart, rows 1.5r apart, and odd rows shift
    // half a column, which tiles hexagons with a vertex at the top. The extra two rows and columns
    // cover the right and bottom edges.
    const qreal r = 28;
    for (int row = 0; row < size.height() / (r * 1.5) + 2; ++row) {
        for (int col = 0; col < size.width() / (r * 1.732) + 2; ++col) {
            const QPointF c(col * r * 1.732 + (row % 2) * r * 0.866, row * r * 1.5);
            QPolygonF hex;
            for (int k = 0; k < 6; ++k) {
                // Vertices start at 30° and step by 60°.
                const qreal ang = M_PI / 6 + k * M_PI / 3;
                hex << c + QPointF(std::cos(ang), std::sin(ang)) * r;
            }
            p.drawPolygon(hex);
        }
    }
    return image;
}

QImage ProfilePicture(QSize size, int number) {
    static const QColor hues[6] = {QColor(0xff, 0x45, 0x3a), QColor(0x2f, 0x9b, 0xff),
                                   QColor(0x35, 0xd0, 0x7f), QColor(0xff, 0xb0, 0x20),
                                   QColor(0xb0, 0x5c, 0xff), QColor(0x20, 0xd6, 0xd6)};
    // Numbers wrap over six colours: profile 1 and profile 7 use the first hue, and 0 uses the
    // last.
    const QColor hue = hues[(number - 1 + 6) % 6];
    QImage image = Canvas(size, kBg0);
    QPainter p(&image);
    Antialias(p);
    const QRectF all(0, 0, size.width(), size.height());
    QLinearGradient g(all.topLeft(), all.bottomRight());
    g.setColorAt(0, hue.darker(260));
    g.setColorAt(1, kBg0);
    p.fillRect(all, g);
    Texture(p, all, 8);
    // A diagonal stroke from the bottom edge at 55% of the width up to the right edge at 35% of
    // the height, 1/16 of the height thick.
    p.setPen(QPen(WithAlpha(hue, 200), size.height() / 16.0));
    p.drawLine(QPointF(size.width() * 0.55, size.height()), QPointF(size.width(), size.height() * 0.35));
    p.setPen(Qt::white);
    // The number is 62% of the height tall, set 12% in from the left and centred vertically.
    p.setFont(SkinFont(int(size.height() * 0.62), QFont::Bold));
    p.drawText(all.adjusted(size.width() * 0.12, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
               QString::number(number));
    return image;
}

// Top view of the mouse with a leader line to each of the seven button rows.
// Rows start 10 px below the picture's top and lie 67 px apart; their number
// badges start 182 px from its left edge.
QImage MousePicture(QSize size) {
    QImage image = Canvas(size);
    QPainter p(&image);
    Antialias(p);
    const QRectF body(14, 40, 120, 380);
    // cx is 74; every marker and feature is placed relative to the body rectangle.
    const qreal cx = body.center().x();
    // button markers in row order: left, right, wheel, top, side front, side rear, rear top
    const QPointF markers[7] = {
        {cx - 28, body.top() + 44}, {cx + 28, body.top() + 56},          {cx, body.top() + 72},
        {cx, body.top() + 118},     {body.left() + 5, body.top() + 160}, {body.left() + 5, body.top() + 205},
        {cx, body.top() + 250},
    };
    // Later rows turn down further left, so no two leader lines cross.
    for (int n = 0; n < 7; ++n) {
        // Row n's line ends 39 px into its row: 49 for row 0, 451 for row 6. The elbow moves from
        // x = 170 for row 0 to x = 146 for row 6.
        const qreal targetY = 10 + n * 67 + 39;
        const qreal elbow = 170 - n * 4;
        QPainterPath lead;
        lead.moveTo(markers[n]);
        lead.lineTo(elbow, markers[n].y());
        lead.lineTo(elbow, targetY);
        lead.lineTo(182, targetY);
        p.setPen(QPen(WithAlpha(kAccent, 170), 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(lead);
    }
    QPainterPath shell;
    // Three cubics trace the outline: from the top centre down the right side, around the bottom,
    // and back up the left side.
    shell.moveTo(cx, body.top());
    shell.cubicTo(body.right() + 4, body.top(), body.right() + 2, body.top() + body.height() * 0.55,
                  body.right() - 8, body.bottom() - 36);
    shell.cubicTo(body.right() - 16, body.bottom() + 2, body.left() + 16, body.bottom() + 2, body.left() + 8,
                  body.bottom() - 36);
    shell.cubicTo(body.left() - 2, body.top() + body.height() * 0.55, body.left() - 4, body.top(), cx,
                  body.top());
    QLinearGradient shade(body.topLeft(), body.bottomRight());
    shade.setColorAt(0, QColor(0x2c, 0x33, 0x40));
    shade.setColorAt(1, QColor(0x10, 0x13, 0x19));
    p.fillPath(shell, shade);
    p.setPen(QPen(kLine2, 1.5));
    p.drawPath(shell);
    // split between the main buttons, the wheel, the light strip
    p.setPen(QPen(QColor(0x0b, 0x0d, 0x12), 2));
    p.drawLine(QPointF(cx, body.top() + 3), QPointF(cx, body.top() + 140));
    p.drawLine(QPointF(body.left() + 6, body.top() + 142), QPointF(body.right() - 6, body.top() + 142));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x0b, 0x0d, 0x12));
    p.drawRoundedRect(QRectF(cx - 8, body.top() + 50, 16, 44), 7, 7);
    p.setBrush(QColor(0x5a, 0x60, 0x6a));
    p.drawRoundedRect(QRectF(cx - 4, body.top() + 54, 8, 36), 4, 4);
    p.setBrush(QColor(0x0b, 0x0d, 0x12));
    p.drawRoundedRect(QRectF(cx - 6, body.top() + 108, 12, 20), 4, 4);
    p.drawRoundedRect(QRectF(body.left() + 1, body.top() + 148, 6, 24), 3, 3);
    p.drawRoundedRect(QRectF(body.left() + 1, body.top() + 193, 6, 24), 3, 3);
    QLinearGradient strip(0, body.top() + 260, 0, body.bottom() - 30);
    strip.setColorAt(0, WithAlpha(kAccent, 0));
    strip.setColorAt(0.5, kAccent);
    strip.setColorAt(1, WithAlpha(kAccent, 0));
    p.setPen(QPen(QBrush(strip), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(cx, body.top() + 262), QPointF(cx, body.bottom() - 30));
    for (const QPointF& m : markers) {
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        p.drawEllipse(m, 4, 4);
        p.setBrush(Qt::white);
        p.drawEllipse(m, 1.6, 1.6);
    }
    return image;
}

QImage LightingPicture(QSize size) {
    QImage image = Canvas(size);
    QPainter p(&image);
    Antialias(p);
    const QRectF all(0, 0, size.width(), size.height());
    Body(p, all, 10, QColor(0x10, 0x13, 0x19, 200), kLine);
    // a rainbow light bar sweeping across, with its glow
    const QRectF bar(40, size.height() * 0.5 - 8, size.width() - 80, 16);
    QLinearGradient rainbow(bar.topLeft(), bar.topRight());
    const QColor stops[] = {QColor(0xff, 0x30, 0x30), QColor(0xff, 0xa0, 0x20), QColor(0xf0, 0xf0, 0x30),
                            QColor(0x30, 0xe0, 0x60), QColor(0x30, 0xa0, 0xff), QColor(0xb0, 0x50, 0xff)};
    for (int i = 0; i < 6; ++i) {
        rainbow.setColorAt(i / 5.0, stops[i]);
    }
    // Six rounded rectangles, widest first. Each grows by 4k px sideways and 5k px vertically, and
    // its opacity rises from 0.05 for the outermost to 0.30 for the innermost, which builds a soft
    // glow. Opacity is reset to 1 before the bar itself.
    for (int k = 6; k >= 1; --k) {
        p.setOpacity(0.05 * (7 - k));
        p.setPen(Qt::NoPen);
        p.setBrush(rainbow);
        p.drawRoundedRect(bar.adjusted(-k * 4, -k * 5, k * 4, k * 5), 14 + k * 3, 14 + k * 3);
    }
    p.setOpacity(1);
    p.setBrush(rainbow);
    p.drawRoundedRect(bar, 8, 8);
    p.setBrush(WithAlpha(Qt::white, 120));
    p.drawRoundedRect(bar.adjusted(6, 5, -6, -8), 3, 3);
    return image;
}

// The colour picture: hue from left to right, white at the top, black at the bottom.
QImage ColourPicture(QSize size) {
    // Built without Canvas, so it ignores t_scale and has a device pixel ratio of 1. Every pixel
    // is written, so no fill is needed.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        // v runs from 0 on the top row to 1 on the bottom row. Hue is x/width and never reaches 1,
        // so the right edge does not wrap back to red; at width 360, x = 180 gives hue 0.5.
        const qreal v = qreal(y) / (size.height() - 1);
        for (int x = 0; x < size.width(); ++x) {
            const qreal hue = qreal(x) / size.width();
            QColor c = QColor::fromHsvF(hue, 1.0, 1.0);
            QColor out;
            if (v < 0.5) {
                // At v = 0.25, t = 0.5, so each channel lies halfway between white and the pure
                // hue.
                const qreal t = v / 0.5;  // white -> pure
                out = QColor::fromRgbF(1 - (1 - c.redF()) * t, 1 - (1 - c.greenF()) * t,
                                       1 - (1 - c.blueF()) * t);
            } else {
                const qreal t = (v - 0.5) / 0.5;  // pure -> black
                out = QColor::fromRgbF(c.redF() * (1 - t), c.greenF() * (1 - t), c.blueF() * (1 - t));
            }
            image.setPixel(x, y, out.rgb());
        }
    }
    return image;
}

QImage WarningPicture(QSize size) {
    QImage image = Canvas(size);
    QPainter p(&image);
    Antialias(p);
    // Every coordinate comes from the width alone.
    const qreal s = size.width();
    QPainterPath tri;
    tri.moveTo(s / 2, s * 0.08);
    tri.lineTo(s * 0.95, s * 0.88);
    tri.lineTo(s * 0.05, s * 0.88);
    tri.closeSubpath();
    p.setPen(QPen(kAccentHi, s / 24, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Vertical(QRectF(0, 0, s, s), kAccent, kAccentLo));
    p.drawPath(tri);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(s / 2 - s * 0.045, s * 0.34, s * 0.09, s * 0.3), s * 0.04, s * 0.04);
    p.drawEllipse(QPointF(s / 2, s * 0.74), s * 0.055, s * 0.055);
    return image;
}

QImage RecoilPreset(QSize size, int id) {
    // id indexes both tables, 0 to 7. EntryPicture only passes ids below 8.
    static const char* names[8] = {"VECTOR", "UZI", "TOMPSON", "UNP9", "AKR", "M16", "SCAR-L", "M4"};
    static const int magnitude[8] = {27, 18, 30, 28, 30, 28, 22, 30};
    QImage image = Canvas(size, kBg1);
    QPainter p(&image);
    Antialias(p);
    const QRectF all(0, 0, size.width(), size.height());
    Body(p, all, 6, Vertical(all, QColor(0x1a, 0x1f, 0x29), kBg1), kLine2);
    // the spray pattern the preset pulls against: shots climbing with its strength
    p.setPen(QPen(WithAlpha(kLine2, 200), 1, Qt::DashLine));
    const qreal cx = size.width() * 0.7;
    p.drawLine(QPointF(cx, 10), QPointF(cx, size.height() - 10));
    // A magnitude of 30 makes the nine shots span the full height minus 28 px; 18 spans 60% of it.
    const qreal climb = magnitude[id] / 30.0;
    QPointF prev;
    for (int i = 0; i < 9; ++i) {
        const qreal y = size.height() - 14 - i * (size.height() - 28) / 8.0 * climb;
        // The sideways wobble grows from 3 to 12.6 px over the nine shots, and id shifts its phase
        // so presets differ. The first shot is white.
        const qreal x = cx + std::sin(i * 1.3 + id) * (3 + i * 1.2);
        const QPointF pt(x, y);
        if (i > 0) {
            p.setPen(QPen(WithAlpha(kAccent, 120), 1));
            p.drawLine(prev, pt);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(i == 0 ? Qt::white : kAccent);
        p.drawEllipse(pt, 3, 3);
        prev = pt;
    }
    p.setPen(Qt::white);
    p.setFont(SkinFont(16, QFont::Bold));
    p.drawText(QRectF(10, 8, size.width() * 0.55, 24), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromLatin1(names[id]));
    p.setPen(kGlyph);
    p.setFont(SkinFont(12));
    p.drawText(QRectF(10, 32, size.width() * 0.55, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("%1 / %2").arg(magnitude[id]).arg(50));
    return image;
}

QImage RecoilPanel(QSize size) {
    QImage image = Canvas(size);
    QPainter p(&image);
    Antialias(p);
    p.setPen(QPen(WithAlpha(kLine2, 200), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 8, 8);
    // The title's accent line is drawn by the window, as long as the title.
    return image;
}

QImage RecoilColumn(QSize size) {
    QImage image = Canvas(size);
    QPainter p(&image);
    Antialias(p);
    Body(p, QRectF(0, 0, size.width(), size.height()), 6, WithAlpha(kPanel, 230), kLine);
    return image;
}

// Menu pictures are uniform from top to bottom, so a row cut at any height and
// a frame of any height look the same. A hovered row's caption is drawn in the
// row's second colour, black unless the menu sets another, so the hover
// picture is a bright accent that black text reads well on.
QImage MenuPicture(QSize size, bool over) {
    // The hover look is a light accent gradient with a 3-px dark accent bar at the left. The
    // normal look is a dark fill with 1-px borders at both sides. Neither changes from top to
    // bottom.
    QImage image = Canvas(size, over ? kAccentHi : QColor(0x17, 0x1c, 0x25));
    QPainter p(&image);
    if (over) {
        QLinearGradient g(0, 0, size.width(), 0);
        g.setColorAt(0, QColor(0xff, 0x80, 0x74));
        g.setColorAt(1, QColor(0xff, 0x5e, 0x52));
        p.fillRect(image.rect(), g);
        p.fillRect(QRect(0, 0, 3, size.height()), kAccentLo);
    } else {
        p.fillRect(QRect(0, 0, 1, size.height()), kLine2);
        p.fillRect(QRect(size.width() - 1, 0, 1, size.height()), kLine2);
    }
    return image;
}

QImage MenuMask(QSize size) {
    // Black inside a rectangle with 6-px rounded corners, white outside, drawn without
    // antialiasing like the window mask.
    QImage image = Canvas(size, Qt::white);
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRoundedRect(QRectF(0, 0, size.width(), size.height()), 6, 6);
    return image;
}

QImage EventIcon(QSize size, int kind) {
    QImage image = Canvas(size);
    QPainter p(&image);
    Antialias(p);
    const QRectF r(0, 0, size.width(), size.height());
    const QPointF m = r.center();
    // kind 0 is press, 1 is release, 2 is delay. The key line runs from x = 3 to 13 at y = 14, and
    // the arrow sits above it pointing down (press) or up (release).
    if (kind == 2) {  // delay: a clock
        p.setPen(QPen(kGlyph, 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(m, 6.2, 6.2);
        p.drawLine(m, m + QPointF(0, -4));
        p.drawLine(m, m + QPointF(3, 0));
        return image;
    }
    // press: accent arrow down onto a key; release: grey arrow up from it
    const QColor c = kind == 0 ? kAccentHi : kGlyph;
    p.setPen(QPen(c, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(3, 14), QPointF(13, 14));
    Triangle(p, QPointF(m.x(), kind == 0 ? 7 : 6), 4.5, kind == 0 ? 1 : 0, c);
    return image;
}

QImage TipPicture(QSize size, bool mask) {
    // Without the mask flag it returns a solid fill; the shape comes from the mask alone.
    if (!mask) {
        return Canvas(size, QColor(255, 103, 97));
    }
    // A bubble with a pointer at the bottom centre, over the slider's thumb.
    QImage image = Canvas(size, Qt::white);
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // The bubble leaves 7 px at the bottom. The 12-px-wide pointer starts one pixel inside the
    // bubble, so the two shapes overlap without a seam, and it ends at the bottom centre.
    const int bubble = size.height() - 7;
    p.drawRoundedRect(QRectF(0, 0, size.width(), bubble), 6, 6);
    QPolygonF pointer;
    pointer << QPointF(size.width() / 2.0 - 6, bubble - 1) << QPointF(size.width() / 2.0 + 6, bubble - 1)
            << QPointF(size.width() / 2.0, size.height());
    p.drawPolygon(pointer);
    return image;
}

QImage PickCursor(QSize size) {
    QImage image = Canvas(size);
    QPainter p(&image);
    Antialias(p);
    const QPointF m(size.width() / 2.0, size.height() / 2.0);
    // Each crosshair is drawn twice: wide black first, then narrow white on top. That gives a
    // white mark with a black edge that shows on any background.
    for (const QColor& c : {QColor(Qt::black), QColor(Qt::white)}) {
        const qreal w = c == Qt::black ? 3.5 : 1.5;
        p.setPen(QPen(c, w));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(m, 6, 6);
        p.drawLine(m + QPointF(0, -15), m + QPointF(0, -8));
        p.drawLine(m + QPointF(0, 8), m + QPointF(0, 15));
        p.drawLine(m + QPointF(-15, 0), m + QPointF(-8, 0));
        p.drawLine(m + QPointF(8, 0), m + QPointF(15, 0));
    }
    return image;
}

QImage RowButton(QSize size, State s) {
    QImage image = Canvas(size);
    QPainter p(&image);
    Antialias(p);
    const QRectF r(0, 0, size.width(), size.height());
    // Normal draws only the dots. Over and Down add a body, and Disabled gets the hover body.
    if (s != State::Normal) {
        Body(p, r, 4, s == State::Down ? kAccentLo : kFieldHi, s == State::Down ? kAccentHi : kAccent);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(s == State::Normal ? kGlyph : Qt::white);
    // Three dots 6 px apart, centred.
    for (int i = -1; i <= 1; ++i) {
        p.drawEllipse(r.center() + QPointF(i * 6, 0), 1.8, 1.8);
    }
    return image;
}

QImage FilePicture(const PictureNeed& need) {
    const QString& base = need.style;
    const QSize size = need.size;
    if (base == QLatin1String("BGDef")) {
        return DefaultBackground(size);
    }
    if (base.startsWith(QLatin1String("Profile "))) {
        // The number follows the 8-character "Profile " prefix, so "Profile 3" gives 3.
        return ProfilePicture(size, base.mid(8).toInt());
    }
    if (need.path.contains(QLatin1String("/Menu/"))) {
        // Under /Menu/, a .bmp file gets the mask and any other file the picture; a name ending in
        // "_over" gets the hover look.
        if (need.path.endsWith(QLatin1String(".bmp"))) {
            return MenuMask(size);
        }
        return MenuPicture(size, base.endsWith(QLatin1String("_over")));
    }
    if (base == QLatin1String("icon_press")) {
        return EventIcon(size, 0);
    }
    if (base == QLatin1String("icon_release")) {
        return EventIcon(size, 1);
    }
    if (base == QLatin1String("icon_delay")) {
        return EventIcon(size, 2);
    }
    if (base == QLatin1String("tip")) {
        // The .bmp is the tip's mask; any other tip file gets the solid fill.
        return TipPicture(size, need.path.endsWith(QLatin1String(".bmp")));
    }
    if (base == QLatin1String("cursor_pick")) {
        return PickCursor(size);
    }
    if (base.startsWith(QLatin1String("list_row_btn"))) {
        return RowButton(size, StateOf(base));
    }
    // A null image when no name matches.
    return {};
}

QImage EntryPicture(const PictureNeed& need) {
    const QString& base = need.style;
    if (base == QLatin1String("logo")) {
        return Logo(need.size);
    }
    if (base == QLatin1String("frame")) {
        return FramePicture(need.size);
    }
    if (base == QLatin1String("frame2")) {
        return Frame2Picture(need.size);
    }
    if (base == QLatin1String("mouse")) {
        return MousePicture(need.size);
    }
    if (base == QLatin1String("light")) {
        return LightingPicture(need.size);
    }
    if (base == QLatin1String("ColorPick")) {
        return ColourPicture(need.size);
    }
    if (base == QLatin1String("warn")) {
        return WarningPicture(need.size);
    }
    // Only names exactly 8 characters long qualify, so "recoil_3" gives preset 3, while
    // "recoil_panel" and "recoil_column" fall through to the checks below.
    if (base.startsWith(QLatin1String("recoil_")) && base.mid(7).toInt() < 8 && base.size() == 8) {
        return RecoilPreset(need.size, base.mid(7).toInt());
    }
    if (base == QLatin1String("recoil_panel")) {
        return RecoilPanel(need.size);
    }
    if (base == QLatin1String("recoil_column")) {
        return RecoilColumn(need.size);
    }
    return {};
}

}  // namespace

QImage DrawPicture(const PictureNeed& need, int scale) {
    // Finer pictures are drawn only when HasFinerForm(need) allows; otherwise a scale other than 1
    // gives a null image.
    if (scale != 1 && !HasFinerForm(need)) {
        return {};
    }
    // Sets t_scale for this call and restores 1 on every return. Because t_scale is thread_local,
    // calls on other threads keep their own scale.
    struct ScaleScope {
        explicit ScaleScope(int s) { t_scale = s; }
        ~ScaleScope() { t_scale = 1; }
    } scope(scale);
    const QString& role = need.role;
    if (role.startsWith(QLatin1String("button-")) || role.startsWith(QLatin1String("icon-"))) {
        return ButtonPicture(need);
    }
    if (role.startsWith(QLatin1String("slider-thumb"))) {
        return ThumbPicture(need);
    }
    if (role.startsWith(QLatin1String("swatch-"))) {
        return SwatchPicture(need);
    }
    if (role == QLatin1String("background")) {
        // Only an exact 1200x700 request gets the main window background; every other size gets
        // the dialog background.
        return need.size == QSize(1200, 700) ? MainBackground(need.size) : DialogBackground(need.size);
    }
    if (role == QLatin1String("mask")) {
        return MaskPicture(need.size);
    }
    if (role == QLatin1String("file")) {
        return FilePicture(need);
    }
    return EntryPicture(need);
}

}  // namespace zv::skin
