/*
 * Builds and runs the buttons page from the skin: a gaming-mode on/off pair and seven rows, each a
 * function button, a second control and a label. Build creates or reloads the controls and does
 * the one-time wiring on the first call. Refresh writes each function button's caption and the
 * pair's checks from the current profile. Show shows or hides the controls and starts or stops the
 * hover timer. A function click opens the menu and records the row, and MenuChoice later applies
 * the picked code to that row, then refreshes and reports the change to the host.
 */
#include "ui/app/ButtonsPage.h"

#include <QCursor>
#include <QPainter>
#include <QWidget>

#include "core/appstate/SelectionPreset.h"
#include "core/buttons/FuncStrings.h"
#include "core/skin/SkinFile.h"
#include "ui/app/MainWindow.h"
#include "ui/app/SelectionWindows.h"
#include "ui/controls/AccessibleSkin.h"
#include "ui/controls/KeyboardPath.h"
#include "ui/controls/PopupMenu.h"
#include "ui/controls/SkinButton.h"
#include "ui/controls/WarningWindow.h"
#include "ui/skin/SkinImage.h"
#include "ui/skin/SkinText.h"

namespace zv {

using namespace room;

namespace {

// Both text colours and the hover colour of each row's third control are this grey, so lighting
// the row never changes the label's look.
constexpr QRgb kRowThirdColour = qRgb(0xAA, 0xAA, 0xAA);
constexpr int kAccentBarClearance = 10;

// The "MOUSE" key a row's control is placed by: the value of "F<n>" names it.
std::u16string RowKey(int n) {
    // Row 3's function button is placed by the MOUSE key named under "F3", and its second control
    // by the one under "F23". An empty result means the skin has no such control.
    return SkinIni().GetString(u"MOUSE", u"F" + Key(n));
}

}  // namespace

ButtonsPage::ButtonsPage(RoomHost& host) : MainWindowPage(host, kPageButtons) {
    rowHoverTimer_.setInterval(200);
    connect(&rowHoverTimer_, &QTimer::timeout, this, &ButtonsPage::OnRowHoverTimer);
}

void ButtonsPage::Build(bool first) {
    QWidget* parent = &host_.Surface();
    const QImage& mouse = host_.MouseBackground();
    // The pair comes from the "Mouse" section and the rows from "MOUSE". Each LoadButton is handed
    // the current pointer and its result is stored back, so a second Build keeps working on the
    // same controls.
    gamingOn_ = LoadButton(gamingOn_, parent, u"Mouse", u"51", mouse);
    gamingOff_ = LoadButton(gamingOff_, parent, u"Mouse", u"52", mouse);
    for (int n = 1; n <= kRows; ++n) {
        const std::u16string functionKey = RowKey(n);
        const std::u16string secondKey = RowKey(20 + n);
        SkinButton*& function = rowFunction_[size_t(n - 1)];
        SkinButton*& second = rowSecond_[size_t(n - 1)];
        SkinButton*& third = rowThird_[size_t(n - 1)];
        // Taken before loading, so the caption offset and the click connection below are set once,
        // when the button is first made, and never stacked on a rebuild.
        const bool newFunction = !function;
        if (!functionKey.empty()) {
            function = LoadButton(function, parent, u"MOUSE", functionKey, mouse);
        } else {
            // A skin without this row's key hides any control an earlier skin left, rather than
            // deleting it.
            SetShown(function, false);
        }
        if (!secondKey.empty()) {
            second = LoadButton(second, parent, u"MOUSE", secondKey, mouse);
        } else {
            SetShown(second, false);
        }
        // The third control is placed by the key numbered 30 + n directly, not looked up through
        // "F". Its colours are set only when it is first made.
        SkinButton* newThird = LoadButton(third, parent, u"MOUSE", Key(30 + n), mouse, false);
        if (newThird && !third) {
            newThird->SetTextColours(kRowThirdColour, kRowThirdColour);
            newThird->hoverColour = kRowThirdColour;
        }
        third = newThird;
        if (function && newFunction) {
            // The caption keeps clear of the accent bar at the button's left.
            function->SetTextOffset(kAccentBarClearance, 0);
            const int row = n - 1;
            // The row index is captured, not the pointer, so the click acts on whatever button the
            // row holds at that moment.
            connect(function, &BitmapButton::clicked, this, [this, row] {
                // With a menu open the click only closes it.
                const bool menuWasOpen = OpenPopupMenu() != nullptr;
                host_.BeginCommand(rowFunction_[size_t(row)]);
                if (!menuWasOpen) {
                    OnFunctionButton(row);
                }
            });
        }
    }
    // Wiring that must happen only once is kept to the first build; later builds only reload the
    // controls.
    if (first) {
        OnClick(gamingOn_, [this] { OnGamingMode(true); });
        OnClick(gamingOff_, [this] { OnGamingMode(false); });
        // The arrows walk the function buttons; Space or Enter opens the menu.
        SetArrowGroup(std::vector<QWidget*>(rowFunction_.begin(), rowFunction_.end()), false);
        for (SkinButton* s : rowSecond_) {
            if (s) {
                MakeTabStop(s, false);  // the number badge does what its row's button does
            }
        }
        for (SkinButton* label : rowThird_) {
            if (label) {
                MakeTabStop(label, false);  // the row's name, read as the function button's name
            }
        }
    }
}

// All 23 controls (the pair plus three per row) cut their pictures again from the current mouse
// background.
void ButtonsPage::Recut() {
    const QImage& mouse = host_.MouseBackground();
    room::Recut(gamingOn_, mouse);
    room::Recut(gamingOff_, mouse);
    for (int row = 0; row < kRows; ++row) {
        for (SkinButton* b : {rowFunction_[size_t(row)], rowSecond_[size_t(row)], rowThird_[size_t(row)]}) {
            room::Recut(b, mouse);
        }
    }
}

void ButtonsPage::Refresh() {
    const ProfileSettings& p = Current();
    // Captions are looked up in the skin's text file, read afresh from its path on every refresh.
    const IniFile language(SkinIni().Path());
    for (int row = 0; row < kRows; ++row) {
        if (SkinButton* b = rowFunction_[size_t(row)]) {
            b->SetText(ToQString(AssignmentLabel(p.ButtonAssigned[row], p.GamingMode, language,
                                                 host_.State().paths)),
                       0, -1);
        }
    }
    if (gamingOn_ && gamingOff_) {
        // Only a value of 1 means on: with GamingMode 2, for example, the off button is checked.
        gamingOn_->SetCheck(p.GamingMode == 1);
        gamingOff_->SetCheck(p.GamingMode != 1);
    }
}

void ButtonsPage::Show(bool shown) {
    SetShown(gamingOn_, shown);
    SetShown(gamingOff_, shown);
    for (int row = 0; row < kRows; ++row) {
        SetShown(rowFunction_[size_t(row)],
                 shown && rowFunction_[size_t(row)] && HasEntry(u"MOUSE", RowKey(row + 1)));
        SetShown(rowSecond_[size_t(row)], shown && HasEntry(u"MOUSE", RowKey(21 + row)));
        SetShown(rowThird_[size_t(row)], shown && HasEntry(u"MOUSE", Key(31 + row)));
    }
    if (shown) {
        // Started only if stopped, since start restarts the timer: repeated Show(true) calls would
        // otherwise keep pushing the next tick 200 ms away.
        if (!rowHoverTimer_.isActive()) {
            rowHoverTimer_.start();
        }
        return;
    }
    rowHoverTimer_.stop();
    // A row left lit when the page hid would still look lit on return, because the timer that
    // clears it is stopped.
    for (int row = 0; row < kRows; ++row) {
        for (SkinButton* b : {rowFunction_[size_t(row)], rowSecond_[size_t(row)], rowThird_[size_t(row)]}) {
            if (b && b->IsHover()) {
                b->SetHover(false);
            }
        }
    }
}

void ButtonsPage::Draw(QPainter& p) const {
    // The picture is drawn first, then the text over it in the large font, wrapped at word breaks.
    DrawSkinImage(p, u"MOUSE_PIC", u"Mouse", kDefaultPictureFolder);
    p.setFont(SkinFont(kLargeFont));
    DrawSkinText(p, u"MOUSE_TEXT", u"1", kDtWordBreak);
}

void ButtonsPage::OnGamingMode(bool on) {
    // Writes to the current profile only; Refresh then updates the pair's checks and the captions
    // for the new mode.
    Current().GamingMode = on ? 1 : 0;
    Refresh();
}

void ButtonsPage::OnFunctionButton(int row) {
    SkinButton* b = rowFunction_[size_t(row)];
    if (!b) {
        return;
    }
    // Recorded so that MenuChoice, called later by the menu, knows which row the choice is for.
    selectedButton_ = row;
    const QRect r = b->geometry();
    // The menu opens one pixel past the button's right edge, level with its top; the gaming flag
    // picks which menu is built.
    PopupMenu* menu =
        CreateFunctionMenu(&host_.Surface(), QPoint(r.right() + 1, r.top()), Current().GamingMode == 1);
    TakeChoices(menu);
    SetOpenPopupMenu(menu);
    menu->Show();
}

bool ButtonsPage::MenuChoice(int code, int subCode) {
    AppState& state = host_.State();
    const int button = selectedButton_;
    // The rules judge the choice against the working copy and say whether it is done, refused with
    // a warning, or needs a macro or recoil picked first.
    const FunctionChoice choice = ChooseFunction(state.copies.working, button, code, subCode);
    switch (choice.outcome) {
        case ChoiceOutcome::LastLeftClick:
        case ChoiceOutcome::TooManySequences:
            // A warning code of 0 has no text, so nothing is shown.
            if (const int warning = WarningCode(choice.Warning()); warning != 0) {
                host_.Dialogs().warning(&host_.Surface(), warning);
            }
            break;
        case ChoiceOutcome::OpenMacroSelection: {
            const SelectionPreset preset = MacroSelectionPreset(state.macros, choice);
            // An empty result is a cancelled selection, and the row keeps its function.
            if (const auto chosen = host_.Selection().SelectMacro(&host_.Surface(), state, preset)) {
                ReportGone(FinishMacroSelection(state, button, *chosen));
            }
            break;
        }
        case ChoiceOutcome::OpenRecoilSelection: {
            const SelectionPreset preset = RecoilSelectionPreset(state.recoil, choice);
            if (const auto chosen = host_.Selection().SelectRecoil(&host_.Surface(), state, preset)) {
                ReportGone(FinishRecoilSelection(state, button, *chosen));
            }
            break;
        }
        case ChoiceOutcome::Done:
        case ChoiceOutcome::NoButton:
            break;
    }
    // Every outcome, refused and cancelled ones included, ends with a refresh and an assignments
    // change report.
    Refresh();
    host_.Changed(RoomChange::Assignments);
    return true;
}

void ButtonsPage::ReportGone(SelectionFinish finish) {
    // Another writer deleted the chosen entry while the window was open: the
    // button keeps what it had, and the user learns why.
    if (finish == SelectionFinish::Gone) {
        host_.Dialogs().failure(&host_.Surface(), FailureMessage(FailureText::EntryGoneChooseAnother));
    }
}

void ButtonsPage::OnRowHoverTimer() {
    QWidget& window = host_.Surface();
    // Nothing lights while another window is active.
    if (!window.isActiveWindow()) {
        return;
    }
    // Only a pointer the user moved lights a row: one the window opened
    // under (without a window manager it opens centred, where the pointer
    // often rests) points at nothing yet.
    const bool pointing = host_.PointerMovedSinceShown();
    const QPoint cursor = window.mapFromGlobal(QCursor::pos());
    // For example, with the pointer over row 2's badge, row 2's function button, badge and label
    // are all lit and every other row is cleared.
    for (int row = 0; row < kRows; ++row) {
        SkinButton* controls[3] = {rowFunction_[size_t(row)], rowSecond_[size_t(row)],
                                   rowThird_[size_t(row)]};
        bool over = false;
        for (SkinButton* b : controls) {
            // Geometry is in the surface's coordinates, the same space the cursor was mapped into,
            // because the controls are built with the surface as parent.
            over = over || (pointing && b && b->isVisible() && b->geometry().contains(cursor));
        }
        for (SkinButton* b : controls) {
            // Only changes are applied, so an unchanged row is left untouched on each tick.
            if (b && b->IsHover() != over) {
                b->SetHover(over);
            }
        }
    }
}

}  // namespace zv
