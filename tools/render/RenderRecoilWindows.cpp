// zuridevizav-render window recoil-editor|recoil-select: the two recoil
// windows over a sample recoil store in a temporary folder (the presets, the
// preset "TOMPSON" given four shots and a user-made sequence of three), so the
// user's own store is neither needed nor touched.

#include <QApplication>
#include <QBitmap>
#include <QPainter>
#include <QTemporaryDir>
#include <memory>
#include <type_traits>

#include "WindowRenderers.h"
#include "core/appstate/AppState.h"
#include "core/recoil/RecoilEditing.h"
#include "core/settings/DataPaths.h"
#include "ui/recoil/RecoilEditorWindow.h"
#include "ui/recoil/RecoilSelectWindow.h"

namespace zv {

namespace {

// Store position of the preset that Create rewrites with four shots, and the recoil editor's
// default position.
constexpr int kSeveralShotsPreset = 2;  // "TOMPSON"
// Position the usage text gives the user-made sequence, and the selection window's default
// position.
constexpr int kUserSequencePosition = 8;

// Builds the sample store in a temporary folder and points the global settings paths at it. The
// paths in use at construction are kept in previous and put back by the destructor. Members are
// destroyed after that body runs, so the folder is removed last.
struct SampleStore {
    QTemporaryDir dir;
    std::unique_ptr<AppState> state = std::make_unique<AppState>();
    SettingsPaths paths;
    SettingsPaths previous{MouseSettingsPath(), MacroSettingsPath(), BulletSettingsPath()};

    ~SampleStore() { SetSettingsPaths(previous); }

    // The order matters: the paths are set before the presets are written, and the store is loaded
    // before the user sequence is set up, because SetupNew reads it. On any failure, error holds
    // the reason and false is returned.
    bool Create(std::string& error) {
        if (!dir.isValid()) {
            error = "cannot make a temporary folder";
            return false;
        }
        const std::filesystem::path base = dir.path().toStdString();
        paths = {base / "ZurideVizav", base / "MacroSetting", base / "BulletSetting"};
        SetSettingsPaths(paths);
        state->paths = paths;
        if (const WriteResult created = CreateRecoilPresets(paths.bullet); !created) {
            error = created.Reason();
            return false;
        }
        LoadStore(state->recoil, paths.bullet);
        // Writes the given shots into the model and saves them, leaving the save's reason in error
        // and returning whether the save succeeded.
        const auto save = [&](RecoilEditorModel& model, std::initializer_list<RecoilShot> shots) {
            model.shotCount = static_cast<int>(shots.size());
            model.fields.Fill(shots);
            const EntrySave saved = model.Save();
            error = saved.Reason();
            return saved.Ok();
        };
        RecoilEditorModel preset;
        preset.SetupExisting(paths.bullet, kSeveralShotsPreset);
        RecoilEditorModel user;
        user.SetupNew(paths.bullet, state->recoil, u"Recoil");
        // Because of the short-circuit, the user sequence is not saved if the preset fails.
        if (!save(preset, {{40, 0, -30}, {45, -2, -26}, {50, 3, -22}, {60, -1, -18}}) ||
            !save(user, {{100, 0, -12}, {80, 4, -20}, {120, -6, -9}})) {
            return false;
        }
        // Reloaded so the recoil list includes the new sequence, which Render's position check
        // counts.
        LoadStore(state->recoil, paths.bullet);
        return true;
    }
};

struct Request {
    int position;
    int shots = 0;  // 0: as stored
};

// --new is accepted only when allowNew is set; otherwise it falls through to "unknown option". A
// later --position or --new overrides an earlier one.
bool ParseRequest(const std::vector<std::string>& options, Request& request, bool allowNew,
                  std::string& error) {
    for (size_t i = 0; i < options.size(); ++i) {
        const bool hasValue = i + 1 < options.size();
        try {
            if (options[i] == "--new" && allowNew) {
                request.position = RecoilEditorWindow::kNewSequence;
            } else if (options[i] == "--position" && hasValue) {
                request.position = std::stoi(options[++i]);
            } else if (options[i] == "--shots" && hasValue) {
                request.shots = std::stoi(options[++i]);
            } else {
                error = "unknown option " + options[i];
                return false;
            }
        } catch (...) {
            // stoi throws on a non-number or an out-of-range value. i has already been advanced,
            // so options[i - 1] names the flag: for "--shots x", it is "--shots".
            error = options[i - 1] + " needs a number";
            return false;
        }
    }
    // Zero passes this check, since it means the stored count is kept.
    if (request.shots < 0 || request.shots > kMaxShots) {
        error = "--shots takes 1..8";
        return false;
    }
    return true;
}

// The window as shown, outside its outline transparent.
QImage Snapshot(QWidget& window) {
    // The window is shown and events are processed before the grab, so the image reflects the
    // window as it appears on screen.
    window.show();
    QApplication::processEvents();
    QImage image = window.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A windowed shape is copied through a clip to its mask, so pixels outside the outline stay
    // transparent.
    if (!window.mask().isEmpty()) {
        QImage cut(image.size(), QImage::Format_ARGB32_Premultiplied);
        cut.setDevicePixelRatio(image.devicePixelRatio());  // the outline is logical
        cut.fill(Qt::transparent);
        QPainter p(&cut);
        p.setClipRegion(window.mask());
        p.drawImage(0, 0, image);
        image = cut;
    }
    window.hide();
    return image;
}

// Draws window Window over the sample store for the request in options.
template <typename Window>
QImage Render(const std::vector<std::string>& options, std::string& error, int defaultPosition,
              bool allowNew) {
    Request request{defaultPosition};
    SampleStore store;
    if (!ParseRequest(options, request, allowNew, error) || !store.Create(error)) {
        return QImage();
    }
    const bool isNew = request.position == RecoilEditorWindow::kNewSequence;
    // Any position other than the new-sequence marker must index an existing entry, from 0 to
    // Count() - 1.
    if (!isNew && (request.position < 0 || request.position >= store.state->recoil.Count())) {
        error = "no recoil sequence at that position";
        return QImage();
    }
    std::unique_ptr<Window> window;
    // The editor takes the position directly, while the selection window takes it inside a
    // SelectionPreset.
    if constexpr (std::is_same_v<Window, RecoilEditorWindow>) {
        window = std::make_unique<Window>(*store.state, request.position);
    } else {
        window = std::make_unique<Window>(*store.state, SelectionPreset{request.position, 0, 1});
    }
    if (request.shots > 0) {
        // The option counts from one but the choice counts from zero, so --shots 4 chooses index
        // 3.
        window->ChooseShotCount(request.shots - 1);
    }
    return Snapshot(*window);
}

const WindowRendererRegistration kEditor(
    "recoil-editor",
    {"recoil-editor [--position N | --new] [--shots 1..8]   (sample store: 2 has four shots, 8 is user-made)",
     [](const std::vector<std::string>& options, std::string& error) {
         return Render<RecoilEditorWindow>(options, error, kSeveralShotsPreset, true);
     }});

const WindowRendererRegistration kSelect(
    "recoil-select",
    {"recoil-select [--position N] [--shots 1..8]   (sample store: 2 has four shots, 8 is user-made)",
     [](const std::vector<std::string>& options, std::string& error) {
         // The selection window has no new-sequence mode, so --new is rejected here.
         return Render<RecoilSelectWindow>(options, error, kUserSequencePosition, false);
     }});

}  // namespace

}  // namespace zv
