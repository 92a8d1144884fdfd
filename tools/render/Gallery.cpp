#include "Gallery.h"

#include <QLineEdit>
#include <QPainter>
#include <functional>
#include <memory>
#include <vector>

#include "core/common/Text.h"
#include "core/skin/SkinFile.h"
#include "core/skin/SkinRect.h"
#include "ui/controls/BitmapButton.h"
#include "ui/controls/BitmapButtonEx.h"
#include "ui/controls/ColorEdit.h"
#include "ui/controls/ColorSwatchButton.h"
#include "ui/controls/InPlaceEdit.h"
#include "ui/controls/MenuRowButton.h"
#include "ui/controls/PopupMenu.h"
#include "ui/controls/SkinButton.h"
#include "ui/controls/SkinButtonLoader.h"
#include "ui/controls/SkinListBox.h"
#include "ui/controls/SkinScrollBar.h"
#include "ui/controls/SkinSlider.h"
#include "ui/controls/TipWindow.h"
#include "ui/controls/WarningWindow.h"
#include "ui/skin/SkinImage.h"
#include "ui/skin/SkinText.h"

namespace zv {

namespace {

constexpr int kWidth = 1560;
constexpr int kCaptionWidth = 250;  // the row captions' column
constexpr int kMargin = 24;
const QColor kInk(230, 230, 230);
const QColor kDim(150, 150, 150);

// The 24 lighting palette colours, stored as the settings store them
// (0x00BBGGRR).
constexpr uint32_t kPalette[24] = {0x00008C, 0x0000C8, 0x0000FF, 0x001EFF, 0x0087FF, 0x32D2FF,
                                   0x00FFFF, 0x00FF96, 0x00FF00, 0x148214, 0x8C8C8C, 0x464646,
                                   0x912D3C, 0x96327D, 0xFF0096, 0xFF00FF, 0x9632FF, 0xFFC8FF,
                                   0x96000A, 0xFF1400, 0xFF8C1E, 0xFFFF00, 0xD2D2D2, 0xFFFFFF};

enum class Look { Normal, Hover, Pressed, Checked, Disabled };
constexpr Look kLooks[] = {Look::Normal, Look::Hover, Look::Pressed, Look::Checked, Look::Disabled};
const char* LookName(Look l) {
    switch (l) {
        case Look::Normal:
            return "normal";
        case Look::Hover:
            return "hover";
        case Look::Pressed:
            return "pressed";
        case Look::Checked:
            return "checked";
        default:
            return "disabled";
    }
}

class Sheet {
  public:
    // At the picture scale, so a gallery drawn with --scale shows the pictures
    // of that scale one to one.
    Sheet() : image_(CreateDib32(kWidth, 4200)), painter_(&image_) {
        image_.fill(QColor(16, 17, 20));
        painter_.setRenderHint(QPainter::Antialiasing);
    }
    QPainter& P() { return painter_; }
    int y = kMargin;

    void Heading(const QString& text) {
        y += 10;
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(18);
        f.setBold(true);
        painter_.setFont(f);
        painter_.setPen(QColor(255, 103, 97));
        painter_.drawText(QRect(kMargin, y, kWidth, 24), Qt::AlignLeft | Qt::AlignVCenter, text);
        painter_.fillRect(QRect(kMargin, y + 26, kWidth - 2 * kMargin, 1), QColor(60, 60, 66));
        y += 36;
    }
    void Label(int x, int yy, const QString& text, QColor colour = kDim) {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(11);
        painter_.setFont(f);
        painter_.setPen(colour);
        painter_.drawText(QRect(x, yy, 600, 14), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    void Draw(int x, int yy, const QImage& image, const QRegion& clip = QRegion()) {
        painter_.save();
        if (!clip.isEmpty()) {
            painter_.setClipRegion(clip.translated(x, yy));
        }
        painter_.drawImage(x, yy, image);
        painter_.restore();
    }
    QImage Finish() {
        painter_.end();
        const double r = image_.devicePixelRatio();
        return image_.copy(0, 0, int(kWidth * r + 0.5), int((y + kMargin) * r + 0.5));
    }

  private:
    QImage image_;
    QPainter painter_;
};

void ApplyLook(SkinWidget* w, Look look) {
    w->setEnabled(look != Look::Disabled);
    w->SetPressedLook(look == Look::Pressed);
    if (auto* b = qobject_cast<BitmapButton*>(w)) {
        b->SetCheck(look == Look::Checked);
        b->SetHover(look == Look::Hover || look == Look::Pressed);
    } else if (auto* s = qobject_cast<SwatchButtonBase*>(w)) {
        s->SetCheck(look == Look::Checked);
        s->SetHoverLook(look == Look::Hover || look == Look::Pressed);
    }
}

// One row: a caption, then the widget in each look.
void StateRow(Sheet& sheet, const QString& caption, SkinWidget* w, int cellWidth) {
    // A caption may span lines ('\n') to stay clear of the first cell.
    int lineY = sheet.y;
    for (const QString& line : caption.split(QLatin1Char('\n'))) {
        sheet.Label(kMargin, lineY, line, kInk);
        lineY += 14;
    }
    cellWidth = std::max(cellWidth, w->width() + 24);
    int x = kMargin + kCaptionWidth;
    int rowHeight = w->height();
    for (Look look : kLooks) {
        ApplyLook(w, look);
        sheet.Label(x, sheet.y, LookName(look));
        sheet.Draw(x, sheet.y + 16, w->RenderImage(), w->mask());
        x += cellWidth;
    }
    ApplyLook(w, Look::Normal);
    sheet.y += rowHeight + 28;
}

QImage PageBackground() {
    const std::u16string name = SkinIni().GetString(u"MAINSCREEN", u"Main");
    return LoadPictureFile(SkinPath("skins\\" + Utf16ToUtf8(name)));
}

bool HasEntry(std::u16string_view section, std::u16string_view key) {
    return !SkinIni().GetString(section, key).empty();
}

// "SECTION KEY: role" and "(picture set)" below, for a row drawn from a skin
// entry.
QString EntryCaption(const char16_t* section, const char16_t* key, const char* role) {
    return QStringLiteral("%1 %2: %3\n(%4)")
        .arg(QString::fromStdU16String(section), QString::fromStdU16String(key), QString::fromLatin1(role),
             QString::fromStdU16String(ReadSkinRect(section, key).name));
}

// A BitmapButton (or Ex) set up as a window sets it up from its entry: the
// picture set the entry names, at the entry's size, with the entry's caption.
void SetUpFromEntry(BitmapButton* button, std::u16string_view section, std::u16string_view key) {
    const SkinRect entry = ReadSkinRect(section, key);
    const ImageSet set = LoadImageSet(entry.name, entry.flag != 0);
    button->resize(entry.rect.Width(), entry.rect.Height());
    button->SetImages(set.normal, set.over, set.down, set.disabled,
                      {0, 0, entry.rect.Width(), entry.rect.Height()});
    button->SetText(ToQString(entry.text));
}

void Buttons(Sheet& sheet, QWidget* host, const QImage& page) {
    sheet.Heading(QStringLiteral("SkinButton (LoadSkinButton from the skin)"));
    enum class Caption { Light, Icon, None };
    const struct {
        const char16_t* section;
        const char16_t* key;
        const char* role;
        Caption caption;
    } entries[] = {
        {u"MAIN", u"4", "confirm button", Caption::Light}, {u"MAIN", u"5", "push button", Caption::Light},
        {u"MAIN", u"7", "page tab", Caption::Light},       {u"MAIN", u"10", "list tab", Caption::Light},
        {u"MAIN", u"41", "btnPng + icon", Caption::Icon},  {u"MAIN", u"31", "icon button", Caption::None},
        {u"MAIN", u"51", "profile name", Caption::Light},  {u"MOUSE", u"51", "on/off pair", Caption::Light},
        {u"MAIN", u"3", "close", Caption::None},
    };
    for (const auto& e : entries) {
        if (!HasEntry(e.section, e.key)) {
            continue;
        }
        SkinButton* b = LoadSkinButton(nullptr, host, e.section, e.key, page,
                                       {.lightText = e.caption == Caption::Light, .mainWindow = true});
        if (e.caption == Caption::Icon) {
            b->SetTextColours(qRgb(208, 208, 208), qRgb(255, 255, 255));
            b->SetTextOffset(28, 0);
            b->SetCaptionAlign(0);
        }
        StateRow(sheet, EntryCaption(e.section, e.key, e.role), b, 210);
    }

    if (HasEntry(u"MAIN", u"12")) {
        // Picture mode, as the main window shows a profile picture: the built-in
        // picture of profile 1 inside a 4-pixel frame, blue when highlighted.
        SkinButton* profile = LoadSkinButton(nullptr, host, u"MAIN", u"12", page, {.mainWindow = true});
        profile->SetPicture(SkinPath("skins\\DefaultPic\\Profile 1.jpg"), 1);
        StateRow(sheet, EntryCaption(u"MAIN", u"12", "picture mode"), profile, 210);
    }

    // The macro selection window's buttons: its repeat-mode button is a
    // BitmapButton; the Ex variant is shown with the cancel button's pictures.
    sheet.Heading(QStringLiteral("BitmapButton / BitmapButtonEx"));
    if (HasEntry(u"SEL_MACRO_POS", u"4")) {
        auto* plain = new BitmapButton(host);
        SetUpFromEntry(plain, u"SEL_MACRO_POS", u"4");
        StateRow(sheet, EntryCaption(u"SEL_MACRO_POS", u"4", "BitmapButton"), plain, 250);
    }
    if (HasEntry(u"MACRO_SEL_POS", u"3")) {
        auto* ex = new BitmapButtonEx(host);
        SetUpFromEntry(ex, u"MACRO_SEL_POS", u"3");
        // Menus give the Ex a black second colour for their bright hover rows;
        // over these dark pictures the hovered caption stays light.
        ex->SetTextColours(qRgb(208, 208, 208), qRgb(255, 255, 255));
        ex->SetFontHeight(17);
        StateRow(sheet, EntryCaption(u"MACRO_SEL_POS", u"3", "BitmapButtonEx"), ex, 250);
    }

    sheet.Heading(QStringLiteral("MenuRowButton (rows of the popup menu)"));
    const MenuImages menu = LoadMenuImages("Skins\\Menu\\function_drop down menu_normal.jpg",
                                           "Skins\\Menu\\function_drop down menu_over.jpg",
                                           "Skins\\Menu\\function_drop down menu_normal.jpg");
    const int rowWidth = menu.normal.isNull() ? 170 : menu.normal.width();
    for (int withArrow = 0; withArrow < 2; ++withArrow) {
        auto* row = new MenuRowButton(host);
        row->resize(rowWidth, 24);
        row->SetImages(menu.normal, menu.over, menu.over, menu.normal, {0, 0, rowWidth, 24});
        row->SetFontHeight(18);
        row->SetCaptionAlign(0);
        row->SetText(ToQString(GetFuncString(withArrow ? 169 : 160)), 5, 0);
        if (withArrow) {
            row->captionRightReserve = 28;
            row->SetResourceBitmap(kRowPictureSubMenuArrow, rowWidth - 18, 6);
        }
        StateRow(sheet, withArrow ? QStringLiteral("row with sub-menu") : QStringLiteral("plain row"), row,
                 std::max(210, rowWidth + 20));
    }

    sheet.Heading(QStringLiteral("ColorSwatchButton (tinted swatches)"));
    auto* swatch = LoadSkinSwatch(nullptr, host, u"LIGHT", u"25", page);
    swatch->Tint(0xFF, 0x8C, 0x1E);
    StateRow(sheet, EntryCaption(u"LIGHT", u"25", "swatch, tinted"), swatch, 190);
    sheet.Label(kMargin, sheet.y, QStringLiteral("the 24 palette colours (the 6th checked)"), kInk);
    int x = kMargin + kCaptionWidth;
    std::vector<ColorSwatchButton*> swatches;
    for (int i = 0; i < 24; ++i) {
        auto* s = LoadSkinSwatch(nullptr, host, u"LIGHT", u"21", page);
        const uint32_t c = kPalette[i];
        s->Tint(uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16));
        swatches.push_back(s);
    }
    SelectSwatch(swatches[5], swatches, nullptr);
    for (ColorSwatchButton* s : swatches) {
        sheet.Draw(x, sheet.y, s->RenderImage());
        x += 34;
    }
    sheet.y += 48;
}

void Sliders(Sheet& sheet, QWidget* host, const QImage& page) {
    sheet.Heading(QStringLiteral("SkinSlider, TipWindow, SkinScrollBar"));
    // Laid out by their skin width, wrapping at the sheet's edge.
    int x = kMargin;
    int lineHeight = 0;
    auto place = [&](const QString& label, const QImage& image, const QRegion& clip = QRegion()) {
        if (x > kMargin && x + PictureSize(image).width() > kWidth - kMargin) {
            x = kMargin;
            sheet.y += lineHeight + 24;
            lineHeight = 0;
        }
        sheet.Label(x, sheet.y, label);
        sheet.Draw(x, sheet.y + 16, image, clip);
        x += std::max(PictureSize(image).width() + 30, 160);
        lineHeight = std::max(lineHeight, PictureSize(image).height() + 16);
    };
    for (int v : {1, 5, 10}) {
        SkinSlider* s = LoadSkinSlider(nullptr, host, 10000, u"SENSITIVITY", u"2", 1, 10, page);
        s->SetValue(v);
        place(QStringLiteral("SENSITIVITY 2: value %1 of 1..10").arg(v), s->RenderImage());
    }
    SkinSlider* disabled = LoadSkinSlider(nullptr, host, 10003, u"LIGHT", u"1", 0, 5, page);
    disabled->SetValue(3);
    disabled->setEnabled(false);
    place(QStringLiteral("LIGHT 1: disabled, value 3 of 0..5"), disabled->RenderImage());
    TipWindow tip;
    tip.SetText(QStringLiteral("7"));
    place(QStringLiteral("tip \"7\""), tip.RenderImage(), tip.mask());
    sheet.y += lineHeight + 24;

    x = kMargin;
    const struct {
        int pos;
        const char* label;
    } bars[] = {{0, "0..99 page 10, pos 0"}, {45, "pos 45"}, {90, "pos 90 (end)"}};
    for (const auto& b : bars) {
        SkinScrollBar vertical(Qt::Vertical, host);
        vertical.SetSprite(DefaultScrollBarSprite());
        vertical.resize(vertical.width(), 160);
        vertical.SetScrollInfo({0, 99, 10, b.pos, -1}, false);
        sheet.Label(x, sheet.y, QString::fromLatin1(b.label));
        sheet.Draw(x, sheet.y + 16, vertical.RenderImage());
        SkinScrollBar horizontal(Qt::Horizontal, host);
        horizontal.SetSprite(DefaultScrollBarSprite());
        horizontal.resize(200, horizontal.height());
        horizontal.SetScrollInfo({0, 99, 10, b.pos, -1}, false);
        sheet.Draw(x + 30, sheet.y + 16, horizontal.RenderImage());
        x += 260;
    }
    sheet.y += 190;
}

void Lists(Sheet& sheet) {
    sheet.Heading(QStringLiteral("SkinListBox, ColorEdit, InPlaceEdit"));
    int x = kMargin;
    for (int variant = 0; variant < 3; ++variant) {
        SkinListBox list;
        list.resize(240, 150);
        if (variant >= 1) {
            list.SetDarkStyle();
            list.SetWhiteText();
        }
        if (variant == 2) {
            list.SetTallItems();
        }
        for (const char* t : {"Macro 1", "Reload sequence", "Long macro name that does not fit the row",
                              "Burst", "Macro 5", "Macro 6", "Macro 7"}) {
            list.AddItem(QString::fromLatin1(t));
        }
        list.SelectItem(1);
        sheet.Label(x, sheet.y,
                    variant == 0   ? QStringLiteral("system colours")
                    : variant == 1 ? QStringLiteral("dark style, white text")
                                   : QStringLiteral("dark, tall items"));
        sheet.Draw(x, sheet.y + 16, list.grab().toImage());
        x += 260;
    }
    const struct {
        QRgb text, back;
        const char* value;
    } edits[] = {{qRgb(255, 255, 255), qRgb(0, 0, 0), "Profile 1"},
                 {qRgb(255, 255, 255), qRgb(41, 41, 41), "255"},
                 {qRgb(0, 0, 0), qRgb(255, 255, 255), "-12"}};
    int ey = sheet.y + 16;
    for (const auto& e : edits) {
        ColorEdit edit;
        edit.resize(120, 26);
        edit.SetColours(e.text, e.back);
        edit.SetFont(QString(), 16);
        edit.setText(QString::fromLatin1(e.value));
        sheet.Draw(x, ey, edit.grab().toImage());
        ey += 34;
    }
    x += 140;
    {
        QWidget owner;
        owner.resize(200, 60);
        QPalette pal;
        pal.setColor(QPalette::Window, QColor(30, 32, 36));
        owner.setPalette(pal);
        owner.setAutoFillBackground(true);
        auto* field = new InPlaceEdit(&owner);
        field->Open(QRect(40, 18, 160, 26), QStringLiteral("250"), 5);
        sheet.Label(x, sheet.y, QStringLiteral("in-place edit over a row"));
        sheet.Draw(x, sheet.y + 16, owner.grab().toImage());
    }
    sheet.y += 190;
}

// The main window's page area, where the menus open: over it a menu shows on
// the background it really has (the rest of the window picture holds the
// side bar and its divider line).
constexpr QRect kPageArea(316, 165, 853, 533);

// A host window the size of the page area, painted with the page area's part of
// the background (scaled when a smaller sample background lacks it).
std::unique_ptr<QWidget> MenuHost(const QImage& page, int height) {
    auto host = std::make_unique<QWidget>();
    host->resize(kPageArea.width(), height);
    QPalette pal;
    if (!page.isNull()) {
        const QRect area = kPageArea & page.rect();
        const QImage backdrop =
            page.copy(area).scaled(kPageArea.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        pal.setBrush(QPalette::Window, QBrush(backdrop.copy(0, 0, host->width(), height)));
    } else {
        pal.setColor(QPalette::Window, QColor(24, 26, 30));
    }
    host->setPalette(pal);
    host->setAutoFillBackground(true);
    return host;
}

struct MenuCaption {
    QPoint at;
    QString text;
};

void DrawMenuPanel(Sheet& sheet, QWidget& host, const std::vector<MenuCaption>& captions) {
    const QImage shot = host.grab().toImage();
    sheet.Draw(kMargin, sheet.y, shot);
    for (const MenuCaption& c : captions) {
        sheet.Label(kMargin + c.at.x(), sheet.y + c.at.y(), c.text, kInk);
    }
    sheet.y += PictureSize(shot).height() + 12;
}

void Menus(Sheet& sheet, const QImage& page) {
    constexpr int kTop = 24;  // room for the captions above the menus
    sheet.Heading(QStringLiteral("PopupMenu: function menu with sub-menu open; scrolling; row actions"));
    {
        std::unique_ptr<QWidget> host = MenuHost(page, 460);
        PopupMenu* main = CreateFunctionMenu(host.get(), QPoint(10, kTop), false);
        main->SetItemEnabled(5, false);
        main->Show();
        main->HoverRow(9);  // code 169: its sub-menu opens beside it
        const int column = main->width() + 20;
        PopupMenu* scrolling = CreateFunctionMenu(host.get(), QPoint(10 + 2 * column, kTop), true);
        scrolling->SetVisibleRows(8);
        scrolling->SetItemEnabled(5, false);
        scrolling->Show();
        scrolling->ScrollBy(1);
        scrolling->ScrollBy(1);
        if (scrolling->Row(0)) {
            scrolling->Row(0)->SetHover(true);
        }
        const int actionsX = scrolling->geometry().right() + 12;
        PopupMenu* actions = CreateRowActionMenu(host.get(), QPoint(actionsX, kTop));
        actions->Show();
        actions->Row(1)->SetHover(true);
        DrawMenuPanel(sheet, *host,
                      {{{10, 4}, QStringLiteral("12 items, item 6 disabled, item 10 hovered")},
                       {{10 + 2 * column, 4}, QStringLiteral("19 items, 8 rows, scrolled by 2")},
                       {{actionsX, 4}, QStringLiteral("row actions (outline)")}});
    }

    sheet.Heading(QStringLiteral("PopupMenu: repeat mode, language, light effect, DPI value, shot count"));
    {
        std::unique_ptr<QWidget> host = MenuHost(page, 270);
        std::vector<MenuCaption> captions;
        PopupMenu* loop = CreateRepeatModeMenu(host.get(), QPoint(10, kTop));
        loop->Show();
        loop->Row(2)->SetHover(true);
        captions.push_back({{10, 4}, QStringLiteral("repeat mode, 3rd hovered")});

        const int languageY = loop->geometry().bottom() + 1 + kTop + 6;
        PopupMenu* language =
            CreateNamedMenu(host.get(), QPoint(10, languageY), "Light", kLightMenuRowHeight);
        for (int code : {128, 129}) {
            language->AddItem(ToQString(GetFuncString(uint32_t(code))), code);
        }
        language->Show();
        language->Row(1)->SetHover(true);
        captions.push_back({{10, languageY - 20}, QStringLiteral("language (\"Light\" pictures)")});

        int x = std::max(loop->width(), language->width()) + 30;
        PopupMenu* light = CreateNamedMenu(host.get(), QPoint(x, kTop), "Light", kLightMenuRowHeight);
        for (int code = 64; code <= 70; ++code) {
            light->AddItem(ToQString(GetFuncString(uint32_t(code))), code);
        }
        light->Show();
        light->Row(3)->SetHover(true);
        captions.push_back({{x, 4}, QStringLiteral("light effect, rows of %1").arg(kLightMenuRowHeight)});

        x += light->width() + 30;
        PopupMenu* dpi = CreateNamedMenu(host.get(), QPoint(x, kTop), "DPI", kLevelMenuRowHeight);
        const int dpiValues[] = {0, 600, 1200, 2000, 3000, 4000, 5000, 7000};
        for (int i = 0; i < 8; ++i) {
            dpi->AddItem(dpiValues[i] == 0 ? QStringLiteral("X") : QString::number(dpiValues[i]), i);
        }
        dpi->Show();
        dpi->Row(2)->SetHover(true);
        captions.push_back({{x, 4}, QStringLiteral("DPI value")});

        x += dpi->width() + 30;
        PopupMenu* shots = CreateNamedMenu(host.get(), QPoint(x, kTop), "PressureGun", kLevelMenuRowHeight);
        for (int i = 0; i < 8; ++i) {
            shots->AddItem(QStringLiteral(" %1").arg(i + 1), i);
        }
        shots->Show();
        shots->Row(0)->SetHover(true);
        captions.push_back({{x, 4}, QStringLiteral("shot count")});
        DrawMenuPanel(sheet, *host, captions);
    }
}

void Warnings(Sheet& sheet) {
    sheet.Heading(QStringLiteral("WarningWindow: codes 11, 13, 14, 16, 17, 18, 19, 21"));
    const int codes[] = {11, 13, 14, 16, 17, 18, 19, 21};
    int x = kMargin;
    int rowHeight = 0;
    for (int code : codes) {
        WarningWindow w(nullptr, code);
        const QImage shot = w.grab().toImage();
        if (x + PictureSize(shot).width() > kWidth - kMargin) {
            x = kMargin;
            sheet.y += rowHeight + 26;
            rowHeight = 0;
        }
        sheet.Label(x, sheet.y, QStringLiteral("code %1").arg(code));
        sheet.Draw(x, sheet.y + 16, shot);
        x += std::max(PictureSize(shot).width(), 120) + 20;
        rowHeight = std::max(rowHeight, PictureSize(shot).height());
    }
    sheet.y += rowHeight + 26;
}

}  // namespace

QImage RenderGallery() {
    Sheet sheet;
    QWidget host;
    host.resize(900, 620);
    const QImage page = PageBackground();
    Buttons(sheet, &host, page);
    Sliders(sheet, &host, page);
    Lists(sheet);
    Menus(sheet, page);
    Warnings(sheet);
    return sheet.Finish();
}

}  // namespace zv
