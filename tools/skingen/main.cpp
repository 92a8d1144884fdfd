// skingen: draws every picture the default skin names into a program folder.
//
//   skingen --keys skin_keys.txt --lan DIR --out PROGRAM_FOLDER
//           [--contact-sheet OUT.png] [--preview OUT_DIR]
//   skingen --icon ICON_ROOT --icon-name NAME
//
// The language files in DIR (skin_En.ini, skin_Cs.ini) say which pictures exist
// and how large each must be; the pictures are written under PROGRAM_FOLDER/skins.
// --contact-sheet writes one PNG showing every picture; --preview writes mock-ups
// of each window in both languages, for checking the layout by eye.
// --icon writes the application icon as an icon theme tree (hicolor/...).

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <cstdio>
#include <cstdlib>

#include "AppIcon.h"
#include "SkinArt.h"
#include "SkinChecklist.h"
#include "SkinPreview.h"
#include "core/settings/IniFile.h"

namespace {

using zv::skin::PictureNeed;

// Prints the message to standard error with a "skingen:" prefix and returns 1, so every failure
// path in main can end with "return Fail(...)" and exit with status 1.
int Fail(const QString& message) {
    std::fprintf(stderr, "skingen: %s\n", qPrintable(message));
    return 1;
}

// The output format follows the path's extension, not the image's own format. JPEG and BMP carry
// no alpha, so the image is flattened to RGB32 first; any other extension is written as PNG with
// alpha kept. On failure the writer's message goes into *error, which must not be null.
bool SavePicture(const QImage& image, const QString& path, QString* error) {
    // Creates any missing parent folders first, so a path several folders deep under the output
    // folder can be written on the first run.
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString suffix = QFileInfo(path).suffix().toLower();
    QImageWriter writer(path);
    QImage out = image;
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) {
        writer.setFormat("jpeg");
        // 94 is the JPEG quality on Qt's 0 to 100 scale.
        writer.setQuality(94);
        out = image.convertToFormat(QImage::Format_RGB32);
    } else if (suffix == QLatin1String("bmp")) {
        writer.setFormat("bmp");
        out = image.convertToFormat(QImage::Format_RGB32);
    } else {
        writer.setFormat("png");
        out = image.convertToFormat(QImage::Format_ARGB32);
    }
    if (!writer.write(out)) {
        *error = writer.errorString();
        return false;
    }
    return true;
}

// All pictures on a grid over a checkerboard (so transparency shows), each
// labelled with its path and real size; large pictures are shown scaled down.
QImage ContactSheet(const QVector<PictureNeed>& needs, const QVector<QImage>& images) {
    // The sheet is always 1800 pixels wide; its height grows with the number of rows. Each cell is
    // at least 200 wide so a short picture still has room for its label.
    const int width = 1800, gap = 12, labelHeight = 28, minCell = 200;
    const QSize largest(580, 360);
    struct Cell {
        int index;
        QRect box;
        QSize shown;
    };
    QVector<Cell> cells;
    int x = gap, y = gap, rowHeight = 0;
    for (int i = 0; i < needs.size(); ++i) {
        QSize shown = images[i].size();
        // A picture is scaled down only when it is wider or taller than 580x360, keeping its
        // aspect ratio. For example, 1160x360 is shown at 580x180, and 300x100 is shown as is.
        if (shown.width() > largest.width() || shown.height() > largest.height()) {
            shown = shown.scaled(largest, Qt::KeepAspectRatio);
        }
        const int cellWidth = std::max(minCell, shown.width());
        // Starts a new row when this cell would cross the right margin. For example, with x at
        // 1600 and a 200-wide cell, 1800 > 1788, so the cell moves to x 12, below the tallest cell
        // of the row just ended.
        if (x + cellWidth > width - gap) {
            x = gap;
            y += rowHeight + gap;
            rowHeight = 0;
        }
        cells.append({i, QRect(x, y, cellWidth, shown.height() + labelHeight), shown});
        rowHeight = std::max(rowHeight, shown.height() + labelHeight);
        x += cellWidth + gap;
    }
    // The height is taken from the last row's top plus its tallest cell and a bottom gap. This
    // only works because the layout loop ran before the image is made.
    QImage sheet(width, y + rowHeight + gap, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(0x30, 0x30, 0x34));
    QPainter p(&sheet);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QFont font(QString::fromLatin1(zv::skin::kSkinFont));
    font.setPixelSize(11);
    p.setFont(font);
    for (const Cell& cell : cells) {
        const QRect target(cell.box.topLeft() + QPoint(0, labelHeight), cell.shown);
        // Draws 8-pixel checker tiles behind the picture so that transparent areas show. Each tile
        // is clipped to the target, so a box whose size is not a multiple of 8 is not overdrawn at
        // its right and bottom edges.
        for (int cy = target.top(); cy <= target.bottom(); cy += 8) {
            for (int cx = target.left(); cx <= target.right(); cx += 8) {
                // Counting tiles from the box's corner, a tile is dark when its column plus its
                // row is odd. Every box therefore starts with a light tile.
                const bool dark = ((cx - target.left()) / 8 + (cy - target.top()) / 8) % 2;
                p.fillRect(QRect(cx, cy, 8, 8).intersected(target),
                           dark ? QColor(0x55, 0x55, 0x5a) : QColor(0x6a, 0x6a, 0x70));
            }
        }
        // Draws the picture into the possibly smaller target rectangle, so large pictures are
        // scaled here. SmoothPixmapTransform, set above, smooths that scaling.
        p.drawImage(target, images[cell.index]);
        p.setPen(Qt::white);
        // The label sits in the strip above the picture. It uses the path with its first six
        // characters dropped and the picture's real size, not the size it is shown at.
        p.drawText(QRect(cell.box.left(), cell.box.top(), cell.box.width(), labelHeight - 3),
                   Qt::AlignLeft | Qt::AlignBottom | Qt::TextWrapAnywhere,
                   QStringLiteral("%1  %2x%3")
                       .arg(needs[cell.index].path.mid(6))
                       .arg(images[cell.index].width())
                       .arg(images[cell.index].height()));
    }
    return sheet;
}

}  // namespace

int main(int argc, char** argv) {
    // Uses the offscreen platform unless the caller chose one, so the tool can draw and save
    // pictures without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    QString keysPath, lanDir, outDir, sheetPath, previewDir, iconRoot, iconName;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        // Takes the argument after a flag as that flag's value and moves past it. It returns false
        // when the flag is the last argument.
        auto next = [&](QString* into) {
            if (i + 1 >= args.size()) {
                return false;
            }
            *into = args[++i];
            return true;
        };
        bool ok = true;
        if (a == QLatin1String("--keys")) {
            ok = next(&keysPath);
        } else if (a == QLatin1String("--lan")) {
            ok = next(&lanDir);
        } else if (a == QLatin1String("--out")) {
            ok = next(&outDir);
        } else if (a == QLatin1String("--contact-sheet")) {
            ok = next(&sheetPath);
        } else if (a == QLatin1String("--preview")) {
            ok = next(&previewDir);
        } else if (a == QLatin1String("--icon")) {
            ok = next(&iconRoot);
        } else if (a == QLatin1String("--icon-name")) {
            ok = next(&iconName);
        } else {
            return Fail(QStringLiteral("unknown argument %1\nusage: skingen --keys FILE --lan DIR --out DIR "
                                       "[--contact-sheet OUT.png] [--preview DIR]\n       skingen --icon "
                                       "ICON_ROOT --icon-name NAME")
                            .arg(a));
        }
        if (!ok) {
            return Fail(QStringLiteral("%1 needs a value").arg(a));
        }
    }
    // Either icon flag selects icon mode, which needs both flags and ignores the skin flags.
    if (!iconRoot.isEmpty() || !iconName.isEmpty()) {
        if (iconRoot.isEmpty() || iconName.isEmpty()) {
            return Fail(QStringLiteral("usage: skingen --icon ICON_ROOT --icon-name NAME"));
        }
        QString error;
        return zv::skin::WriteAppIcons(iconRoot, iconName, &error) ? 0 : Fail(error);
    }
    if (keysPath.isEmpty() || lanDir.isEmpty() || outDir.isEmpty()) {
        return Fail(
            QStringLiteral("usage: skingen --keys FILE --lan DIR --out DIR [--contact-sheet OUT.png] "
                           "[--preview DIR]"));
    }

    // Problems from loading the checklist and from both languages are gathered here and reported
    // together before any picture is drawn.
    QStringList errors;
    const auto checklist = zv::skin::LoadChecklist(keysPath, &errors);
    QVector<PictureNeed> needs;
    QVector<zv::skin::LanguageFile> languages;
    // Both language files must be readable. The needs of the second file are merged into those of
    // the first, so pictures named in either file are drawn.
    for (const QString name : {"skin_En.ini", "skin_Cs.ini"}) {
        const QString path = QDir(lanDir).filePath(name);
        auto loaded = zv::LoadIniDocument(path.toStdString());
        if (loaded.status != zv::IniReadStatus::Ok) {
            return Fail(QStringLiteral("cannot read %1").arg(path));
        }
        zv::skin::LanguageFile language{name, std::move(loaded.document)};
        const auto more = zv::skin::CollectPictureNeeds(checklist, language.Lookup(), &errors);
        zv::skin::MergeNeeds(needs, more, &errors);
        languages.append(std::move(language));
    }
    if (!errors.isEmpty()) {
        return Fail(errors.join('\n'));
    }

    QVector<QImage> images;
    for (const PictureNeed& need : needs) {
        QImage image = zv::skin::DrawPicture(need);
        // A null image means DrawPicture has no drawing for that need. The origin is included in
        // the message to show where the need came from.
        if (image.isNull()) {
            return Fail(QStringLiteral("no drawing for %1 (%2)").arg(need.path, need.origin));
        }
        // A drawing must have exactly the size the language file asks for, otherwise the run stops
        // before the file is written.
        if (image.size() != need.size) {
            return Fail(QStringLiteral("%1 drawn at the wrong size").arg(need.path));
        }
        QString error;
        if (!SavePicture(image, QDir(outDir).filePath(need.path), &error)) {
            return Fail(QStringLiteral("cannot write %1: %2").arg(need.path, error));
        }
        // images is kept in the same order as needs, because ContactSheet looks up each picture's
        // path by the same index.
        images.append(image);
        // The same drawing with more pixels, for screens of a higher pixel
        // ratio, named as Qt's own loaders look for it: "name@2x.ext".
        if (!zv::skin::HasFinerForm(need)) {
            continue;
        }
        const QImage finer = zv::skin::DrawPicture(need, zv::skin::kFinerScale);
        // The finer form must be exactly kFinerScale times the base size in both dimensions.
        if (finer.size() != need.size * zv::skin::kFinerScale) {
            return Fail(QStringLiteral("%1 drawn at the wrong size at %2x")
                            .arg(need.path)
                            .arg(zv::skin::kFinerScale));
        }
        const QString finerPath = QDir(outDir).filePath(zv::skin::FinerFormPath(need.path));
        if (!SavePicture(finer, finerPath, &error)) {
            return Fail(QStringLiteral("cannot write %1: %2").arg(finerPath, error));
        }
    }

    if (!sheetPath.isEmpty()) {
        QString error;
        if (!SavePicture(ContactSheet(needs, images), sheetPath, &error)) {
            return Fail(QStringLiteral("cannot write %1: %2").arg(sheetPath, error));
        }
    }
    if (!previewDir.isEmpty()) {
        for (const auto& language : languages) {
            QString error;
            // outDir is passed as the program folder, so previews run only after every picture has
            // been written there.
            if (!zv::skin::WritePreviews(language, outDir, previewDir, &error)) {
                return Fail(error);
            }
        }
    }
    return 0;
}
