#pragma once
// The macro editor's input while it records, as the (message, virtual-key,
// flags) reports the macro recorder takes: message 1034 for keys (flags 0x80
// on release, 0x01 for an extended key) and 5121 for mouse buttons
// (virtualKey the mouse message 0x201..0x20C, flags 1 back / 2 forward for the
// extra buttons).
//
// Two sources, never both at once:
//  - on X11, when ProgramFolder/KBHook.so is there and usable, the plugin's
//    system-wide capture: keys and buttons pressed in any program;
//  - otherwise (Wayland, offscreen, no plugin) the editor window's own Qt key
//    and mouse events, which pass on to the window unchanged.
// Both give the same codes for the same key.
//
// How the editor drives it:
//   creation     InputCapture capture(editorWindow); connect captured to the
//                recorder (MacroRecorder::OnHookEvent with the editor's clock
//                and hit test). The plugin's hooks are installed, silenced.
//   record/stop  SetRecording(true / false); nothing is reported while off.
//   field commit AfterFieldCommit() once an in-place edit field has committed.
//   destruction  the destructor removes the hooks and unloads the plugin (a
//                child of the editor window goes with it).
// Reports arrive on the UI thread (from the plugin through a queued call). A
// key release goes out only when its press went out in the same recording.

#include <QObject>
#include <QPointer>
#include <bitset>
#include <filesystem>
#include <memory>

#include "platform/KbHookContract.h"

class QWidget;
class QEvent;

namespace zv {

class KbHookLibrary;

class InputCapture : public QObject {
    Q_OBJECT
  public:
    enum class Source { Window, Plugin };

    // Uses ProgramFolder()/KBHook.so; becomes a child of editorWindow.
    explicit InputCapture(QWidget* editorWindow);
    // The same with the plugin at pluginPath (tests, tools).
    InputCapture(QWidget* editorWindow, const std::filesystem::path& pluginPath);
    ~InputCapture() override;

    Source ActiveSource() const { return plugin_ ? Source::Plugin : Source::Window; }
    bool Recording() const { return recording_; }
    void SetRecording(bool on);
    void Start() { SetRecording(true); }
    void Stop() { SetRecording(false); }
    void AfterFieldCommit();

  signals:
    void captured(quint32 message, quint32 virtualKey, quint32 flags);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    static void PostFromPlugin(void* context, uint32_t message, uintptr_t wParam, intptr_t lParam);
    bool LoadPlugin(const std::filesystem::path& pluginPath);
    void UnloadPlugin();
    void InstallPluginHooks();
    bool IsPropagatedCopy(const QEvent* event, QWidget* receiver);
    void Report(quint32 message, quint32 virtualKey, quint32 flags);

    QPointer<QWidget> editor_;
    bool recording_ = false;
    std::unique_ptr<KbHookLibrary> plugin_;
    ZvHookTarget target_{};
    // Keys whose press was reported in this recording: the release of a key
    // pressed before it started (the key that started it) is not part of it.
    std::bitset<256> keysDown_;
    // The last input event seen and the widget it went to: Qt hands an
    // ignored event on to each parent in turn, and it must count once.
    const QEvent* lastEvent_ = nullptr;
    struct InputIdentity {
        int type = 0;
        int button = 0;
        quint64 timestamp = 0;
    } last_;
    QPointer<QWidget> lastReceiver_;
};

}  // namespace zv
