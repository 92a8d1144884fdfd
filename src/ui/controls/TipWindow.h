#pragma once
// TipWindow: the small shaped pop-up that shows a slider's value: a white bold
// text on RGB(255, 103, 97), cut to the outline of skins/tip.bmp.

#include <QImage>
#include <QWidget>

namespace zv {

class TipWindow : public QWidget {
    Q_OBJECT
  public:
    explicit TipWindow(QWidget* parent = nullptr);
    void SetText(const QString& text);
    QString Text() const { return text_; }
    QImage RenderImage() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString text_ = QStringLiteral("0");
    QImage picture_;
};

}  // namespace zv
