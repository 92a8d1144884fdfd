// helpgen: typesets the user guide from Markdown into a PDF.
//
//   helpgen SOURCE.md OUT.pdf [--png PREFIX]
//
// --png also writes each page as PREFIX-N.png at screen resolution, to check
// the typesetting by eye.
//
// Headings take the skin's accent colour; the body uses the skin's font. The
// PDF is written to a temporary file first, so a failed run leaves no half file.

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <cstdio>

namespace {

// Prints the message to stderr and returns 1, so main can return the call directly as its exit
// status.
int Fail(const QString& message) {
    std::fprintf(stderr, "helpgen: %s\n", qPrintable(message));
    return 1;
}

// Every block is visited. Heading level 0 marks body text, which keeps the default font. Level 1
// gets the accent colour at 22 pt with no top margin. Level 2 gets 15 pt, and deeper levels get 12
// pt; those levels get a 14 pt top margin. All heading levels are bold with a 6 pt bottom margin.
void StyleHeadings(QTextDocument& doc) {
    const QColor accent(0xc4, 0x2a, 0x22);
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level == 0) {
            continue;
        }
        QTextCursor cursor(block);
        cursor.select(QTextCursor::BlockUnderCursor);
        QTextCharFormat chars;
        chars.setForeground(level == 1 ? accent : QColor(0x20, 0x24, 0x2c));
        chars.setFontWeight(QFont::Bold);
        chars.setFontPointSize(level == 1 ? 22 : (level == 2 ? 15 : 12));
        cursor.mergeCharFormat(chars);
        // The block's own format is copied, so its heading level and other properties survive and
        // only the two margins change.
        QTextBlockFormat format = block.blockFormat();
        format.setTopMargin(level == 1 ? 0 : 14);
        format.setBottomMargin(6);
        cursor.setBlockFormat(format);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Falls back to the offscreen platform so no display is needed; a platform already set in the
    // environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Accepts exactly two paths, or two paths followed by --png and a prefix. For example,
    // "helpgen a.md b.pdf --png" has four arguments and is refused.
    if (args.size() != 3 && !(args.size() == 5 && args[3] == QLatin1String("--png"))) {
        return Fail(QStringLiteral("usage: helpgen SOURCE.md OUT.pdf [--png PREFIX]"));
    }
    QFile source(args[1]);
    if (!source.open(QIODevice::ReadOnly)) {
        return Fail(QStringLiteral("cannot read %1").arg(args[1]));
    }
    const QString markdown = QString::fromUtf8(source.readAll());

    QTextDocument doc;
    // The default font is set before the Markdown is parsed and the headings are styled, so the
    // heading sizes override it.
    QFont body(QStringLiteral("DejaVu Sans"));
    body.setPointSizeF(10.5);
    doc.setDefaultFont(body);
    doc.setMarkdown(markdown);
    StyleHeadings(doc);

    // QSaveFile replaces the target only on commit(); every early return before that leaves any
    // existing file untouched.
    QSaveFile out(args[2]);
    if (!out.open(QIODevice::WriteOnly)) {
        return Fail(QStringLiteral("cannot write %1").arg(args[2]));
    }
    {
        // The writer is confined to this block so it no longer uses out by the time out is
        // committed.
        QPdfWriter writer(&out);
        writer.setTitle(QStringLiteral("ZurideVizav - User guide"));
        writer.setCreator(QStringLiteral("ZurideVizav"));
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(18, 16, 18, 16), QPageLayout::Millimeter);
        writer.setResolution(300);
        doc.print(&writer);
    }
    if (!out.commit()) {
        return Fail(QStringLiteral("cannot write %1").arg(args[2]));
    }
    if (args.size() == 5) {
        // A4 at 96 dots per inch, with the PDF's margins.
        const QSizeF page(794, 1123);
        // 18 mm at 96 dpi is about 68 px, used on all four sides. The text area is therefore about
        // 658 by 987 px.
        const qreal margin = 18 / 25.4 * 96;
        // A separate document is laid out to the screen page size, independent of the layout used
        // for the PDF.
        QTextDocument copy;
        copy.setDefaultFont(body);
        copy.setMarkdown(markdown);
        StyleHeadings(copy);
        copy.setPageSize(QSizeF(page.width() - 2 * margin, page.height() - 2 * margin));
        for (int n = 0; n < copy.pageCount(); ++n) {
            QImage image(page.toSize(), QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            // Shifts page n's slice of the document to the top margin. For n = 1, content at y ≈
            // 987 to 1974 is drawn starting at y ≈ 68.
            p.translate(margin, margin - n * copy.pageSize().height());
            copy.drawContents(&p, QRectF(0, n * copy.pageSize().height(), copy.pageSize().width(),
                                         copy.pageSize().height()));
            p.end();
            // Pages are numbered from 1, giving PREFIX-1.png, PREFIX-2.png, and so on.
            image.save(QStringLiteral("%1-%2.png").arg(args[4]).arg(n + 1));
        }
    }
    return 0;
}
