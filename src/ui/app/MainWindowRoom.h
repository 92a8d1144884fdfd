#pragma once
// The rooms of the main window: the three pages (buttons, sensitivity,
// lighting) and the profile column. Each room owns its controls, builds them
// from its own entries of the language file, shows the working copy on them
// and turns their clicks into calls of the core rules. A room reaches the
// window only through RoomHost and never another room: what one room changes
// that others show goes back through the host, which refreshes them.

#include <QObject>
#include <QRect>
#include <QRgb>
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/appstate/AppState.h"
#include "core/mainwindow/MainWindowRules.h"
#include "core/skin/SkinRect.h"

class QColor;
class QImage;
class QPainter;
class QPoint;
class QWidget;

namespace zv {

class FileDialogs;
class PopupMenu;
class SelectionWindows;
class SkinButton;
class SkinSlider;
struct MainWindowDialogs;

// What the user changed that rooms other than the one that changed it show.
enum class RoomChange {
    // A button's function: the lists mark the entries the buttons use.
    Assignments,
    // Another profile became the current one: every room shows it.
    Profile,
    // The working copy took values from outside the window (an imported
    // profile, the defaults): every room shows them and the background
    // picture follows the stored one.
    Settings,
};

// The window as its rooms see it.
class RoomHost {
  public:
    // The widget the rooms' controls are children of.
    virtual QWidget& Surface() = 0;
    // The working copy, the stores and the paths.
    virtual AppState& State() = 0;
    // The page shown and the page state the core rules keep.
    virtual PageState& Pages() = 0;
    // The composed backgrounds the controls cut their pieces from.
    virtual const QImage& PageBackground() const = 0;
    virtual const QImage& MouseBackground() const = 0;
    virtual MainWindowDialogs& Dialogs() = 0;
    virtual FileDialogs& Files() = 0;
    virtual SelectionWindows& Selection() = 0;
    // Every command begins here: an open menu closes, a pending rename is
    // committed unless source is the name editor itself.
    virtual void BeginCommand(const QObject* source) = 0;
    virtual void Changed(RoomChange change) = 0;
    // Before a step that would drop the unapplied edits: true when there are
    // none, or the user chose to apply them (and they were written) or to
    // discard them (the working copy is then the applied one again); false
    // when the user went back.
    virtual bool MayDropUnappliedEdits() = 0;
    // Installs a background picture (the built-in one for an empty path).
    virtual void ShowBackgroundPicture(const std::filesystem::path& path) = 0;
    virtual void Redraw(const QRect& area) = 0;
    // The colour the window draws at a point, as a paint draws it.
    virtual std::optional<QRgb> DrawnColourAt(const QPoint& at) = 0;
    // Whether the pointer has moved over the window since it was shown: a
    // pointer the window merely opened under points at nothing yet.
    virtual bool PointerMovedSinceShown() const = 0;

  protected:
    ~RoomHost() = default;
};

class MainWindowRoom : public QObject {
    Q_OBJECT
  public:
    explicit MainWindowRoom(RoomHost& host);

    // Creates the room's controls (first build) or places and re-captions
    // them from the language file now in use; a skin without an entry simply
    // lacks that control.
    virtual void Build(bool first) = 0;
    // Every control cuts its background piece again from the host's
    // backgrounds, at the place it stands.
    virtual void Recut() = 0;
    // Shows the working copy.
    virtual void Refresh() = 0;

  protected:
    // A click on button runs `run` after the host began the command.
    void OnClick(SkinButton* button, std::function<void()> run);
    // An on/off pair of which only the button of the current value shows: a
    // click on the shown one sets the other value.
    void OnSwitch(SkinButton* on, SkinButton* off, std::function<void(bool on)> set);
    ProfileSettings& Current();
    const ProfileSettings& Current() const;

    RoomHost& host_;
};

// One page of the main window: its controls show only while it is shown.
class MainWindowPage : public MainWindowRoom {
    Q_OBJECT
  public:
    MainWindowPage(RoomHost& host, int page);

    int PageValue() const { return page_; }
    // Shows the page's controls when shown, hides them otherwise.
    virtual void Show(bool shown) = 0;
    // The page's texts and pictures, then what lies over them (colour cells,
    // frames), on the window's background.
    virtual void Draw(QPainter& painter) const = 0;
    virtual void DrawExtras(QPainter& /*painter*/) const {}
    // A left press on the painted area of the shown page; true when taken.
    virtual bool PointerPressed(const QPoint& /*at*/) { return false; }
    virtual void PointerMoved(const QPoint& /*at*/) {}
    virtual void PointerLeft() {}
    // Another page is being shown.
    virtual void Hidden() {}
    // A choice of a menu the page opened; false when it is not the page's.
    virtual bool MenuChoice(int /*code*/, int /*subCode*/) { return false; }
    // The regions Tab reads the page in, in order, given the page's own
    // column and the list column beside it: by default the page column,
    // then the other.
    virtual std::vector<QRect> ReadingRegions(const QRect& pageColumn, const QRect& listColumn) const {
        return {pageColumn, listColumn};
    }

    SkinSlider* Slider(int id) const;
    // A slider move: sets the field and redraws what it drives.
    void OnSliderValue(int value, int id);

  protected:
    // The page's sliders (kMainSliders rows of this page).
    void BuildSliders();
    void RecutSliders();
    void RefreshSliders();
    void ShowSliders(bool shown);
    // What else a slider move of this page redraws.
    virtual void SliderMoved(SliderEffect /*effect*/) {}
    // The menu's choice closes it and comes to MenuChoice.
    void TakeChoices(PopupMenu* menu);

  private:
    int page_;
    std::array<SkinSlider*, kMainSliders.size()> sliders_{};  // by id - 10000
    bool refreshing_ = false;
};

// Helpers the rooms share.
namespace room {

inline constexpr char kDefaultPictureFolder[] = "skins\\DefaultPic\\";
// The page fonts.
inline constexpr int kSmallFont = 19;
inline constexpr int kLargeFont = 21;

QRect ToQRect(const IntRect& r);
IntRect ReadRect(std::u16string_view section, std::u16string_view key);
std::u16string Key(int n);
QString Q(const std::string& text);
bool HasEntry(std::u16string_view section, std::u16string_view key);
// Builds or re-skins one button only when the language file has its entry:
// a skin without it simply lacks the control (one built before is hidden).
SkinButton* LoadButton(SkinButton* button, QWidget* parent, std::u16string_view section,
                       std::u16string_view key, const QImage& background, bool lightText = true);
void SetShown(QWidget* widget, bool shown);
void Recut(SkinButton* button, const QImage& background);
// Colour values keep red in the low byte.
QColor FromColourRef(uint32_t colour);
uint32_t ToColourRef(QRgb colour);
// A label of a choice (level, rate, lift-off) in the colour LabelColour gives
// (0xRRGGBB), haloed so it reads over the user's picture.
void DrawLabel(QPainter& painter, const QRect& rect, const QString& text, uint32_t colour, unsigned flags);
// The white frame of a chosen or hovered colour cell.
void DrawCellFrame(QPainter& painter, const IntRect& cell);

}  // namespace room

}  // namespace zv
