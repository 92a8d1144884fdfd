// `window colour` and `window preferences`: the two small windows the main
// window opens, as they first appear. The colour picker shows the current
// level of the current profile (caption and colour); the preferences window
// the language of the skin file being drawn.

#include <QPainter>
#include <memory>

#include "WindowRenderers.h"
#include "core/lighting/LevelChoices.h"
#include "core/settings/DataPaths.h"
#include "core/settings/MouseSettings.h"
#include "core/settings/ProfileConfigFile.h"
#include "core/skin/SkinFile.h"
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

const WindowRendererRegistration colour("colour", {"colour", RenderColourPicker});
const WindowRendererRegistration preferences("preferences", {"preferences", RenderPreferences});

}  // namespace
}  // namespace zv
