#pragma once
// A press anywhere in a window closes the open popup menu first (except a
// press on the menu itself), and the window's end closes a menu it owns.
// Installed on the window once its controls exist.

#include <QObject>

class QWidget;

namespace zv {

class PressClosesMenu : public QObject {
    Q_OBJECT
  public:
    // Watches window and every child it has now; becomes the window's child.
    explicit PressClosesMenu(QWidget* window);
    ~PressClosesMenu() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* window_;
};

}  // namespace zv
