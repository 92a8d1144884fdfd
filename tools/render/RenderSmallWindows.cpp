// `window colour` and `window preferences`: the two small windows the main
// window opens, as they first appear. The colour picker shows the current
// level of the current profile (caption and colour); the preferences window
// the language of the skin file being drawn.

#include <QPainter>
#include <cstdlib>
#include <memory>

#include "WindowRenderers.h"
#include "core/lighting/LevelChoices.h"
#include "core/settings/DataPaths.h"
#include "core/settings/MouseSettings.h"
#include "core/settings/ProfileConfigFile.h"
#include "core/skin/SkinFile.h"
#include "ui/app/DamageNotices.h"
#include "ui/controls/WarningWindow.h"
#include "ui/lighting/ColourPickerWindow.h"
#include "ui/preferences/PreferencesWindow.h"
#include "ui/skin/SkinImage.h"
#include "ui/skin/SkinText.h"

namespace zv {
namespace {

// The user's settings, read and checked but never written.
std::unique_ptr<MouseSettings> ReadUserSettings() {
    auto settings = std::make_unique<MouseSettings>();
    ResetSettings(*settings);
    LoadSettings(*settings, DefaultSettingsPaths().mouse);
    ValidateSettings(*settings);
    return settings;
}

QImage Snapshot(QWidget& window) {
    QImage image = CreateDib32(window.width(), window.height());
    if (!image.isNull()) {
        QPainter p(&image);
        window.render(&p, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    return image;
}

QImage RenderColourPicker(const std::vector<std::string>& options, std::string& error) {
    if (!options.empty()) {
        error = "window colour takes no options";
        return {};
    }
    const std::unique_ptr<MouseSettings> settings = ReadUserSettings();
    const ProfileSettings& profile = settings->Profiles[settings->Current];
    const int level = profile.DPI_Cur;
    ColourPickerWindow window;
    window.SetMode(kPickerModeFree);
    window.SetCaption(ToQString(PickerCaption(kResolutionTable[profile.DPI_Value[level]])));
    window.SetColour(uint32_t(profile.DPI_Color[level]));
    return Snapshot(window);
}

QImage RenderPreferences(const std::vector<std::string>& options, std::string& error) {
    if (!options.empty()) {
        error = "window preferences takes no options";
        return {};
    }
    const int language = SkinIni().Path() == SkinFileForLanguage(1) ? 1 : 0;
    PreferencesWindow window(language, nullptr);
    return Snapshot(window);
}

// `window warning --code N` draws the message window for a warning code;
// `--failure N` for a failure text (0 import, 1 export, 2 list, 3 apply, 4
// recoil save, 5 unreadable store, 6 entry gone); `--notice damaged|kept`
// for the notice of damaged files (with two buttons reset) or of kept steps.
QImage RenderWarning(const std::vector<std::string>& options, std::string& error) {
    if (options.size() == 2 && options[0] == "--notice") {
        const std::vector<ProfileButton> buttons{{0, 2}, {1, 4}};
        if (options[1] != "damaged" && options[1] != "kept") {
            error = "window warning --notice takes damaged or kept";
            return {};
        }
        WarningWindow window(
            nullptr,
            options[1] == "kept"
                ? KeptStepsNotice(buttons)
                : DamagedFilesNotice({DefaultSettingsPaths().mouse, DefaultSettingsPaths().macro}, buttons));
        return Snapshot(window);
    }
    if (options.size() != 2 || (options[0] != "--code" && options[0] != "--failure")) {
        error = "window warning takes --code N, --failure N or --notice damaged|kept";
        return {};
    }
    const int n = std::atoi(options[1].c_str());
    if (options[0] == "--failure" && (n < 0 || n > int(FailureText::EntryGone))) {
        error = "no such failure text";
        return {};
    }
    std::unique_ptr<WarningWindow> window =
        options[0] == "--code" ? std::make_unique<WarningWindow>(nullptr, n)
                               : std::make_unique<WarningWindow>(nullptr, FailureMessage(FailureText(n)));
    return Snapshot(*window);
}

const WindowRendererRegistration warning("warning", {"warning --code N | --failure N | --notice damaged|kept",
                                                     RenderWarning});
const WindowRendererRegistration colour("colour", {"colour", RenderColourPicker});
const WindowRendererRegistration preferences("preferences", {"preferences", RenderPreferences});

}  // namespace
}  // namespace zv
