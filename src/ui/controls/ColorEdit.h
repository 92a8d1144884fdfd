#pragma once
// ColorEdit: a single-line edit in chosen text and background colours, its
// line centred vertically, optionally taking signed digits only.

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

  private:
    bool signedDigitsOnly_ = false;
};

}  // namespace zv
