// `window macro-editor`: the macro editor over a freshly recorded macro with
// delays (a key, a mouse button and another key, the middle delay selected),
// as it looks once recording stopped. `window macro-select`: the selection
// window over a few macros with one chosen and the repeat count mode. Both
// read the user's macro list for names and write nothing.

#include <QApplication>
#include <QPainter>

#include "WindowRenderers.h"
#include "core/controls/Clock.h"
#include "core/macros/MacroRecorder.h"
#include "core/settings/DataPaths.h"
#include "ui/controls/SkinButton.h"
#include "ui/macros/MacroEditorWindow.h"
#include "ui/macros/MacroEventListBox.h"
#include "ui/macros/MacroSelectWindow.h"

namespace zv {
namespace {

// The window with its children, as the screen would show it.
QImage Picture(QWidget& window) {
    window.ensurePolished();
    QApplication::processEvents();
    return window.grab().toImage();
}

// The user's macros, from the store file the editor would save into.
MacroStore UserMacros(const SettingsPaths& paths) {
    MacroStore store;
    if (!paths.macro.empty()) {
        SetSettingsPaths(paths);
        LoadStore(store, paths.macro);
    }
    return store;
}

QImage RenderMacroEditor(const std::vector<std::string>& options, std::string& error) {
    if (!options.empty()) {
        error = "macro-editor takes no options";
        return {};
    }
    ManualClock clock;
    SetControlClock(&clock);
    QImage image;
    {
        const SettingsPaths paths = DefaultSettingsPaths();
        MacroEditorWindow window(UserMacros(paths), paths.macro, MacroEditorWindow::kNewMacro);
        window.showWarning = nullptr;
        emit window.RecordButton()->clicked();
        struct Input {
            uint32_t afterMs, message, key, flags;
        };
        const Input inputs[] = {
            {0, kHookKeyMessage, 0x41, 0},      {85, kHookKeyMessage, 0x41, 0x80},
            {240, kHookMouseMessage, 0x201, 0}, {60, kHookMouseMessage, 0x202, 0},
            {410, kHookKeyMessage, 0x20, 0},    {95, kHookKeyMessage, 0x20, 0x80},
            {1250, kHookKeyMessage, 0x0D, 0},   {70, kHookKeyMessage, 0x0D, 0x80},
        };
        for (const Input& in : inputs) {
            clock.Advance(in.afterMs);
            window.OnCapturedInput(in.message, in.key, in.flags);
        }
        clock.Advance(600);
        emit window.RecordButton()->clicked();
        window.EventList()->setCurrentRow(4);
        window.EventList()->scrollToTop();
        image = Picture(window);
    }
    SetControlClock(nullptr);
    return image;
}

QImage RenderMacroSelect(const std::vector<std::string>& options, std::string& error) {
    if (!options.empty()) {
        error = "macro-select takes no options";
        return {};
    }
    MacroStore store;
    for (const char16_t* name :
         {u"Macro 1", u"Quick reload", u"Crouch jump", u"Build wall", u"Copy and paste"}) {
        store.names.push_back(name);
    }
    MacroSelectWindow window(store, {2, 1, 3});
    return Picture(window);
}

const WindowRendererRegistration kEditor("macro-editor", {"macro-editor", RenderMacroEditor});
const WindowRendererRegistration kSelect("macro-select", {"macro-select", RenderMacroSelect});

}  // namespace
}  // namespace zv
