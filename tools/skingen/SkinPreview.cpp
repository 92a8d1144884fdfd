/*
 * Renders mock screenshots of each skinned window for one language file, so the layout a skin
 * gives can be inspected without running the program. Mock reads entries through the LanguageFile,
 * loads pictures from the program folder and paints them with QPainter; each screen method first
 * builds a canvas and then places buttons, texts, lists, sliders and swatches by section and key.
 * While drawing, Button and Text add texts that do not fit, and Menus adds menus whose pictures
 * are missing, to one shared overflow list. WritePreviews renders every screen, saves each as a
 * PNG, and only then prints the collected overflow messages.
 */
#include "SkinPreview.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "SkinArt.h"

namespace zv::skin {

namespace {

// Twenty-four fill colours, one per colour swatch of the lighting page: entry i goes to LIGHT key
// 21 + i, and index 20 is the one drawn checked.
const QColor kPalette[24] = {
    0x8C0000, 0xC80000, 0xFF0000, 0xFF1E00, 0xFF8700, 0xFFD232, 0xFFFF00, 0x96FF00,
    0x00FF00, 0x148214, 0x8C8C8C, 0x464646, 0x3C2D91, 0x7D3296, 0x9600FF, 0xFF00FF,
    0xFF3296, 0xFFC8FF, 0x0A0096, 0x0014FF, 0x1E8CFF, 0x00FFFF, 0xD2D2D2, 0xFFFFFF,
};

// Draws windows from one language file and one program folder. The language file is held by
// reference, so it must outlive the Mock. Every drawing helper looks up its entry, returns
// silently when the entry is missing or malformed, and otherwise paints into the caller's painter.
class Mock {
  public:
    // The folder is the program folder; every picture path used below is relative to it.
    Mock(const LanguageFile& language, QString programFolder)
        : lan_(language), folder_(std::move(programFolder)) {}

    // A missing or unreadable file gives a null QImage, so the screen is still drawn, only without
    // that picture.
    QImage Picture(const QString& relative) const { return QImage(QDir(folder_).filePath(relative)); }

    // nullopt both when the key is absent and when ParseEntry rejects the value's shape, so
    // callers treat the two cases alike.
    std::optional<PlacedEntry> Entry(const QString& section, const QString& key) const {
        auto v = lan_.Value(section, key);
        return v ? ParseEntry(*v) : std::nullopt;
    }

    // Raw value text, not parsed as an entry; an absent key gives an empty string.
    QString Text(const QString& section, const QString& key) const {
        return lan_.Value(section, key).value_or("");
    }

    // The background file is named by the window's MAINSCREEN value and drawn unscaled at the top
    // left of a canvas of the window's client size. The black fill shows wherever the picture is
    // smaller than the window or could not be loaded.
    QImage Canvas(const QString& windowKey) const {
        QImage bg = Picture(QStringLiteral("skins/") + Text("MAINSCREEN", windowKey));
        QImage out(WindowSize(windowKey), QImage::Format_ARGB32_Premultiplied);
        out.fill(Qt::black);
        QPainter p(&out);
        p.drawImage(0, 0, bg);
        return out;
    }

    // Pixel size rather than point size, so text width in the preview does not depend on the
    // screen's DPI.
    static QFont Font(int pixels, int weight = QFont::Normal) {
        QFont f(QString::fromLatin1(kSkinFont));
        f.setPixelSize(pixels);
        f.setWeight(QFont::Weight(weight));
        return f;
    }

    // Draws the state picture "<name>_<state>.png" at the entry's top left, then the caption
    // centred and elided to one line. A null caption means use the entry's own text; an empty but
    // non-null caption (as passed by the DPI buttons) draws the picture with no text at all.
    void Button(QPainter& p, const QString& section, const QString& key, int fontPx, QColor colour,
                const QString& state = QStringLiteral("normal"), const QString& caption = QString()) const {
        auto e = Entry(section, key);
        if (!e) {
            return;
        }
        QString picture = e->name, icon;
        // Names containing "btnPng" share one button picture set, and the part after the first
        // underscore names an icon; for "btnPng_ok" the picture is btnPng_<state>.png and the icon
        // ok_normal.png. With no underscore, indexOf gives -1 and the icon is the whole name.
        if (e->name.contains(QLatin1String("btnPng"))) {
            icon = e->name.mid(e->name.indexOf('_') + 1);
            picture = QStringLiteral("btnPng");
        }
        p.drawImage(e->rect.topLeft(), Picture(QStringLiteral("skins/%1_%2.png").arg(picture, state)));
        const QString text = caption.isNull() ? e->text : caption;
        if (text.isEmpty()) {
            return;
        }
        QRect textRect = e->rect;
        // The icon sits at the button's left edge and the text is centred only in the space to its
        // right, so a 30-pixel icon on a 120-pixel button leaves 90 pixels for the text.
        if (!icon.isEmpty()) {
            const QImage i = Picture(QStringLiteral("skins/%1_normal.png").arg(icon));
            p.drawImage(e->rect.topLeft(), i);
            textRect.setLeft(e->rect.left() + i.width());
        }
        p.setFont(Font(fontPx));
        p.setPen(colour);
        const QFontMetrics fm(p.font());
        // Eliding changes the string only when it is too wide, so a difference means the caption
        // would be cut in the real window and is recorded.
        const QString shown = fm.elidedText(text, Qt::ElideRight, textRect.width());
        if (shown != text) {
            overflow_.append(QStringLiteral("%1/%2 \"%3\"").arg(section, key, text));
        }
        p.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, shown);
    }

    // As the program draws skin texts: the rectangle's top moves down by half
    // the free height, then the text is drawn word-wrapped.
    void Text(QPainter& p, const QString& section, const QString& key, int fontPx, int align = Qt::AlignLeft,
              const QString& replace = QString(), QColor colour = Qt::white) const {
        // Shares the skin-text drawing rule described above; replace, when not empty, is drawn
        // instead of the entry's text.
        auto e = Entry(section, key);
        if (!e) {
            return;
        }
        const QString text = replace.isEmpty() ? e->text : replace;
        p.setFont(Font(fontPx));
        p.setPen(colour);
        const QFontMetrics fm(p.font());
        // The height is measured at the entry's width with a tall bound so that wrapping, not the
        // rectangle's height, decides how many lines the text takes.
        const QRect needed =
            fm.boundingRect(QRect(0, 0, e->rect.width(), 10000), Qt::TextWordWrap | align, text);
        QRect r = e->rect;
        // For a 40-pixel rectangle and 22 pixels of text the top moves down by 9. Text taller than
        // the rectangle gives a negative shift and moves the top upward.
        r.setTop(r.top() + (r.height() - needed.height()) / 2);
        // Two pixels of extra height are tolerated before the text counts as overflowing; any
        // extra width counts.
        if (needed.height() > e->rect.height() + 2 || needed.width() > e->rect.width()) {
            overflow_.append(QStringLiteral("%1/%2 \"%3\"").arg(section, key, text));
        }
        p.drawText(r, Qt::TextWordWrap | align, text);
    }

    // The entry's text is the picture's file name, taken relative to folder, and the picture is
    // scaled into the entry's rectangle.
    void Image(QPainter& p, const QString& section, const QString& key, const QString& folder) const {
        auto e = Entry(section, key);
        if (e) {
            p.drawImage(e->rect, Picture(folder + e->text));
        }
    }

    void Edit(QPainter& p, const QString& section, const QString& key, const QString& text, QColor back,
              QColor fore = Qt::white, int fontPx = 16) const {
        auto e = Entry(section, key);
        if (!e) {
            return;
        }
        p.fillRect(e->rect, back);
        p.setPen(fore);
        p.setFont(Font(fontPx));
        p.drawText(e->rect.adjusted(4, 0, -4, 0), Qt::AlignCenter, text);
    }

    // Draws only the rows that fit whole: with a 200-pixel-high list and 44-pixel rows, four of
    // the five rows are drawn. Row 1 is shown as the selected row.
    void List(QPainter& p, const QString& section, const QString& key, const QStringList& rows, int rowHeight,
              bool transparent) const {
        auto e = Entry(section, key);
        if (!e) {
            return;
        }
        if (!transparent) {
            p.fillRect(e->rect, QColor(0x1e, 0x1d, 0x1b));
        }
        p.setFont(Font(19));
        for (int i = 0; i < rows.size() && (i + 1) * rowHeight <= e->rect.height(); ++i) {
            const QRect row(e->rect.left(), e->rect.top() + i * rowHeight, e->rect.width(), rowHeight);
            // A transparent list marks the selection with a 2-pixel outline over the background;
            // an opaque list fills the row instead.
            if (i == 1) {
                if (transparent) {
                    p.setPen(QPen(QColor(0xff, 0x67, 0x61), 2));
                    p.drawRect(row.adjusted(1, 1, -2, -2));
                } else {
                    p.fillRect(row, QColor(0xf4, 0x20, 0x18));
                }
            }
            // A one-pixel divider on each row's bottom line, inset 10 pixels on each side.
            p.fillRect(QRect(row.left() + 10, row.bottom(), row.width() - 20, 1), QColor(0x1a, 0x1a, 0x1a));
            p.setPen(Qt::white);
            p.drawText(row.adjusted(transparent ? 12 : 28, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                       rows[i]);
            // Transparent lists carry a row button 359 pixels from the row's left edge and 9 from
            // its top.
            if (transparent) {
                p.drawImage(QPoint(row.left() + 359, row.top() + 9),
                            Picture("skins/list_row_btn_normal.png"));
            }
        }
    }

    // The thumb picture is named after the entry, "<name>_bar_normal.png", and drawn over a
    // 3-pixel track centred on the rectangle's middle.
    void Slider(QPainter& p, const QString& section, const QString& key, double fraction) const {
        auto e = Entry(section, key);
        if (!e) {
            return;
        }
        const QImage thumb = Picture(QStringLiteral("skins/%1_bar_normal.png").arg(e->name));
        p.fillRect(QRect(e->rect.left(), e->rect.top() + e->rect.height() / 2 - 1, e->rect.width(), 3),
                   QColor(77, 77, 77));
        // The thumb travels only the width it leaves free: a 430-pixel slider with a 20-pixel
        // thumb at fraction 0.5 puts the thumb 205 pixels in, and fraction 1 puts its right edge
        // on the slider's right edge.
        const int x = int((e->rect.width() - thumb.width()) * fraction);
        p.drawImage(e->rect.left() + x, e->rect.top(), thumb);
    }

    void Fill(QPainter& p, const QString& section, const QString& key, QColor c, int radius = 0) const {
        auto e = Entry(section, key);
        if (!e) {
            return;
        }
        // Antialiasing is switched on only for the rounded fill and then off again, so later fills
        // and lines stay pixel-sharp.
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRoundedRect(e->rect, radius, radius);
        p.setRenderHint(QPainter::Antialiasing, false);
    }

    // Centred in the entry's rectangle with no wrapping and no overflow check.
    void CentredText(QPainter& p, const QString& section, const QString& key, const QString& text, QColor c,
                     int px = 19) const {
        auto e = Entry(section, key);
        if (!e) {
            return;
        }
        p.setFont(Font(px));
        p.setPen(c);
        p.drawText(e->rect, Qt::AlignCenter, text);
    }

    // The swatch picture works as a grey mask tinted with c. The first byte of each premultiplied
    // pixel (blue on little-endian hosts) is taken as intensity i, and the pixel becomes c scaled
    // by i with alpha i. For i = 128 and a colour of (255, 128, 0), red is 128, green 64 and blue
    // 0. No channel can exceed the alpha, so the image stays valid premultiplied data.
    void Swatch(QPainter& p, const QString& section, const QString& key, QColor c, bool checked) const {
        auto e = Entry(section, key);
        if (!e) {
            return;
        }
        QImage shape = Picture(QStringLiteral("skins/%1_%2.png").arg(e->name, checked ? "down" : "normal"))
                           .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < shape.height(); ++y) {
            auto* line = reinterpret_cast<uchar*>(shape.scanLine(y));
            for (int x = 0; x < shape.width(); ++x) {
                uchar* px = line + 4 * x;
                const int i = px[0];
                px[0] = uchar(i * c.blue() / 255);
                px[1] = uchar(i * c.green() / 255);
                px[2] = uchar(i * c.red() / 255);
                px[3] = uchar(i);
            }
        }
        p.drawImage(e->rect.topLeft(), shape);
    }

    // The composed main-window look: window background, picture area with the
    // default picture, the frames and the dimming, then the logo.
    QImage MainCanvas() const {
        // The default picture is scaled into the fixed picture area at x 313, and the same area is
        // then dimmed by a black fill of alpha 30. The logo comes after the dimming, so it is not
        // darkened.
        QImage out = Canvas("Main");
        QPainter p(&out);
        p.drawImage(QRect(313, 0, 856, 700), Picture("skins/DefaultPic/BGDef.jpg"));
        Image(p, "MAIN_PIC", "FRRAME", "skins/DefaultPic/");
        Image(p, "MAIN_PIC", "FRRAME2", "skins/DefaultPic/");
        p.fillRect(QRect(313, 0, 856, 700), QColor(0, 0, 0, 30));
        Image(p, "MAIN_PIC", "LOGO", "skins/DefaultPic/");
        return out;
    }

    // Controls common to all three main pages. page is 0, 1 or 2 and picks which of buttons 7 to 9
    // is down, in white.
    void MainControls(QPainter& p, int page) const {
        const QColor light(208, 208, 208);
        for (int k : {1, 2, 3, 4, 5, 6, 10, 11, 31, 32, 33, 34, 35, 41, 42}) {
            // Button 10 is always shown pressed.
            Button(p, "MAIN", QString::number(k), 21, light, k == 10 ? "down" : "normal");
        }
        for (int k = 7; k <= 9; ++k) {
            Button(p, "MAIN", QString::number(k), 21, k - 7 == page ? Qt::white : light,
                   k - 7 == page ? "down" : "normal");
        }
        // Six profile slots: the profile pictures are drawn inset 4 pixels in entries 12 to 17,
        // the first slot is backed by a highlight fill, and buttons 51 to 56 are labelled, with
        // the first one down.
        for (int i = 0; i < 6; ++i) {
            auto e = Entry("MAIN", QString::number(12 + i));
            if (e) {
                QImage pic = Picture(QStringLiteral("skins/DefaultPic/Profile %1.jpg").arg(i + 1));
                if (i == 0) {
                    p.fillRect(e->rect, QColor(3, 79, 154));
                }
                p.drawImage(e->rect.adjusted(4, 4, -4, -4), pic);
            }
            Button(p, "MAIN", QString::number(51 + i), 21, i == 0 ? Qt::white : light,
                   i == 0 ? "down" : "normal");
        }
    }

    // Page 0 shows the button assignments, page 1 sensitivity, and any other value the lighting
    // page. The shared controls are drawn last, over the page content.
    QImage MainPage(int page) const {
        QImage out = MainCanvas();
        QPainter p(&out);
        const QColor light(208, 208, 208);
        if (page == 0) {
            Image(p, "MOUSE_PIC", "Mouse", "skins/DefaultPic/");
            Text(p, "MOUSE_TEXT", "1", 21);
            Button(p, "Mouse", "51", 21, light, "down");
            Button(p, "Mouse", "52", 21, light);
            for (int n = 1; n <= 7; ++n) {
                // The MOUSE F1 to F7 and F21 to F27 values are themselves the key names of the
                // buttons, so the button to draw is looked up through them. The F1 to F7 captions
                // come from FUNC_STRING under the listed codes, and the third button is shown
                // hovered.
                const QString fn = Text("MOUSE", QStringLiteral("F%1").arg(n));
                Button(p, "MOUSE", fn, 21, light, n == 3 ? "over" : "normal",
                       Text("FUNC_STRING", QStringLiteral("%1").arg(QStringList{"A0", "A1", "A2", "D0", "A4",
                                                                                "A3", "D1"}[n - 1])));
                Button(p, "MOUSE", Text("MOUSE", QStringLiteral("F%1").arg(20 + n)), 21, light);
                Button(p, "MOUSE", QString::number(30 + n), 19, QColor(0xaa, 0xaa, 0xaa));
            }
            List(p, "MAIN", "24",
                 {"Macro 1", "Macro 2 - long name that runs on", "Reload", "Jump & crouch", "Build 5"}, 44,
                 true);
        } else if (page == 1) {
            p.fillRect(QRect(541, 253, 430, 3), QColor(77, 77, 77));
            for (int k : {1, 2, 3, 5, 7, 8, 4, 6}) {
                Text(p, "SENSITIVITY_TEXT", QString::number(k), 19);
            }
            // A zero DPI value is shown as "X". Each level gets a hue 50 degrees further on, and
            // level 2 is the one shown selected.
            const int dpi[7] = {600, 1200, 2000, 3000, 0, 5000, 7000};
            for (int i = 0; i < 7; ++i) {
                const QString t = dpi[i] ? QString::number(dpi[i]) : QStringLiteral("X");
                Fill(p, "SENSITIVITY", QString::number(21 + i), QColor::fromHsv(i * 50, 220, 255), 2);
                CentredText(p, "SENSITIVITY", QString::number(41 + i), t, Qt::white);
                CentredText(p, "SENSITIVITY", QString::number(11 + i), t,
                            i == 2 ? Qt::white : QColor(54, 54, 54));
                // The empty caption draws the button picture only, leaving the value drawn just
                // above as its visible label.
                Button(p, "SENSITIVITY", QString::number(11 + i), 21, light, "normal", "");
            }
            // Fractions place each thumb at a set step, for example 2 of 6.
            Slider(p, "SENSITIVITY", "1", 2 / 6.0);
            Slider(p, "SENSITIVITY", "2", 5 / 9.0);
            Slider(p, "SENSITIVITY", "3", 2 / 9.0);
            Slider(p, "SENSITIVITY", "4", 7 / 9.0);
            Slider(p, "SENSITIVITY", "5", 1.0);
            const char* rates[4] = {"125Hz", "250Hz", "500Hz", "1000Hz"};
            for (int k = 0; k < 4; ++k) {
                CentredText(p, "SENSITIVITY", QString::number(50 + k), rates[k],
                            k == 3 ? Qt::white : QColor(54, 54, 54));
            }
            Button(p, "SENSITIVITY", "61", 21, light);
            Button(p, "SENSITIVITY", "64", 21, light);
        } else {
            Image(p, "LIGHT_PIC", "Light", "skins/DefaultPic/");
            Image(p, "LIGHT_PIC", "1", "skins/DefaultPic/");
            for (int k : {3, 4, 6, 8}) {
                Text(p, "LIGHT_TEXT", QString::number(k), 19);
            }
            Text(p, "LIGHT_TEXT", "7", 19);
            // Four lift-off choices, with the third (k == 2) shown selected.
            const char* lift[4] = {"OFF", "0.5mm", "1.0mm", "1.5mm"};
            for (int k = 0; k < 4; ++k) {
                CentredText(p, "LIGHT", QString::number(59 + k), lift[k],
                            k == 2 ? Qt::white : QColor(54, 54, 54));
            }
            Text(p, "LIGHT_TEXT", "2", 21);
            Text(p, "LIGHT_TEXT", "1", 21);
            Slider(p, "LIGHT", "1", 0.6);
            Slider(p, "LIGHT", "2", 0.25);
            Slider(p, "LIGHT", "12", 2 / 3.0);
            Button(p, "LIGHT", "6", 21, light, "normal", Text("FUNC_STRING", "41"));
            Button(p, "LIGHT", "7", 21, light);
            Button(p, "LIGHT", "9", 21, light);
            Button(p, "LIGHT", "10", 21, light);
            // Twenty-four swatches from LIGHT 21 to 44, the colour at index 20 shown checked.
            for (int i = 0; i < 24; ++i) {
                Swatch(p, "LIGHT", QString::number(21 + i), kPalette[i], i == 20);
            }
            Fill(p, "LIGHT", "11", QColor(0x1e, 0x8c, 0xff), 4);
            Edit(p, "LIGHT", "3", "30", QColor(41, 41, 41));
            Edit(p, "LIGHT", "4", "140", QColor(41, 41, 41));
            Edit(p, "LIGHT", "5", "255", QColor(41, 41, 41));
            for (int k = 0; k < 7; ++k) {
                Fill(p, "LIGHT", QString::number(51 + k), QColor::fromHsv(k * 50, 230, 255), 3);
            }
        }
        MainControls(p, page);
        return out;
    }

    // The macro editor is drawn over the main-window look, with buttons 8 and 12 shown down.
    QImage MacroEditor() const {
        QImage out = MainCanvas();
        QPainter p(&out);
        for (int k = 1; k <= 12; ++k) {
            Text(p, "MACRO_EDIT_TEXT", QString::number(k), k == 1 || k == 12 ? 21 : 19);
        }
        for (int k = 1; k <= 14; ++k) {
            const bool checked = k == 8 || k == 12;
            Button(p, "MACRO_EDIT_POS", QString::number(k), 19, Qt::white, checked ? "down" : "normal");
        }
        Edit(p, "MACRO_EDIT_POS", "15", "Macro 1", QColor(4, 8, 13));
        Edit(p, "MACRO_EDIT_POS", "16", "50", QColor(4, 8, 13));
        Edit(p, "MACRO_EDIT_POS", "17", "3", QColor(4, 8, 13));
        // Delay rows are labelled from the list entry's own text followed by a number and the text
        // of MACRO_EDIT_TEXT key 6, both taken from the language file, so the preview shows how
        // those texts combine.
        const QString delay = Entry("MACRO_EDIT_POS", "18")->text;
        const QString ms = Text("MACRO_EDIT_TEXT", "6");
        (void)ms;
        auto msText = Entry("MACRO_EDIT_TEXT", "6");
        const QString suffix = msText ? msText->text : QString();
        List(p, "MACRO_EDIT_POS", "18",
             {"L Ctrl", delay + "50 " + suffix, "C", delay + "30 " + suffix, "C", delay + "50 " + suffix,
              "L Ctrl"},
             34, false);
        return out;
    }

    // shots is the number of recoil columns; the columns are spread over 390 pixels, so 8 shots
    // step 48 pixels apart and 3 shots step 130 apart.
    QImage RecoilEditor(int shots) const {
        QImage out = MainCanvas();
        QPainter p(&out);
        Image(p, "PRESSUREGUN_EDIT_PIC", "1", "skins/");
        const int step = 390 / shots;
        auto column = Entry("PRESSUREGUN_EDIT_PIC", "2");
        // One copy of the column picture per shot, shifted right by the step; with no entry for
        // key 2, none are drawn.
        for (int c = 0; c < shots && column; ++c) {
            p.drawImage(column->rect.translated(c * step, 0), Picture("skins/" + column->text));
        }
        for (int k = 1; k <= 6; ++k) {
            Text(p, "PRESSUREGUN_EDIT_TEXT", QString::number(k), k == 1 ? 21 : 19);
        }
        Image(p, "PRESSUREGUN_EDIT_PIC", "3", "skins/DefaultPic/");
        for (int k : {2, 3}) {
            Button(p, "PRESSUREGUN_EDIT_POS", QString::number(k), 21, Qt::white);
        }
        Button(p, "PRESSUREGUN_EDIT_POS", "4", 21, Qt::white, "normal", QString::number(shots));
        Edit(p, "PRESSUREGUN_EDIT_POS", "11", "VECTOR", Qt::black, Qt::white, 19);
        // Each column's buttons and edits are drawn at their entry positions under a translation
        // of c steps. save and restore keep the translation from leaking into the next column or
        // later drawing, and the render hints are put back as well.
        for (int c = 0; c < shots; ++c) {
            QPainter::RenderHints hints = p.renderHints();
            p.save();
            p.translate(c * step, 0);
            for (int k = 5; k <= 10; ++k) {
                Button(p, "PRESSUREGUN_EDIT_POS", QString::number(k), 19, Qt::white);
            }
            Edit(p, "PRESSUREGUN_EDIT_POS", "12", "40", Qt::white, Qt::black);
            // Sample values that change per column, so neighbouring columns are told apart in the
            // preview.
            Edit(p, "PRESSUREGUN_EDIT_POS", "13", QString::number(-27 + c), Qt::white, Qt::black);
            Edit(p, "PRESSUREGUN_EDIT_POS", "14", QString::number(c % 3 - 1), Qt::white, Qt::black);
            p.restore();
            p.setRenderHints(hints);
        }
        return out;
    }

    // The colour dialog, drawn on the Main2 window, with a right-aligned sample prefix for text 2.
    QImage Colour() const {
        QImage out = Canvas("Main2");
        QPainter p(&out);
        Image(p, "COLOR_POS_PIC", "1", "skins/DefaultPic/");
        Text(p, "COLOR_POS_TEXT", "1", 19);
        Text(p, "COLOR_POS_TEXT", "2", 19, Qt::AlignRight, "1200 DPI: ");
        Fill(p, "COLOR_POS", "4", QColor(0xff, 0x8c, 0x1e));
        for (int k = 1; k <= 3; ++k) {
            Button(p, "COLOR_POS", QString::number(k), 21, Qt::white);
        }
        return out;
    }

    // code picks the WARN_TEXT message shown. Code 19 shows buttons 3 and 4 in place of button 2;
    // every other code shows button 2.
    QImage Warning(int code) const {
        QImage out = Canvas("Main2");
        QPainter p(&out);
        Image(p, "WARN_PIC", "1", "skins/DefaultPic/");
        Text(p, "WARN_POS", "12", 19, Qt::AlignHCenter, Text("WARN_TEXT", QString::number(code)));
        Button(p, "WARN_POS", "1", 21, Qt::white);
        if (code == 19) {
            Button(p, "WARN_POS", "3", 21, Qt::white);
            Button(p, "WARN_POS", "4", 21, Qt::white);
        } else {
            Button(p, "WARN_POS", "2", 21, Qt::white);
        }
        return out;
    }

    // Preferences on the Main4 window, with the fourth text right-aligned.
    QImage Preferences() const {
        QImage out = Canvas("Main4");
        QPainter p(&out);
        for (int k = 1; k <= 3; ++k) {
            Text(p, "OPTION_POS_TEXT", QString::number(k), 19);
        }
        Text(p, "OPTION_POS_TEXT", "4", 19, Qt::AlignRight);
        for (int k = 1; k <= 3; ++k) {
            Button(p, "OPTION_POS", QString::number(k), 21, Qt::white);
        }
        return out;
    }

    // The macro selection window (Main3); its controls come from both the MACRO_SEL_POS and
    // SEL_MACRO_POS sections, and the button 4 caption is FUNC_STRING key 61.
    QImage MacroSelect() const {
        QImage out = Canvas("Main3");
        QPainter p(&out);
        Text(p, "MACRO_SEL_POS", "11", 21);
        for (int k = 1; k <= 3; ++k) {
            Button(p, "MACRO_SEL_POS", QString::number(k), 21, Qt::white);
        }
        Button(p, "SEL_MACRO_POS", "4", 21, Qt::white, "normal", Text("FUNC_STRING", "61"));
        Edit(p, "SEL_MACRO_POS", "5", "3", QColor(0x11, 0x11, 0x11));
        List(p, "MACRO_SEL_POS", "6", {"Macro 1", "Reload", "Jump & crouch"}, 40, false);
        return out;
    }

    // As in the recoil editor, but the columns share 380 pixels, so 8 shots step 47 pixels apart,
    // and every column shows the same sample values.
    QImage RecoilSelect(int shots) const {
        QImage out = Canvas("Main5");
        QPainter p(&out);
        Image(p, "Pressuregun_Sel_Pos", "0", "skins/DefaultPic/");
        for (int k = 13; k <= 17; ++k) {
            Text(p, "Pressuregun_Sel_Pos", QString::number(k), 19);
        }
        for (int k : {1, 2, 3, 4}) {
            Button(p, "Pressuregun_Sel_Pos", QString::number(k), 21, Qt::white);
        }
        Button(p, "Pressuregun_Sel_Pos", "39", 21, Qt::white, "normal", QString::number(shots));
        Edit(p, "Pressuregun_Sel_Pos", "5", "1", QColor(0x11, 0x11, 0x11));
        List(p, "Pressuregun_Sel_Pos", "6",
             {"VECTOR", "UZI", "TOMPSON", "UNP9", "AKR", "M16", "SCAR-L", "M4"}, 20, false);
        const int step = 380 / shots;
        for (int c = 0; c < shots; ++c) {
            p.save();
            p.translate(c * step, 0);
            for (int k = 30; k <= 35; ++k) {
                Button(p, "Pressuregun_Sel_Pos", QString::number(k), 19, Qt::white);
            }
            Edit(p, "Pressuregun_Sel_Pos", "36", "40", Qt::white, Qt::black);
            Edit(p, "Pressuregun_Sel_Pos", "37", "-27", Qt::white, Qt::black);
            Edit(p, "Pressuregun_Sel_Pos", "38", "0", Qt::white, Qt::black);
            p.restore();
        }
        return out;
    }

    // The pop-up menus as the program lays them out: rows cut from the row
    // pictures at the menu's row pitch, the hovered row from the over picture.
    QImage Menus() const {
        // A fixed sheet on a dark fill. Each menu is placed at its own point given in the table
        // below.
        QImage out(980, 520, QImage::Format_ARGB32_Premultiplied);
        out.fill(QColor(0x20, 0x22, 0x28));
        QPainter p(&out);
        struct Menu {
            QString name;
            QVector<int> codes;
            int rowHeight;
            int marginY;
            QPoint at;
        };
        QVector<int> functions;
        // The function menu lists codes 160 to 178 in order, nineteen rows.
        for (int c = 160; c <= 178; ++c) {
            functions << c;
        }
        const QVector<Menu> menus = {
            {"function_drop down menu", functions, 24, 0, {10, 10}},
            {"Light_menu", {64, 65, 66, 67, 68, 69, 70}, 33, 0, {250, 10}},
            {"loop_menu", {96, 97, 98, 99}, 33, 0, {250, 260}},
            {"Profile_Edit_menu", {112, 113, 114}, 28, 5, {490, 10}},
            {"DPI_menu", {}, 24, 0, {650, 10}},
            {"PressureGun_menu", {}, 24, 0, {780, 10}},
            {"Light_menu", {128, 129}, 33, 0, {490, 260}},
        };
        p.setFont(Font(18));
        for (const Menu& m : menus) {
            const QImage normal = Picture(QStringLiteral("skins/Menu/%1_normal.jpg").arg(m.name));
            const QImage over = Picture(QStringLiteral("skins/Menu/%1_over.jpg").arg(m.name));
            QStringList items;
            for (int code : m.codes) {
                // Codes are looked up as upper-case hexadecimal keys, so code 160 reads
                // FUNC_STRING key "A0".
                items << Text("FUNC_STRING", QString::number(code, 16).toUpper());
            }
            // These two menus have no codes and take fixed sample rows instead.
            if (m.name == "DPI_menu") {
                items = {"X", "600", "1200", "2000", "3000", "4000", "5000", "7000"};
            } else if (m.name == "PressureGun_menu") {
                for (int i = 1; i <= 8; ++i) {
                    items << QStringLiteral(" %1").arg(i);
                }
            }
            // A menu whose normal or over picture failed to load is recorded with the overflow
            // messages and skipped.
            if (normal.isNull() || over.isNull()) {
                overflow_.append(QStringLiteral("(menu pictures of %1 missing)").arg(m.name));
                continue;
            }
            // The background is tiled downward with the normal picture until the menu's full
            // height is covered, and the last tile is cut to fit. Seven rows of 33 pixels with no
            // margin need 231 pixels.
            const int height = items.size() * m.rowHeight + 2 * m.marginY;
            for (int y = 0; y < height; y += normal.height()) {
                p.drawImage(m.at + QPoint(0, y), normal,
                            QRect(0, 0, normal.width(), std::min(normal.height(), height - y)));
            }
            for (int i = 0; i < items.size(); ++i) {
                const QRect row(m.at.x(), m.at.y() + m.marginY + i * m.rowHeight, normal.width(),
                                m.rowHeight);
                // Each row copies the top row-height strip of a picture, the normal one or, for
                // row 2 (the hovered row), the over one.
                p.drawImage(row.topLeft(), i == 2 ? over : normal, QRect(0, 0, row.width(), row.height()));
                p.setPen(i == 2 ? Qt::white : QColor(208, 208, 208));
                // The name is tested first, so codes[i] is read only for the function menu, where
                // codes and items have the same count. There codes 168 to 170 get a narrower text
                // area, offset 5 pixels from the left and 28 from the right.
                const bool category =
                    m.name.startsWith("function") && (m.codes[i] >= 168 && m.codes[i] <= 170);
                p.drawText(row.adjusted(category ? 5 : 0, 0, category ? -28 : 0, 0), Qt::AlignCenter,
                           items[i]);
            }
        }
        // the slider tip over a thumb
        const QImage thumb = Picture("skins/slider_bar_normal.png");
        // The thumb and its tip are drawn at a fixed spot on the sheet. The tip's top left sits 9
        // pixels left of and 36 above the thumb's top left.
        p.drawImage(QPoint(700, 400), thumb);
        QImage tip = Picture("skins/tip.bmp").convertToFormat(QImage::Format_RGB32);
        const QPoint tipAt(700 - 9, 400 - 36);
        for (int y = 0; y < tip.height(); ++y) {
            for (int x = 0; x < tip.width(); ++x) {
                // Every pixel of the tip picture that is not pure white is written straight into
                // the sheet in one fixed colour; white pixels leave the sheet as it was.
                if (QColor(tip.pixel(x, y)) != Qt::white) {
                    out.setPixel(tipAt + QPoint(x, y), QColor(255, 103, 97).rgb());
                }
            }
        }
        p.setFont(Font(19, QFont::Bold));
        p.setPen(Qt::white);
        // The value inside the tip is drawn 5 pixels below its top and centred across it.
        p.drawText(QRect(tipAt + QPoint(0, 5), tip.size() - QSize(0, 5)), Qt::AlignHCenter | Qt::AlignTop,
                   "7");
        for (int i = 0; i < 3; ++i) {
            p.drawImage(QPoint(780 + i * 24, 400),
                        Picture(QStringList{"skins/icon_press.png", "skins/icon_release.png",
                                            "skins/icon_delay.png"}[i]));
        }
        p.drawImage(QPoint(880, 396), Picture("skins/cursor_pick.png"));
        return out;
    }

    // Messages from every screen drawn so far, in drawing order.
    const QStringList& Overflow() const { return overflow_; }

  private:
    // Held by reference and not owned.
    const LanguageFile& lan_;
    QString folder_;
    // Mutable so the const drawing methods can record what does not fit.
    mutable QStringList overflow_;
};

}  // namespace

// Returns false, with a message in error, at the first picture that cannot be saved; error must
// then be non-null. Every screen is rendered before anything is written, so all overflow is known,
// but the overflow messages are printed only when every save succeeded.
bool WritePreviews(const LanguageFile& language, const QString& programFolder, const QString& outDir,
                   QString* error) {
    Mock mock(language, programFolder);
    // The part of the file name before the first dot, minus everything up to and including the
    // first underscore: "skin_de.ini" gives "de". A name with no underscore gives an empty prefix.
    const QString prefix = language.name.section('.', 0, 0).section('_', 1);
    const QList<QPair<QString, QImage>> shots = {
        {"main_buttons", mock.MainPage(0)},
        {"main_sensitivity", mock.MainPage(1)},
        {"main_lighting", mock.MainPage(2)},
        {"macro_editor", mock.MacroEditor()},
        {"recoil_editor", mock.RecoilEditor(8)},
        {"recoil_editor_3", mock.RecoilEditor(3)},
        {"colour", mock.Colour()},
        {"warning_17", mock.Warning(17)},
        {"warning_19", mock.Warning(19)},
        {"preferences", mock.Preferences()},
        {"macro_select", mock.MacroSelect()},
        {"recoil_select", mock.RecoilSelect(8)},
        {"menus", mock.Menus()},
    };
    // The folder may already exist. A folder that cannot be made shows up as a failed save below.
    QDir().mkpath(outDir);
    for (const auto& shot : shots) {
        const QString path = QDir(outDir).filePath(QStringLiteral("%1_%2.png").arg(prefix, shot.first));
        if (!shot.second.save(path)) {
            *error = QStringLiteral("cannot write %1").arg(path);
            return false;
        }
    }
    // Written to standard error, one line per message and tagged with the language file, so a run
    // reports every text that does not fit and still succeeds.
    for (const QString& o : mock.Overflow()) {
        std::fprintf(stderr, "skingen: %s: text does not fit: %s\n", qPrintable(language.name),
                     qPrintable(o));
    }
    return true;
}

}  // namespace zv::skin
