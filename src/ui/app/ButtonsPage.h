#pragma once
// The buttons page: the gaming-mode pair and the seven button rows over the
// mouse picture. A row's function button opens the function menu; its choice
// goes to the button-function rules, which may ask for a macro or recoil
// selection first. The three controls of a row share the row's hover look,
// kept by timer 4 while the page shows.

#include <QTimer>
#include <array>

#include "core/appstate/SelectionPreset.h"
#include "ui/app/MainWindowRoom.h"

namespace zv {

class ButtonsPage : public MainWindowPage {
    Q_OBJECT
  public:
    static constexpr int kRows = 7;

    explicit ButtonsPage(RoomHost& host);

    void Build(bool first) override;
    void Recut() override;
    void Refresh() override;
    void Show(bool shown) override;
    void Draw(QPainter& painter) const override;
    bool MenuChoice(int code, int subCode) override;

    // Timer 4: the hover look of the rows.
    void OnRowHoverTimer();
    bool RowHoverTimerRunning() const { return rowHoverTimer_.isActive(); }
    void StopRowHover() { rowHoverTimer_.stop(); }

    SkinButton* GamingButton(bool on) const { return on ? gamingOn_ : gamingOff_; }
    SkinButton* FunctionButton(int row) const { return rowFunction_[size_t(row)]; }
    SkinButton* RowSecond(int row) const { return rowSecond_[size_t(row)]; }
    SkinButton* RowThird(int row) const { return rowThird_[size_t(row)]; }

  private:
    void OnFunctionButton(int row);
    void OnGamingMode(bool on);
    void ReportGone(SelectionFinish finish);

    int selectedButton_ = -1;  // the row whose function menu opened last
    SkinButton* gamingOn_ = nullptr;
    SkinButton* gamingOff_ = nullptr;
    std::array<SkinButton*, kRows> rowFunction_{};
    std::array<SkinButton*, kRows> rowSecond_{};
    std::array<SkinButton*, kRows> rowThird_{};
    QTimer rowHoverTimer_;
};

}  // namespace zv
