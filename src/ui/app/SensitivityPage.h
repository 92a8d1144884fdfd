#pragma once
// The sensitivity page: the level, speed and report-rate sliders, the
// acceleration and page-scroll switches, the seven level value buttons with
// their resolution menu, and the painted level colour cells (a click opens the
// colour window for that level) and rate labels.

#include <array>

#include "ui/app/MainWindowRoom.h"

namespace zv {

class SensitivityPage : public MainWindowPage {
    Q_OBJECT
  public:
    explicit SensitivityPage(RoomHost& host);

    void Build(bool first) override;
    void Recut() override;
    void Refresh() override;
    void Show(bool shown) override;
    void Draw(QPainter& painter) const override;
    void DrawExtras(QPainter& painter) const override;
    bool PointerPressed(const QPoint& at) override;
    void PointerMoved(const QPoint& at) override;
    void PointerLeft() override;
    void Hidden() override;
    bool MenuChoice(int code, int subCode) override;
    // The page has no list column: its rows (the level buttons, the sliders,
    // the switches) run across the whole width and read as rows.
    std::vector<QRect> ReadingRegions(const QRect& pageColumn, const QRect& listColumn) const override {
        return {pageColumn.united(listColumn)};
    }

    // The selected level and shown rate follow the current profile.
    void FollowProfile();
    // The helper switched profile `slot` to `level` (both already checked).
    void ShowDeviceLevel(int slot, int level);

    SkinButton* AccelerationButton(bool on) const { return on ? accelOn_ : accelOff_; }
    SkinButton* PageScrollButton(bool on) const { return on ? scrollOn_ : scrollOff_; }
    SkinButton* LevelButton(int level) const { return levelButtons_[size_t(level)]; }

  protected:
    void SliderMoved(SliderEffect effect) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void ReadRectangles();
    void RefreshLevelLabels();
    void OnLevelButton(int level);
    void OnLevelCellClicked(int level);
    void OnAcceleration(bool on);
    void OnPageScroll(bool on);

    int menuLevel_ = -1;  // the level whose resolution menu is open
    SkinButton* accelOn_ = nullptr;
    SkinButton* accelOff_ = nullptr;
    SkinButton* scrollOn_ = nullptr;
    SkinButton* scrollOff_ = nullptr;
    std::array<SkinButton*, kLevelCount> levelButtons_{};

    std::array<IntRect, kLevelCount> dpiCellRects_{};
    std::array<IntRect, kLevelCount> dpiValueRects_{};
    std::array<IntRect, kLevelCount> dpiLabelRects_{};
    std::array<IntRect, 4> pollRateRects_{};
    IntRect levelAreaRect_{};
    IntRect rateAreaRect_{};
};

}  // namespace zv
