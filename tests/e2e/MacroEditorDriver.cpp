#include "MacroEditorDriver.h"

#include <QImage>

#include "IpcTestSupport.h"
#include "core/common/Text.h"
#include "core/controls/ClickDebounce.h"
#include "core/skin/SkinRect.h"
#include "ui/macros/MacroEventListBox.h"
#include "ui/skin/SkinImage.h"

namespace zv::test {

namespace {

constexpr const char16_t* kPos = u"MACRO_EDIT_POS";
constexpr const char16_t* kRecordKey = u"3";
constexpr const char16_t* kRecordingLookKey = u"33";
constexpr const char16_t* kSaveKey = u"1";
constexpr const char16_t* kListKey = u"18";

bool IsWhite(QRgb c) {
    return qRed(c) >= 240 && qGreen(c) >= 240 && qBlue(c) >= 240;
}

// The centre of the white mark the recording picture shows where the idle
// one shows a red dot (the stop square); (-1, -1) when it has none.
QPoint RecordingMark() {
    const std::u16string name = ReadSkinRect(kPos, kRecordingLookKey).name;
    const QImage picture =
        QImage(QString::fromStdString(SkinPath("skins\\" + Utf16ToUtf8(name) + "_normal.png").string()));
    QRect mark;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (IsWhite(picture.pixel(x, y))) {
                mark |= QRect(x, y, 1, 1);
            }
        }
    }
    return mark.isEmpty() ? QPoint(-1, -1) : mark.center();
}

}  // namespace

bool MacroEditorDriver::OpenNew() {
    recordingMark_ = RecordingMark();
    if (!display_.Click(app_.MainWindow(), SkinCentre(u"MAIN", u"31"))) {
        return false;
    }
    window_ = display_.WaitForWindow(QString::fromLatin1(kEditorTitle), kStepTimeoutMs);
    return window_ != 0 && recordingMark_.x() >= 0;
}

bool MacroEditorDriver::ShowsRecordingLook() const {
    const std::optional<QRgb> shown =
        display_.PixelAt(window_, SkinRect(kPos, kRecordKey).topLeft() + recordingMark_);
    return shown && IsWhite(*shown);
}

bool MacroEditorDriver::StartRecording() {
    if (!display_.Click(window_, SkinCentre(kPos, kRecordKey)) ||
        !WaitFor([&] { return ShowsRecordingLook(); }, kStepTimeoutMs)) {
        return false;
    }
    recordingShown_.start();
    return true;
}

bool MacroEditorDriver::WaitForEvents(int events) {
    // The recorder selects the row of each event it takes; nothing else in
    // the list is drawn in the accent colour while the pointer is elsewhere.
    const QRect list = SkinRect(kPos, kListKey);
    auto highlighted = [&](int row) {
        const QPoint at(list.left() + 4,
                        list.top() + row * MacroEventListBox::kRowHeight + MacroEventListBox::kRowHeight / 2);
        const std::optional<QRgb> shown = display_.PixelAt(window_, at);
        return shown && (*shown & 0xFFFFFF) == (MacroEventListBox::kHighlight & 0xFFFFFF);
    };
    return WaitFor([&] { return highlighted(events - 1); }, kStepTimeoutMs);
}

bool MacroEditorDriver::StopRecording() {
    // A skinned button takes no second click within its debounce time of the
    // first; counted from when the first one was seen taken, the app's own
    // time has passed at least as far.
    WaitFor([&] { return recordingShown_.isValid() && recordingShown_.elapsed() > kClickDebounceMs; },
            kStepTimeoutMs);
    return display_.Click(window_, SkinCentre(kPos, kRecordKey)) &&
           WaitFor([&] { return !ShowsRecordingLook(); }, kStepTimeoutMs);
}

bool MacroEditorDriver::Save() {
    return display_.Click(window_, SkinCentre(kPos, kSaveKey)) &&
           display_.WaitForGone(window_, kStepTimeoutMs);
}

}  // namespace zv::test
