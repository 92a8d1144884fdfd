#include "platform/InputCapture.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <optional>

#include "core/input/VirtualKeys.h"
#include "core/settings/DataPaths.h"
#include "core/settings/Log.h"
#include "platform/KbHookLibrary.h"

namespace zv {

namespace {

constexpr quint32 kKeyMessage = 1034;
constexpr quint32 kMouseMessage = 5121;

struct Key {
    uint16_t vk;
    bool extended;
};

// X keycodes (evdev + 8) of the right-hand modifiers; on xcb and wayland Qt
// gives them as the native scan code.
constexpr quint32 kRightShiftKeycode = 62;
constexpr quint32 kRightControlKeycode = 105;
constexpr quint32 kRightAltKeycode = 108;
constexpr quint32 kRightSuperKeycode = 134;

// Keypad keys by Qt key, with Num Lock on or off.
std::optional<Key> KeypadKey(int qtKey) {
    switch (qtKey) {
        case Qt::Key_Enter:
            return Key{0x6C, true};
        case Qt::Key_Slash:
            return Key{0x6F, true};
        case Qt::Key_Asterisk:
            return Key{0x6A, false};
        case Qt::Key_Plus:
            return Key{0x6B, false};
        case Qt::Key_Minus:
            return Key{0x6D, false};
        case Qt::Key_Period:
        case Qt::Key_Comma:
        case Qt::Key_Delete:
            return Key{0x6E, false};
        case Qt::Key_Insert:
            return Key{0x60, false};
        case Qt::Key_End:
            return Key{0x61, false};
        case Qt::Key_Down:
            return Key{0x62, false};
        case Qt::Key_PageDown:
            return Key{0x63, false};
        case Qt::Key_Left:
            return Key{0x64, false};
        case Qt::Key_Clear:
            return Key{0x65, false};
        case Qt::Key_Right:
            return Key{0x66, false};
        case Qt::Key_Home:
            return Key{0x67, false};
        case Qt::Key_Up:
            return Key{0x68, false};
        case Qt::Key_PageUp:
            return Key{0x69, false};
        default:
            if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
                return Key{static_cast<uint16_t>(0x60 + qtKey - Qt::Key_0), false};
            }
            return std::nullopt;
    }
}

// For events without a keysym (the offscreen platform, synthesised events):
// the Qt key, the keypad modifier and the scan code for left or right.
std::optional<Key> KeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers, quint32 scanCode) {
    if (modifiers & Qt::KeypadModifier) {
        if (const auto key = KeypadKey(qtKey)) {
            return key;
        }
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) {
        return Key{static_cast<uint16_t>(0x70 + qtKey - Qt::Key_F1), false};
    }
    switch (qtKey) {
        case Qt::Key_Shift:
            return scanCode == kRightShiftKeycode ? Key{0xA1, false} : Key{0xA0, false};
        case Qt::Key_Control:
            return scanCode == kRightControlKeycode ? Key{0xA3, true} : Key{0xA2, false};
        case Qt::Key_Alt:
            return scanCode == kRightAltKeycode ? Key{0xA5, true} : Key{0xA4, false};
        case Qt::Key_AltGr:
            return Key{0xA5, true};
        case Qt::Key_Meta:  // the Windows keys, as Qt names them on Linux
            return scanCode == kRightSuperKeycode ? Key{0x5C, true} : Key{0x5B, true};
        case Qt::Key_Super_L:
            return Key{0x5B, true};
        case Qt::Key_Super_R:
            return Key{0x5C, true};
        case Qt::Key_Menu:
            return Key{0x5D, true};
        case Qt::Key_Escape:
            return Key{0x1B, false};
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return Key{0x09, false};
        case Qt::Key_Backspace:
            return Key{0x08, false};
        case Qt::Key_Return:
            return Key{0x0D, false};
        case Qt::Key_Enter:
            return Key{0x6C, true};
        case Qt::Key_Insert:
            return Key{0x2D, true};
        case Qt::Key_Delete:
            return Key{0x2E, true};
        case Qt::Key_Pause:
            return Key{0x13, false};
        case Qt::Key_Print:
        case Qt::Key_SysReq:
            return Key{0x2C, true};
        case Qt::Key_Home:
            return Key{0x24, true};
        case Qt::Key_End:
            return Key{0x23, true};
        case Qt::Key_Left:
            return Key{0x25, true};
        case Qt::Key_Up:
            return Key{0x26, true};
        case Qt::Key_Right:
            return Key{0x27, true};
        case Qt::Key_Down:
            return Key{0x28, true};
        case Qt::Key_PageUp:
            return Key{0x21, true};
        case Qt::Key_PageDown:
            return Key{0x22, true};
        case Qt::Key_CapsLock:
            return Key{0x14, false};
        case Qt::Key_NumLock:
            return Key{0x90, true};
        case Qt::Key_ScrollLock:
            return Key{0x91, false};
        default:
            break;
    }
    // Qt numbers the printable Latin-1 keys as their (upper-case) keysyms.
    if (qtKey > 0 && qtKey < 0x100) {
        if (const auto key = VirtualKeyFromKeysym(static_cast<uint32_t>(qtKey))) {
            return Key{key->vk, key->extended};
        }
    }
    return std::nullopt;
}

std::optional<Key> KeyFromEvent(const QKeyEvent& event) {
    // On xcb and wayland the native virtual key is the keysym and the scan
    // code the X keycode.
    if (const quint32 keysym = event.nativeVirtualKey(); keysym != 0) {
        if (const auto key = VirtualKeyFromKey(keysym, event.nativeScanCode())) {
            return Key{key->vk, key->extended};
        }
        return std::nullopt;
    }
    return KeyFromQt(event.key(), event.modifiers(), event.nativeScanCode());
}

// Qt's buttons in X numbering, so both sources share one table.
int XButton(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton:
            return 1;
        case Qt::MiddleButton:
            return 2;
        case Qt::RightButton:
            return 3;
        case Qt::BackButton:
            return 8;
        case Qt::ForwardButton:
            return 9;
        default:
            return 0;
    }
}

}  // namespace

InputCapture::InputCapture(QWidget* editorWindow)
    : InputCapture(editorWindow, ProgramFolder() / "KBHook.so") {}

InputCapture::InputCapture(QWidget* editorWindow, const std::filesystem::path& pluginPath)
    : QObject(editorWindow), editor_(editorWindow) {
    target_.version = ZV_KBHOOK_CONTRACT_VERSION;
    target_.context = this;
    target_.post = &InputCapture::PostFromPlugin;
    if (!LoadPlugin(pluginPath)) {
        qApp->installEventFilter(this);
    }
}

InputCapture::~InputCapture() {
    UnloadPlugin();
}

bool InputCapture::LoadPlugin(const std::filesystem::path& pluginPath) {
    std::string whyNot;
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        whyNot = "no X11 display";
    } else if (auto lib = KbHookLibrary::Load(pluginPath, &whyNot)) {
        plugin_ = std::move(lib);
        InstallPluginHooks();
        plugin_->hookDlg(&target_);
        plugin_->enablehook(0);
        plugin_->enablemousehook(0);
        if (plugin_->active()) {
            return true;
        }
        whyNot = "the plugin's capture did not start";
        UnloadPlugin();
    }
    WriteLog("Macro recording inside the editor window only: " + whyNot);
    return false;
}

void InputCapture::UnloadPlugin() {
    if (!plugin_) {
        return;
    }
    // After these return the plugin calls PostFromPlugin no more; reports
    // already queued to this object are dropped with it.
    plugin_->removehook();
    plugin_->removemousehook();
    plugin_.reset();
}

void InputCapture::InstallPluginHooks() {
    plugin_->installhook(&target_);
    plugin_->installmousehook(&target_);
}

void InputCapture::SetRecording(bool on) {
    recording_ = on;
    keysDown_.reset();
    if (plugin_) {
        plugin_->enablehook(on ? 1 : 0);
        plugin_->enablemousehook(on ? 1 : 0);
    }
}

void InputCapture::AfterFieldCommit() {
    if (plugin_) {
        InstallPluginHooks();
    }
}

// Called on the plugin's thread.
void InputCapture::PostFromPlugin(void* context, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    auto* self = static_cast<InputCapture*>(context);
    QMetaObject::invokeMethod(
        self,
        [self, message, wParam, lParam] {
            // Reports still under way when recording stopped are not part of it.
            if (self->recording_) {
                self->Report(message, static_cast<quint32>(wParam), static_cast<quint32>(lParam));
            }
        },
        Qt::QueuedConnection);
}

void InputCapture::Report(quint32 message, quint32 virtualKey, quint32 flags) {
    if (message == kKeyMessage && virtualKey < keysDown_.size()) {
        const bool release = flags & kKeyFlagRelease;
        if (release && !keysDown_.test(virtualKey)) {
            return;
        }
        keysDown_.set(virtualKey, !release);
    }
    emit captured(message, virtualKey, flags);
}

bool InputCapture::IsPropagatedCopy(const QEvent* event, QWidget* receiver) {
    // Keys are handed on as the same object; mouse events as copies with the
    // position moved to the parent, keeping type, button and timestamp.
    const auto& input = static_cast<const QInputEvent&>(*event);
    const int button = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease
                           ? 0
                           : static_cast<int>(static_cast<const QMouseEvent&>(*event).button());
    const bool sameInput =
        event == lastEvent_ || (button != 0 && event->type() == last_.type && button == last_.button &&
                                input.timestamp() == last_.timestamp);
    if (sameInput && lastReceiver_ && receiver != lastReceiver_ && receiver->isAncestorOf(lastReceiver_)) {
        lastReceiver_ = receiver;
        return true;
    }
    lastEvent_ = event;
    last_ = {event->type(), button, input.timestamp()};
    lastReceiver_ = receiver;
    return false;
}

bool InputCapture::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    const bool key = type == QEvent::KeyPress || type == QEvent::KeyRelease;
    const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                       type == QEvent::MouseButtonDblClick;
    if ((!key && !mouse) || !recording_ || !editor_) {
        return false;
    }
    // Widgets only: the window-system window sees each event before its widget.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != editor_ || IsPropagatedCopy(event, widget)) {
        return false;
    }
    if (key) {
        const auto& keyEvent = static_cast<const QKeyEvent&>(*event);
        const bool release = type == QEvent::KeyRelease;
        // A held key repeats as release + press pairs; only the presses go
        // out, and the recorder drops a report equal to the last one.
        if (release && keyEvent.isAutoRepeat()) {
            return false;
        }
        if (const auto k = KeyFromEvent(keyEvent)) {
            Report(kKeyMessage, k->vk, KeyReportFlags(k->extended, release));
        }
    } else {
        const auto& mouseEvent = static_cast<const QMouseEvent&>(*event);
        // The second press of a double click comes as a double-click event.
        const bool release = type == QEvent::MouseButtonRelease;
        if (const auto report = MouseReportFromButton(XButton(mouseEvent.button()), release)) {
            Report(kMouseMessage, report->message, report->extraButton);
        }
    }
    return false;
}

}  // namespace zv
