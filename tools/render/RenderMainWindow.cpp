// window main --page buttons|sensitivity|lighting [--list macros|recoil]
// [--row-menu ROW]: the main window on one page, from the user's settings
// (defaults when none). The lists show a few sample names, the second chosen,
// one of them marked as used by the fifth button (macros) or the third (recoil);
// --row-menu opens the action menu of a row; --menu BUTTON (1..7) the function
// menu of that mouse button (on the buttons page). --first-start shows the lists
// and buttons as stored instead of the samples: after a first start (or a
// `zuridevizav-ctl load`) into a fresh settings folder, what a new user sees.

#include <QApplication>

#include "WindowRenderers.h"
#include "core/buttons/ButtonAssignment.h"
#include "core/macros/MacroStore.h"
#include "core/recoil/RecoilStore.h"
#include "core/settings/DataPaths.h"
#include "core/settings/ProfileConfigFile.h"
#include "core/settings/StoreVerbs.h"
#include "core/skin/SkinFile.h"
#include "ui/app/MainWindow.h"
#include "ui/app/StoreListPanel.h"
#include "ui/controls/PopupMenu.h"
#include "ui/controls/SkinButton.h"
#include "ui/macros/StoreNameListBox.h"

namespace zv {
namespace {

QImage RenderMain(const std::vector<std::string>& options, std::string& error) {
    int page = kPageButtons;
    StoreListPanel::View view = StoreListPanel::View::Macros;
    int menuRow = -1;
    bool firstStart = false;
    int functionMenu = 0;
    for (size_t i = 0; i < options.size(); ++i) {
        const std::string& o = options[i];
        if (o == "--first-start") {
            firstStart = true;
            continue;
        }
        if (o == "--page" && i + 1 < options.size()) {
            const std::string& name = options[++i];
            if (name == "buttons") {
                page = kPageButtons;
            } else if (name == "sensitivity") {
                page = kPageSensitivity;
            } else if (name == "lighting") {
                page = kPageLighting;
            } else {
                error = "--page takes buttons, sensitivity or lighting, not " + name;
                return {};
            }
        } else if (o == "--list" && i + 1 < options.size()) {
            const std::string& name = options[++i];
            if (name == "macros") {
                view = StoreListPanel::View::Macros;
            } else if (name == "recoil") {
                view = StoreListPanel::View::Recoil;
            } else {
                error = "--list takes macros or recoil, not " + name;
                return {};
            }
        } else if (o == "--row-menu" && i + 1 < options.size()) {
            const std::string& row = options[++i];
            if (row.size() != 1 || row[0] < '0' || row[0] > '3') {
                error = "--row-menu takes a row of the sample list, 0 to 3, not " + row;
                return {};
            }
            menuRow = row[0] - '0';
        } else if (o == "--menu" && i + 1 < options.size()) {
            const std::string& button = options[++i];
            if (button.size() != 1 || button[0] < '1' || button[0] > '0' + MainWindow::kButtonRows) {
                error = "--menu takes a mouse button, 1 to 7, not " + button;
                return {};
            }
            functionMenu = button[0] - '0';
            page = kPageButtons;
        } else {
            error = "unknown option " + o;
            return {};
        }
    }

    MainWindow window;
    MouseSettings& s = window.Copies().working;
    ResetSettings(s);
    const SettingsPaths paths = DefaultSettingsPaths();
    std::error_code ec;
    if (!paths.mouse.empty() && std::filesystem::is_regular_file(paths.mouse, ec)) {
        LoadSettings(s, paths.mouse);
    } else {
        LoadSettings(s, IniDocument{});  // what a first start writes out
    }
    ValidateSettings(s);
    // The language chosen on the command line wins over the stored one.
    const std::string skin = SkinIni().Path().filename().string();
    s.lan_id = skin.find("En") != std::string::npos ? 1 : 0;
    window.Copies().applied = s;
    AppState& state = window.State();
    if (firstStart) {
        LoadStore(state.macros, paths.macro);
        LoadStore(state.recoil, paths.bullet);
    } else {
        // A few names, so the list shows its rows, the chosen one and a mark.
        state.macros.names = {u"Reload", u"Burst fire", u"Jump crouch", u"Build wall"};
        state.recoil.names = {u"Rifle", u"Carbine", u"Submachine gun", u"My sequence"};
        for (int i = 0; i < 4; ++i) {
            state.macros.sectionNumbers[size_t(i)] = i;
            state.recoil.ids[size_t(i)] = i;
        }
        ProfileSettings& profile = state.CurrentProfile();
        profile.ButtonAssigned[4].functionType = kFuncMacro;  // drawn as "4" on the mouse
        profile.ButtonAssigned[4].sourceIndex = 2;
        profile.ButtonAssigned[2].functionType = kFuncRecoil;
        profile.ButtonAssigned[2].sourceIndex = 3;
    }
    state.copies.applied = state.copies.working;
    window.InitView();
    auto* lists = new StoreListPanel(window);  // owned by the window
    lists->ShowView(view);
    if (!firstStart) {
        lists->List()->SelectItem(1);
    }
    window.ShowPage(page);
    window.show();
    QApplication::processEvents();
    if (menuRow >= 0 && page == kPageButtons) {
        lists->List()->OnRowButton(menuRow);
        QApplication::processEvents();
    }
    if (functionMenu > 0) {
        if (SkinButton* button = window.FunctionButton(functionMenu - 1); button && button->isVisible()) {
            emit button->clicked();
            QApplication::processEvents();
        }
    }
    QImage image = window.RenderImage();
    window.hide();
    return image;
}

const WindowRendererRegistration kMain("main",
                                       {"main --page buttons|sensitivity|lighting [--list macros|recoil] "
                                        "[--row-menu ROW] [--menu BUTTON] [--first-start]",
                                        RenderMain});

}  // namespace
}  // namespace zv
