/*
 * Writes a complete skin into a folder: two language files holding the same embedded kSkinIni
 * text, plus the pictures for that skin, all drawn with QPainter. WriteSampleSkin is the only
 * entry point. It builds each picture from small helpers and hands it to Save: Canvas gives a
 * blank ARGB image, Panel a rounded gradient rectangle, and Icon, SwatchShape and MenuPicture draw
 * glyphs, swatches and menu strips. Each write's result is folded into one flag with &=, so a
 * failed file does not stop the rest, and the caller gets false if any write failed. Outline masks
 * are white images with the shape painted black.
 */
#include "SampleSkin.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace zv {

namespace {

namespace fs = std::filesystem;

// mkpath first creates any missing folders of the parent, so callers can save straight into
// DefaultPic or Menu; its own result is not checked, and a missing folder shows up as save
// returning false. The quality value is handed to the encoder for every format.
bool Save(const QImage& image, const fs::path& path, const char* format, int quality = 95) {
    QDir().mkpath(QString::fromStdString(path.parent_path().string()));
    return image.save(QString::fromStdString(path.string()), format, quality);
}

// ARGB32 filled transparent by default, so whatever is drawn later has a clear surround; callers
// pass a colour for opaque backgrounds, or white for masks.
QImage Canvas(int w, int h, QColor fill = Qt::transparent) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(fill);
    return image;
}

// The rectangle is inset by 0.75 so the 1.5-pixel pen, centred on the path, stays inside the
// image: for w = 120 the path runs from 0.75 to 119.25 and the stroke covers 0 to 120. The
// gradient is vertical, top colour at y = 0 and bottom colour at y = h. A radius of 0 gives square
// corners.
QImage Panel(int w, int h, QColor top, QColor bottom, QColor border, int radius) {
    QImage image = Canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setBrush(g);
    p.setPen(QPen(border, 1.5));
    p.drawRoundedRect(QRectF(0.75, 0.75, w - 1.5, h - 1.5), radius, radius);
    return image;
}

// The three colours of one button state; button sets use four of them, in the order normal, over,
// down, disable.
struct Look {
    QColor top, bottom, border;
};

// Writes one picture per state, named name plus suffix (for example btnBlue_over.png) directly in
// skins, all with the same size and corner radius.
bool ButtonSet(const fs::path& skins, const char* name, int w, int h, int radius, const Look (&looks)[4]) {
    static const char* suffix[4] = {"_normal.png", "_over.png", "_down.png", "_disable.png"};
    bool ok = true;
    for (int i = 0; i < 4; ++i) {
        ok &= Save(Panel(w, h, looks[i].top, looks[i].bottom, looks[i].border, radius),
                   skins / (std::string(name) + suffix[i]), "PNG");
    }
    return ok;
}

// A 22×22 line glyph with round caps and joins; kind 0 draws the import arrow and tray, and any
// other kind draws the cross.
QImage Icon(QColor colour, int kind) {
    QImage image = Canvas(22, 22);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (kind == 0) {  // import: arrow into a tray
        p.drawLine(QPointF(11, 3), QPointF(11, 13));
        p.drawPolyline(QPolygonF({QPointF(6.5, 9), QPointF(11, 13.5), QPointF(15.5, 9)}));
        p.drawPolyline(QPolygonF({QPointF(3, 13), QPointF(3, 19), QPointF(19, 19), QPointF(19, 13)}));
    } else {  // close cross
        p.drawLine(QPointF(6, 6), QPointF(16, 16));
        p.drawLine(QPointF(16, 6), QPointF(6, 16));
    }
    return image;
}

// Grey-scale swatch shapes: white with varying alpha, so after
// pre-multiplication the blue byte (the brightness) equals the opacity.
QImage SwatchShape(int w, int h, bool ring) {
    // A ring shape insets the fill by 5 instead of 3, leaving room for the 2-pixel outline drawn 1
    // pixel from the edge. At 28 pixels wide the fill is 18×18 with a ring and 22×22 without.
    QImage image = Canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient g(QPointF(w * 0.35, h * 0.3), w * 0.8);
    g.setColorAt(0, QColor(255, 255, 255, 255));
    g.setColorAt(1, QColor(255, 255, 255, 170));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    const int inset = ring ? 5 : 3;
    p.drawRoundedRect(QRectF(inset, inset, w - 2 * inset, h - 2 * inset), 4, 4);
    if (ring) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(255, 255, 255, 255), 2));
        p.drawRoundedRect(QRectF(1, 1, w - 2, h - 2), 6, 6);
    }
    return image;
}

// Only whole rows are drawn (y + rowHeight ≤ h), so any leftover strip keeps the background. For
// example, h = 94 and rowHeight = 28 give three rows and a 10-pixel strip. Normal rows get a flat
// fill and a separator on their last pixel row, inset 6 pixels each side; over rows get a
// gradient. A 1-pixel frame goes round the whole picture last.
QImage MenuPicture(int w, int h, int rowHeight, bool over) {
    QImage image = Canvas(w, h, QColor(24, 26, 30));
    QPainter p(&image);
    for (int y = 0; y + rowHeight <= h; y += rowHeight) {
        if (over) {
            QLinearGradient g(0, y, 0, y + rowHeight);
            g.setColorAt(0, QColor(255, 128, 120));
            g.setColorAt(1, QColor(230, 80, 74));
            p.fillRect(QRect(0, y, w, rowHeight), g);
        } else {
            p.fillRect(QRect(0, y, w, rowHeight), QColor(28, 31, 36));
            p.setPen(QColor(44, 48, 54));
            p.drawLine(6, y + rowHeight - 1, w - 7, y + rowHeight - 1);
        }
    }
    p.setPen(QColor(70, 74, 80));
    p.drawRect(0, 0, w - 1, h - 1);
    return image;
}

// The language file text with CRLF line ends, bracketed sections and key=value entries; the
// pictures below use the file names given here. In entry 17 the escaped \\r\\n puts a literal
// backslash-r-backslash-n into the file, not a line break.
const char kSkinIni[] =
    "[GLOBAL]\r\n"
    "FONT=DejaVu Sans\r\n"
    "[MAINSCREEN]\r\n"
    "Main=bg.jpg\r\n"
    "Main2=warn_bg.jpg\r\n"
    "[MAINMASK]\r\n"
    "Mask=mask.bmp\r\n"
    "[MAIN]\r\n"
    "3=btnClose,866,10,24,24,,FALSE\r\n"
    "4=btnBlue,620,566,120,36,OK,FALSE\r\n"
    "5=btnBlue,750,566,120,36,Apply,FALSE\r\n"
    "7=btnTab,20,70,110,34,Buttons,FALSE\r\n"
    "8=btnTab,134,70,110,34,Sensitivity,FALSE\r\n"
    "9=btnTab,248,70,110,34,Lighting,FALSE\r\n"
    "41=btnPng_Import,20,562,150,40,Import,FALSE\r\n"
    "42=btnRound,190,562,40,40,,TRUE\r\n"
    "12=btnBlue,20,120,90,60,,FALSE\r\n"
    "[MAIN_PIC]\r\n"
    "LOGO=logo,20,16,120,40,logo.png,FALSE\r\n"
    "[SEL_MACRO_POS]\r\n"
    "4=btnBlue,20,454,120,36,Once,FALSE\r\n"
    "[MACRO_SEL_POS]\r\n"
    "3=btnTab,262,508,110,34,Cancel,FALSE\r\n"
    "[SENSITIVITY]\r\n"
    "2=speed,300,200,220,20,,FALSE\r\n"
    "[LIGHT]\r\n"
    "1=speed,300,240,220,20,,FALSE\r\n"
    "3=edit,300,300,60,24,,FALSE\r\n"
    "21=swatch,300,400,28,28,,FALSE\r\n"
    "22=swatch,334,400,28,28,,FALSE\r\n"
    "23=swatch,368,400,28,28,,FALSE\r\n"
    "24=swatch,402,400,28,28,,FALSE\r\n"
    "25=swatch,436,400,120,28,Custom,FALSE\r\n"
    "[WARN_POS]\r\n"
    "1=btnClose,350,6,24,24,,FALSE\r\n"
    "2=btnBlue,130,150,120,36,OK,FALSE\r\n"
    "3=btnBlue,60,150,120,36,OK,FALSE\r\n"
    "4=btnBlue,200,150,120,36,Cancel,FALSE\r\n"
    "5=btnBlue,250,150,120,36,Apply,FALSE\r\n"
    "6=btnBlue,130,150,110,36,Discard,FALSE\r\n"
    "7=btnBlue,10,150,110,36,Back,FALSE\r\n"
    "12=text,76,44,290,90,Notice,FALSE\r\n"
    "[WARN_PIC]\r\n"
    "1=pic,20,62,44,40,warn_icon.png,FALSE\r\n"
    "[WARN_TEXT]\r\n"
    "11=At least one button must keep the left click.\r\n"
    "13=The list already holds 100 entries.\r\n"
    "14=Recording stopped: the macro is full.\r\n"
    "16=Another profile already has this name.\r\n"
    "17=Only four buttons can hold a macro\\r\\nor a recoil sequence.\r\n"
    "18=This entry is used by a button and cannot be deleted.\r\n"
    "19=Reset the current profile to its defaults?\r\n"
    "[FUNC_STRING]\r\n"
    "A0=Left Click\r\nA1=Right Click\r\nA2=Middle Click\r\nA3=Forward\r\nA4=Back\r\nA5=Disable\r\n"
    "A6=Macro\r\nA7=Recoil\r\nA8=Sensitivity\r\nA9=Multimedia\r\nAA=Windows Keys\r\nAB=Fire Key\r\n"
    "AC=Game Key M\r\nAD=Game Key =\r\nAE=Game Key F\r\nAF=Game Key 0\r\nB0=Game Key 9\r\nB1=Game Key 8\r\n"
    "B2=Game Key 7\r\n"
    "C0=DPI Up\r\nC1=DPI Down\r\nC2=DPI Loop\r\nC3=DPI Lock\r\nC4=Profile Up\r\nC5=Profile Down\r\n"
    "C6=Profile Loop\r\nC7=Light Switch\r\nC8=Report Rate\r\nC9=Sniper\r\nCA=DPI Shift\r\n"
    "D0=Play/Pause\r\nD1=Next Track\r\nD2=Previous Track\r\nD3=Stop\r\nD4=Volume Up\r\nD5=Volume Down\r\n"
    "D6=Mute\r\nD7=Media Player\r\n"
    "E0=Copy\r\nE1=Paste\r\nE2=Cut\r\nE3=Undo\r\nE4=Select All\r\nE5=Show Desktop\r\nE6=Lock\r\n"
    "60=Repeat Once\r\n61=Repeat N Times\r\n62=Repeat While Held\r\n63=Toggle Repeat\r\n"
    "70=Edit\r\n71=Export\r\n72=Delete\r\n"
    "40=Spectrum\r\n41=Seven Colours\r\n42=Breathing\r\n43=Wave\r\n44=Reactive\r\n45=Rainbow\r\n"
    "46=Steady\r\n80=Czech\r\n81=English\r\n";

}  // namespace

// The error_code overloads keep a failed folder creation from throwing; such a failure shows up
// instead in the later writes that need the folder.
bool WriteSampleSkin(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder / "Lan", ec);
    const fs::path skins = folder / "skins";
    fs::create_directories(skins / "DefaultPic", ec);
    fs::create_directories(skins / "Menu", ec);
    bool ok = true;
    // Both language files get the same bytes. sizeof − 1 leaves out the terminating NUL, and a
    // write only counts as success when the full length was written.
    for (const char* name : {"skin_En.ini", "skin_Cs.ini"}) {
        QFile f(QString::fromStdString((folder / "Lan" / name).string()));
        ok &= f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
              f.write(kSkinIni, qint64(sizeof kSkinIni - 1)) == qint64(sizeof kSkinIni - 1);
    }

    // Backgrounds.
    {
        QImage bg = Canvas(900, 620, QColor(18, 20, 24));
        QPainter p(&bg);
        QLinearGradient g(0, 0, 900, 620);
        g.setColorAt(0, QColor(34, 38, 46));
        g.setColorAt(1, QColor(12, 13, 16));
        p.fillRect(bg.rect(), g);
        p.setPen(QColor(255, 255, 255, 10));
        // x starts at −620 so the lines that begin left of the image still cover its lower-left
        // corner; each line runs from (x, 620) up to (x + 620, 0).
        for (int x = -620; x < 900; x += 14) {
            p.drawLine(x, 620, x + 620, 0);
        }
        p.fillRect(QRect(0, 0, 900, 4), QColor(255, 103, 97));
        ok &= Save(bg, skins / "bg.jpg", "JPG");
        // The default profile picture is the top-left 180×120 crop of the background.
        ok &= Save(bg.copy(0, 0, 180, 120), skins / "DefaultPic" / "Profile 1.jpg", "JPG");
        // The main window's outline: rounded corners and a notch at the top.
        QImage mask = Canvas(900, 620, Qt::white);
        QPainter m(&mask);
        m.setBrush(Qt::black);
        m.setPen(Qt::NoPen);
        m.drawRoundedRect(QRect(0, 0, 900, 620), 16, 16);
        m.setBrush(Qt::white);
        // The white rectangle from x = 400 to 500, 6 pixels tall, cuts the notch out of the black
        // shape.
        m.drawRect(QRect(400, 0, 100, 6));
        ok &= Save(mask.convertToFormat(QImage::Format_RGB32), skins / "mask.bmp", "BMP");
        // Square-cornered warning panel with a 36-pixel title band and a 2-pixel accent line under
        // it, converted to RGB32 before it is saved as JPG.
        QImage warn = Panel(380, 200, QColor(40, 43, 50), QColor(22, 24, 28), QColor(90, 94, 100), 0);
        QPainter w(&warn);
        w.fillRect(QRect(0, 0, 380, 36), QColor(52, 56, 64));
        w.fillRect(QRect(0, 36, 380, 2), QColor(255, 103, 97));
        ok &= Save(warn.convertToFormat(QImage::Format_RGB32), skins / "warn_bg.jpg", "JPG");
    }

    // Buttons.
    const Look blue[4] = {{QColor(66, 72, 82), QColor(44, 48, 56), QColor(96, 102, 112)},
                          {QColor(88, 96, 108), QColor(60, 66, 76), QColor(140, 148, 160)},
                          {QColor(255, 118, 112), QColor(214, 70, 64), QColor(255, 160, 150)},
                          {QColor(40, 40, 42), QColor(32, 32, 34), QColor(52, 52, 54)}};
    ok &= ButtonSet(skins, "btnBlue", 120, 36, 6, blue);
    const Look tab[4] = {{QColor(30, 33, 38), QColor(30, 33, 38), QColor(50, 54, 60)},
                         {QColor(44, 48, 56), QColor(36, 40, 46), QColor(90, 94, 100)},
                         {QColor(255, 103, 97), QColor(200, 64, 58), QColor(255, 140, 130)},
                         {QColor(26, 26, 28), QColor(26, 26, 28), QColor(36, 36, 38)}};
    ok &= ButtonSet(skins, "btnTab", 110, 34, 2, tab);
    // btnPng reuses the blue looks at 150×40 with a radius of 8.
    ok &= ButtonSet(skins, "btnPng", 150, 40, 8, blue);
    // The normal and disable states are fully transparent, and the border is transparent in every
    // state, so only the cross shows until the pointer is over the button or it is pressed.
    const Look close[4] = {{QColor(0, 0, 0, 0), QColor(0, 0, 0, 0), QColor(0, 0, 0, 0)},
                           {QColor(80, 84, 90), QColor(60, 64, 70), QColor(0, 0, 0, 0)},
                           {QColor(255, 103, 97), QColor(214, 70, 64), QColor(0, 0, 0, 0)},
                           {QColor(0, 0, 0, 0), QColor(0, 0, 0, 0), QColor(0, 0, 0, 0)}};
    {
        static const char* suffix[4] = {"_normal.png", "_over.png", "_down.png", "_disable.png"};
        for (int i = 0; i < 4; ++i) {
            QImage image = Panel(24, 24, close[i].top, close[i].bottom, close[i].border, 4);
            QPainter p(&image);
            // The 22-pixel cross drawn at (1, 1) leaves a 1-pixel margin on each side of the
            // 24-pixel button; the disable state (i == 3) draws it grey.
            p.drawImage(1, 1, Icon(i == 3 ? QColor(80, 80, 80) : QColor(230, 230, 230), 1));
            ok &= Save(image, skins / (std::string("btnClose") + suffix[i]), "PNG");
        }
    }
    // The import glyph gets three states; no disable picture is written for it.
    ok &= Save(Icon(QColor(200, 200, 200), 0), skins / "Import_normal.png", "PNG");
    ok &= Save(Icon(QColor(255, 255, 255), 0), skins / "Import_over.png", "PNG");
    ok &= Save(Icon(QColor(40, 20, 20), 0), skins / "Import_down.png", "PNG");
    {
        // A round button with an outline mask; TRUE: one picture for all states.
        QImage round = Canvas(40, 40);
        QPainter p(&round);
        p.setRenderHint(QPainter::Antialiasing);
        QRadialGradient g(QPointF(14, 12), 30);
        g.setColorAt(0, QColor(255, 140, 130));
        g.setColorAt(1, QColor(190, 50, 44));
        p.setBrush(g);
        p.setPen(Qt::NoPen);
        // The ellipse is offset by 0.5 and is 39 wide, so its antialiased edge stays inside the
        // 40×40 image. The cross at (9, 9) is centred, since 9 + 22 + 9 = 40.
        p.drawEllipse(QRectF(0.5, 0.5, 39, 39));
        p.drawImage(9, 9, Icon(Qt::white, 1));
        ok &= Save(round, skins / "btnRound_normal.png", "PNG");
        ok &= Save(Panel(40, 40, Qt::cyan, Qt::cyan, Qt::cyan, 0), skins / "btnRound_over.png", "PNG");
        QImage mask = Canvas(40, 40, Qt::white);
        QPainter m(&mask);
        m.setBrush(Qt::black);
        m.setPen(Qt::NoPen);
        m.drawEllipse(QRect(0, 0, 40, 40));
        ok &= Save(mask.convertToFormat(QImage::Format_RGB32), skins / "btnRound_mask.bmp", "BMP");
    }
    {
        QImage logo = Canvas(120, 40);
        QPainter p(&logo);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QColor(255, 103, 97));
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(22);
        f.setBold(true);
        p.setFont(f);
        // The logo text is 22 pixels, bold, centred in the 120×40 image.
        p.drawText(logo.rect(), Qt::AlignCenter, QStringLiteral("QARV"));
        ok &= Save(logo, skins / "DefaultPic" / "logo.png", "PNG");
    }

    // Swatches, slider thumbs, tip.
    ok &= Save(SwatchShape(28, 28, false), skins / "swatch_normal.png", "PNG");
    ok &= Save(SwatchShape(28, 28, true), skins / "swatch_down.png", "PNG");
    {
        // Slider thumbs are 14×20 panels: light for normal, dark for over.
        QImage thumb = Panel(14, 20, QColor(245, 245, 245), QColor(190, 190, 190), QColor(120, 120, 120), 3);
        ok &= Save(thumb, skins / "speed_bar_normal.png", "PNG");
        ok &= Save(Panel(14, 20, QColor(110, 110, 110), QColor(80, 80, 80), QColor(60, 60, 60), 3),
                   skins / "speed_bar_over.png", "PNG");
        ok &= Save(Canvas(60, 40, QColor(255, 103, 97)).convertToFormat(QImage::Format_RGB32),
                   skins / "tip.jpg", "JPG");
        QImage mask = Canvas(40, 34, Qt::white);
        QPainter p(&mask);
        p.setBrush(Qt::black);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRect(0, 0, 40, 26), 5, 5);
        // The pointer triangle starts at y = 25, inside the body's last row, so body and pointer
        // join without a gap; the mask is 40×34 with a 26-pixel-tall body.
        p.drawPolygon(QPolygon({QPoint(14, 25), QPoint(26, 25), QPoint(20, 33)}));
        ok &= Save(mask.convertToFormat(QImage::Format_RGB32), skins / "tip.bmp", "BMP");
    }
    {
        QImage icon = Canvas(44, 40);
        QPainter p(&icon);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(255, 190, 60));
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF({QPointF(22, 2), QPointF(42, 38), QPointF(2, 38)}));
        p.setPen(QPen(QColor(30, 30, 30), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(22, 14), QPointF(22, 26));
        // With the 4-pixel round-cap pen, drawPoint gives a round dot below the stroke.
        p.drawPoint(QPointF(22, 33));
        ok &= Save(icon, skins / "DefaultPic" / "warn_icon.png", "PNG");
    }

    // Menus.
    ok &= Save(MenuPicture(170, 19 * 24, 24, false), skins / "Menu" / "function_drop down menu_normal.jpg",
               "JPG");
    ok &=
        Save(MenuPicture(170, 19 * 24, 24, true), skins / "Menu" / "function_drop down menu_over.jpg", "JPG");
    // Three rows of 28 plus 10 makes 94 pixels, the same height as the Profile_Edit_menu mask
    // drawn below.
    ok &= Save(MenuPicture(130, 3 * 28 + 10, 28, false), skins / "Menu" / "Profile_Edit_menu_normal.jpg",
               "JPG");
    ok &= Save(MenuPicture(130, 3 * 28 + 10, 28, true), skins / "Menu" / "Profile_Edit_menu_over.jpg", "JPG");
    {
        QImage mask = Canvas(130, 94, Qt::white);
        QPainter p(&mask);
        // With antialiasing off, the mask pixels stay pure black or white, with no grey edge.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setBrush(Qt::black);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRect(0, 0, 130, 94), 8, 8);
        ok &=
            Save(mask.convertToFormat(QImage::Format_RGB32), skins / "Menu" / "Profile_Edit_menu.bmp", "BMP");
    }
    // Four rows of 33 pixels give a 132-pixel-tall loop menu.
    ok &= Save(MenuPicture(150, 4 * 33, 33, false), skins / "Menu" / "loop_menu_normal.jpg", "JPG");
    ok &= Save(MenuPicture(150, 4 * 33, 33, true), skins / "Menu" / "loop_menu_over.jpg", "JPG");
    // The named menus: several rows in one picture.
    const struct {
        const char* name;
        int width, rows, rowHeight;
    } named[] = {{"Light", 220, 7, 33}, {"DPI", 100, 8, 24}, {"PressureGun", 90, 8, 24}};
    // Each entry writes NAME_menu_normal.jpg and NAME_menu_over.jpg at rows × rowHeight pixels
    // tall; for Light that is 7 × 33 = 231.
    for (const auto& m : named) {
        for (bool over : {false, true}) {
            ok &=
                Save(MenuPicture(m.width, m.rows * m.rowHeight, m.rowHeight, over),
                     skins / "Menu" / (std::string(m.name) + (over ? "_menu_over.jpg" : "_menu_normal.jpg")),
                     "JPG");
        }
    }
    return ok;
}

}  // namespace zv
