/*
 * Builds the application icon from one list of shapes laid out on a 256-unit square, and outputs
 * that list in two ways. DrawAppIcon rasterises it with QPainter at any pixel size, and AppIconSvg
 * writes it as SVG path data with gradient definitions. IconShapes rebuilds the list on every call
 * and feeds both outputs, so an edit there changes the PNGs and the SVG together. WriteAppIcons
 * calls both outputs. It writes one PNG for each of eight sizes and then the scalable SVG, and it
 * stops at the first file it cannot write.
 */
#include "AppIcon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVector>

namespace zv::skin {

namespace {

// The icon is designed on a 256-unit square.
constexpr qreal kDesign = 256;

// A filled shape: a solid colour (from == to) or a top-to-bottom gradient
// between y0 and y1; optionally outlined.
struct Shape {
    // The outline in design units; both outputs fill it and, when asked, stroke it.
    QPainterPath path;
    QColor from, to;
    // The gradient ends, in design units; the defaults span the whole design square.
    qreal y0 = 0, y1 = kDesign;
    // The outline is drawn only when outlineWidth is above zero, and both outputs check that, so
    // the transparent default is never painted.
    QColor outline = Qt::transparent;
    qreal outlineWidth = 0;
};

QPainterPath RoundedRect(qreal x, qreal y, qreal w, qreal h, qreal radius) {
    QPainterPath path;
    path.addRoundedRect(QRectF(x, y, w, h), radius, radius);
    return path;
}

// Turns a segment into a filled outline with round caps, so it can be filled like the other shapes
// and written to SVG as a plain filled path. Width 7 from (128,44) to (128,104) gives a capsule 7
// units wide that reaches 3.5 units past each end.
QPainterPath Line(QPointF a, QPointF b, qreal width) {
    QPainterPath line;
    line.moveTo(a);
    line.lineTo(b);
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    return stroker.createStroke(line);
}

// The skin's palette: a near-black tile, the coral-red accent for the mouse.
QVector<Shape> IconShapes() {
    const QColor panelTop(0x2a, 0x32, 0x42), panel(0x16, 0x1b, 0x24), rim(0x3d, 0x47, 0x5a);
    const QColor accentHi(0xff, 0x6b, 0x5f), accentLo(0xc4, 0x2a, 0x22), dark(0x10, 0x14, 0x1b);
    QVector<Shape> shapes;
    // The tile runs from 16 to 240 on both axes, and its gradient runs over the same y range, so
    // the gradient spans exactly the tile. The order of the list is the order of painting: each
    // later shape covers the earlier ones.
    shapes.append({RoundedRect(16, 16, 224, 224, 48), panelTop, panel, 16, 240, rim, 4});
    // The mouse: a stadium-shaped body, the button split and the wheel.
    shapes.append(
        {RoundedRect(74, 40, 108, 176, 54), accentHi, accentLo, 40, 216, QColor(0xff, 0xa0, 0x96), 3});
    // When from and to are the same colour, both outputs treat the shape as solid.
    shapes.append({Line({128, 44}, {128, 104}, 7), dark, dark});
    shapes.append({Line({78, 116}, {178, 116}, 5), dark, dark});
    shapes.append({RoundedRect(117, 62, 22, 40, 11), dark, dark});
    shapes.append({RoundedRect(122, 68, 12, 14, 6), QColor(0xff, 0xd2, 0xcc), QColor(0xff, 0xd2, 0xcc)});
    return shapes;
}

// A solid brush when from equals to, otherwise a vertical gradient. scale multiplies the gradient
// ends; DrawAppIcon leaves it at 1 because its painter is already scaled.
QBrush Fill(const Shape& s, qreal scale = 1) {
    if (s.from == s.to) {
        return s.from;
    }
    QLinearGradient g(0, s.y0 * scale, 0, s.y1 * scale);
    g.setColorAt(0, s.from);
    g.setColorAt(1, s.to);
    return g;
}

// Six significant digits with trailing zeros dropped, so 116 prints as "116" and 3.5 as "3.5".
QString Number(qreal v) {
    return QString::number(v, 'g', 6);
}

// Qt stores a cubic as a CurveToElement holding the first control point, followed by two
// CurveToDataElements. Writing "C x y" and then " x y" twice therefore gives SVG's "C x1 y1 x2 y2
// x y". The single 'Z' closes only the last subpath; SVG fill closes the others implicitly.
QString SvgPath(const QPainterPath& path) {
    QString d;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
            case QPainterPath::MoveToElement:
                d += QStringLiteral("M%1 %2").arg(Number(e.x), Number(e.y));
                break;
            case QPainterPath::LineToElement:
                d += QStringLiteral("L%1 %2").arg(Number(e.x), Number(e.y));
                break;
            case QPainterPath::CurveToElement:
                d += QStringLiteral("C%1 %2").arg(Number(e.x), Number(e.y));
                break;
            case QPainterPath::CurveToDataElement:
                d += QStringLiteral(" %1 %2").arg(Number(e.x), Number(e.y));
                break;
        }
    }
    return d + QLatin1Char('Z');
}

// Creates the parent folder first. The result of mkpath is not checked, so a folder that cannot be
// made shows up as a failed save. error must point somewhere whenever saving can fail.
bool SavePng(const QImage& image, const QString& path, QString* error) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!image.save(path, "PNG")) {
        *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}

}  // namespace

// The scale maps the 256 design units onto size pixels. At size 16 the factor is 0.0625, so the
// 4-unit rim becomes a quarter pixel. The image is painted premultiplied and handed back as
// ARGB32.
QImage DrawAppIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / kDesign, size / kDesign);
    for (const Shape& s : IconShapes()) {
        // The fill comes before the stroke, so the outline lies on top and straddles the edge,
        // half inside the shape.
        p.fillPath(s.path, Fill(s));
        if (s.outlineWidth > 0) {
            p.strokePath(s.path, QPen(s.outline, s.outlineWidth));
        }
    }
    // The painter must be ended before the image it paints on is converted.
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Each gradient id comes from the shape's index (g0, g1, …), so ids are unique. userSpaceOnUse
// keeps y1 and y2 in design units, matching the painter gradient. The 256 size with a 256 viewBox
// maps one unit to one user pixel.
QString AppIconSvg() {
    QString defs, body;
    const QVector<Shape> shapes = IconShapes();
    for (int i = 0; i < shapes.size(); ++i) {
        const Shape& s = shapes[i];
        // name() gives #rrggbb without alpha; the shapes use only opaque colours where it matters.
        QString fill = s.from.name();
        if (s.from != s.to) {
            defs += QStringLiteral(
                        "    <linearGradient id=\"g%1\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"%2\" "
                        "x2=\"0\" y2=\"%3\">\n      <stop offset=\"0\" stop-color=\"%4\"/>\n"
                        "      <stop offset=\"1\" stop-color=\"%5\"/>\n    </linearGradient>\n")
                        .arg(i)
                        .arg(Number(s.y0), Number(s.y1), s.from.name(), s.to.name());
            fill = QStringLiteral("url(#g%1)").arg(i);
        }
        QString outline;
        if (s.outlineWidth > 0) {
            outline = QStringLiteral(" stroke=\"%1\" stroke-width=\"%2\"")
                          .arg(s.outline.name(), Number(s.outlineWidth));
        }
        body += QStringLiteral("  <path fill=\"%1\"%2 d=\"%3\"/>\n").arg(fill, outline, SvgPath(s.path));
    }
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 "
               "256\">\n"
               "  <defs>\n%1  </defs>\n%2</svg>\n")
        .arg(defs, body);
}

// The size is used twice, so 48 gives ROOT/hicolor/48x48/apps/NAME.png. A failure returns at once,
// and files already written stay on disk.
bool WriteAppIcons(const QString& root, const QString& name, QString* error) {
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString path = QStringLiteral("%1/hicolor/%2x%2/apps/%3.png").arg(root).arg(size).arg(name);
        if (!SavePng(DrawAppIcon(size), path, error)) {
            return false;
        }
    }
    const QString svgPath = QStringLiteral("%1/hicolor/scalable/apps/%2.svg").arg(root, name);
    QDir().mkpath(QFileInfo(svgPath).absolutePath());
    QFile svg(svgPath);
    // Truncate replaces an older SVG. A failed open or a write that returns a negative count both
    // report the SVG path.
    if (!svg.open(QIODevice::WriteOnly | QIODevice::Truncate) || svg.write(AppIconSvg().toUtf8()) < 0) {
        *error = QStringLiteral("cannot write %1").arg(svgPath);
        return false;
    }
    return true;
}

}  // namespace zv::skin
