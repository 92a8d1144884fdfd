/*
 * Builds the shot columns of both recoil windows from a skin description. The constructor reads
 * the first column's spin and field rectangles from the skin section and creates kMaxShots copies
 * of six spin buttons and three fields as hidden children of the window. It wires each button to
 * Step with its own column and spin index. Layout then places and shows the first shotCount
 * columns, shifted right by ColumnStep, and hides the rest. SetTexts and Texts move a ShotFields
 * in and out of the fields, and OpenShotCountMenu offers the shot counts in the shared popup menu.
 */
#include "ui/recoil/ShotColumnGrid.h"
#include "ui/controls/AccessibleSkin.h"

#include "core/skin/SkinFile.h"
#include "ui/controls/PopupMenu.h"
#include "ui/recoil/RecoilPictures.h"
#include "ui/recoil/ShotFieldEdit.h"
#include "ui/recoil/SpinRepeatButton.h"
#include "ui/skin/SkinText.h"

namespace zv {

// Each of the three fields gets one +1 and one -1 spin, and fieldKeys follow ShotField order. The
// editor checks its fields only after key releases (checkOnKeyPress false).
const ShotGridSkin kEditorShotGrid{
    u"PRESSUREGUN_EDIT_POS",
    {{{u"5", ShotField::Vertical, +1},
      {u"6", ShotField::Vertical, -1},
      {u"7", ShotField::Horizontal, -1},
      {u"8", ShotField::Horizontal, +1},
      {u"9", ShotField::Delay, +1},
      {u"10", ShotField::Delay, -1}}},
    {u"12", u"13", u"14"},
    kEditorStripWidth,
    false,
};

// Same layout as the editor's under its own section and keys; here the fields check after presses
// too.
const ShotGridSkin kSelectionShotGrid{
    u"Pressuregun_Sel_Pos",
    {{{u"30", ShotField::Vertical, +1},
      {u"31", ShotField::Vertical, -1},
      {u"32", ShotField::Horizontal, -1},
      {u"33", ShotField::Horizontal, +1},
      {u"34", ShotField::Delay, +1},
      {u"35", ShotField::Delay, -1}}},
    {u"36", u"37", u"38"},
    kSelectionStripWidth,
    true,
};

namespace {

constexpr int kFieldFontPixels = 16;

// Moves a rectangle sideways only, e.g. {10,5,40,20} shifted by 95 gives {105,5,135,20}.
IntRect Shifted(const IntRect& r, int dx) {
    return {r.left + dx, r.top, r.right + dx, r.bottom};
}

// Negative widths or heights from an inverted skin rectangle become zero, so the widget is empty
// rather than given a negative size.
void Place(QWidget* w, const IntRect& r) {
    w->setGeometry(r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height()));
}

}  // namespace

// skin_ is kept by reference, so the skin passed must outlive the grid; the two global skins above
// do.
ShotColumnGrid::ShotColumnGrid(QWidget* window, const ShotGridSkin& skin) : skin_(skin) {
    const QString face = ToQString(SkinFontFace());
    for (int i = 0; i < 6; ++i) {
        // First-column rectangles only; Layout offsets them for every other column.
        spinRects_[i] = ReadSkinRect(skin.section, skin.spins[i].key).rect;
    }
    for (int f = 0; f < 3; ++f) {
        fieldRects_[f] = ReadSkinRect(skin.section, skin.fieldKeys[f]).rect;
    }
    // Each key's pictures are read once for its eight copies.
    std::array<SkinRect, 6> entries;
    // ReadSkinRect is read again here for name, flag and text; the picture set is then shared by
    // all kMaxShots buttons of that key.
    std::array<ImageSet, 6> pictures;
    for (int i = 0; i < 6; ++i) {
        entries[i] = ReadSkinRect(skin.section, skin.spins[i].key);
        pictures[i] = CachedImageSet(entries[i].name, entries[i].flag != 0);
    }
    for (int c = 0; c < kMaxShots; ++c) {
        for (int i = 0; i < 6; ++i) {
            auto* button = new SpinRepeatButton(window);
            button->hide();
            // The images are cut to the button's own size at the origin, not to its window
            // position.
            const IntRect size{0, 0, std::max(0, spinRects_[i].Width()), std::max(0, spinRects_[i].Height())};
            button->resize(size.right, size.bottom);
            // The mask limits where the button takes the pointer.
            if (pictures[i].mask) {
                button->SetRegionFromMask(*pictures[i].mask);
            }
            button->SetImages(pictures[i].normal, pictures[i].over, pictures[i].down, pictures[i].disabled,
                              size);
            button->SetText(ToQString(entries[i].text), 0, -1);
            // Capturing c and i makes every button step the field of its own column, whichever
            // copy fires.
            QObject::connect(button, &SpinRepeatButton::stepped, window, [this, c, i] { Step(c, i); });
            // Every column has the same controls: the shot number tells them apart.
            button->setAccessibleName(
                QStringLiteral("%1 (%2)")
                    .arg(AccessibleSkinName(std::u16string(skin.section) + u"." + skin.spins[i].key))
                    .arg(c + 1));
            spins_[c][i] = button;
        }
        for (int f = 0; f < 3; ++f) {
            auto* field = new ShotFieldEdit(static_cast<ShotField>(f), window);
            field->SetColours(qRgb(255, 255, 255), qRgb(0, 0, 0));
            field->SetFont(face, kFieldFontPixels);
            field->SetCheckOnKeyPress(skin.checkOnKeyPress);
            field->hide();
            field->setAccessibleName(
                QStringLiteral("%1 (%2)")
                    .arg(AccessibleSkinName(std::u16string(skin.section) + u"." + skin.fieldKeys[f]))
                    .arg(c + 1));
            fields_[c][f] = field;
        }
    }
    SetTexts(ShotFields{});
}

int ShotColumnGrid::ColumnStep() const {
    return zv::ColumnStep(skin_.stripWidth, shotCount_);
}

void ShotColumnGrid::Layout(int shotCount, const QImage& background) {
    // A count of 0 or less shows one column, one above kMaxShots shows kMaxShots; the step is
    // computed from the clamped count.
    shotCount_ = std::clamp(shotCount, 1, kMaxShots);
    const int step = ColumnStep();
    for (int c = 0; c < kMaxShots; ++c) {
        const bool shown = c < shotCount_;
        for (int i = 0; i < 6; ++i) {
            SpinRepeatButton* b = spins_[c][i];
            if (shown) {
                // Column c moves c times the step, e.g. with a step of 95 column 2 sits 190 pixels
                // right of the skin position.
                const IntRect r = Shifted(spinRects_[i], c * step);
                // The background is cut at the new place before the move, so the button never
                // paints a stale cut there. Hidden columns keep their old place and cut.
                b->SetBackground(background, r);
                Place(b, r);
            }
            b->setVisible(shown);
        }
        for (int f = 0; f < 3; ++f) {
            ShotFieldEdit* e = fields_[c][f];
            if (shown) {
                Place(e, Shifted(fieldRects_[f], c * step));
            }
            e->setVisible(shown);
        }
    }
}

void ShotColumnGrid::SetTexts(const ShotFields& fields) {
    // Every column is written, hidden ones too, so raising the shot count later shows these texts.
    for (int c = 0; c < kMaxShots; ++c) {
        for (int f = 0; f < 3; ++f) {
            fields_[c][f]->SetFieldText(QString::fromStdU16String(fields.At(c, static_cast<ShotField>(f))));
        }
    }
}

ShotFields ShotColumnGrid::Texts() const {
    ShotFields out;
    // Reads the raw texts of all columns, including hidden ones, without running CheckText first.
    for (int c = 0; c < kMaxShots; ++c) {
        for (int f = 0; f < 3; ++f) {
            out.At(c, static_cast<ShotField>(f)) = fields_[c][f]->text().toStdU16String();
        }
    }
    return out;
}

// No bounds check: column must be 0..kMaxShots-1.
ShotFieldEdit* ShotColumnGrid::Field(int column, ShotField field) const {
    return fields_[column][static_cast<int>(field)];
}

void ShotColumnGrid::Step(int column, int index) {
    const ShotGridSkin::Spin& spin = skin_.spins[index];
    ShotFieldEdit* field = Field(column, spin.field);
    // The spin's entry picks both the field and the sign, and SpinStep derives the new text from
    // the field's current one.
    const std::u16string stepped = SpinStep(spin.field, field->text().toStdU16String(), spin.delta);
    // SetFieldText also resets what was typed, so a later key check starts from the stepped value.
    field->SetFieldText(QString::fromStdU16String(stepped));
}

void OpenShotCountMenu(QWidget* owner, const QWidget* button, std::function<void(int)> onChoice) {
    // The menu opens one pixel below the button's bottom-left corner in owner coordinates.
    PopupMenu* menu = CreateNamedMenu(owner, button->geometry().bottomLeft() + QPoint(0, 1), "PressureGun",
                                      kLevelMenuRowHeight);
    menu->SetAboveBottom(button->geometry().top());
    for (int i = 0; i < kMaxShots; ++i) {
        // Entries are labelled from " 1" and carry the index 0..kMaxShots-1.
        menu->AddItem(QStringLiteral(" %1").arg(i + 1), i);
    }
    QObject::connect(menu, &PopupMenu::choiceMade, owner,
                     [onChoice](quint32, quint32 lParam) { onChoice(static_cast<int>(lParam >> 16)); });
    SetOpenPopupMenu(menu);
    menu->Show();
}

}  // namespace zv
