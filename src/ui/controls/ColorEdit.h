#pragma once
// ColorEdit: a single-line edit in chosen text and background colours, its
// line centred vertically, optionally taking signed digits only. A disabled
// field shows its text straight on the window, dimmed and without its box,
// so that it does not look as if it could be typed into.

#include <QLineEdit>

namespace zv {

class ColorEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit ColorEdit(QWidget* parent = nullptr);

    void SetColours(QRgb text, QRgb background);
    void SetSignedDigitsOnly(bool on = true) { signedDigitsOnly_ = on; }
    bool SignedDigitsOnly() const { return signedDigitsOnly_; }
    void SetFont(const QString& face, int pixelHeight);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void ShowEnabledLook();

    bool signedDigitsOnly_ = false;
    QRgb text_ = 0xFFFFFFFF;
    QRgb background_ = 0xFF000000;
};

}  // namespace zv
