#pragma once
// InPlaceEdit: a small text field laid over one row of a list to change the
// row's number (the macro editor's delay). Enter or leaving the field commits,
// Escape cancels. A commit posts `committed` to the owner, which then reads
// EditResult() and deletes the field; a cancel posts nothing.

#include <QPointer>
#include <QWidget>

class QLineEdit;

namespace zv {

class InPlaceEdit : public QWidget {
    Q_OBJECT
  public:
    explicit InPlaceEdit(QWidget* owner);

    // Places the field at rowRect (owner coordinates), shows it with all text
    // selected and focused; maxChars 0 means no limit.
    void Open(const QRect& rowRect, const QString& initialText, int maxChars);

    QString Text() const { return text_; }
    QLineEdit* Editor() const { return edit_; }
    void Commit();
    void Cancel();

    // Process-wide results of the last commit (as the original's globals).
    static int EditResult();
    static bool Finished();
    static void ClearFinished();

  signals:
    // Posted (queued): message 17413, wParam = the field.
    void committed(InPlaceEdit* field);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void CloseEditor();

    QLineEdit* edit_ = nullptr;
    QString text_;
    int maxChars_ = 0;
    bool closing_ = false;
};

}  // namespace zv
