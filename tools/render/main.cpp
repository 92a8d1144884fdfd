// zuridevizav-render: draws windows and controls offscreen into PNG files, for
// skin authors, documentation and tests.
//
//   zuridevizav-render gallery OUT.png [--sample-skin] [--scale S]
//   zuridevizav-render window NAME [OPTION...] [--lang En|Cs] [--scale S] OUT.png
//   zuridevizav-render startup-pictures OUT --program APP [--scale S]
//
// --scale draws at a screen's pixel ratio (1, 1.25, 1.5 or 2): the PNG has that
// many pixels per pixel of the skin, drawn as such a screen shows it.
//
// The skin is the installed one (Lan/ and skins/ next to the program); when
// none is installed, or with --sample-skin, a generated sample skin is used.
// Windows draw the user's settings from $XDG_CONFIG_HOME (defaults when none).
// startup-pictures writes the program folder's start-up pictures of the
// installed skin for the app APP (StartupPictures.h); the build runs it.

#include <QApplication>
#include <QImageWriter>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Gallery.h"
#include "SampleSkin.h"
#include "StartupPictures.h"
#include "WindowRenderers.h"
#include "core/settings/DataPaths.h"
#include "core/skin/SkinFile.h"
#include "ui/skin/SkinError.h"
#include "ui/skin/SkinImage.h"

namespace {

// Asked for (--help): on standard output, success. After a wrong call: on
// standard error, exit 2.
int Usage(bool asked = false) {
    FILE* to = asked ? stdout : stderr;
    std::fprintf(to, "usage: zuridevizav-render gallery OUT.png [--sample-skin] [--scale S]\n");
    for (const auto& [name, renderer] : zv::WindowRenderers()) {
        std::fprintf(to, "       zuridevizav-render window %s [--lang En|Cs] [--scale S] OUT.png\n",
                     renderer.usage.c_str());
    }
    std::fprintf(to, "       zuridevizav-render startup-pictures OUT --program APP [--scale S]\n");
    std::fprintf(to, "       S is a screen's pixel ratio: 1, 1.25, 1.5 or 2\n");
    return asked ? 0 : 2;
}

struct Request {
    bool gallery = false;
    bool startupPictures = false;
    std::string program;  // startup-pictures: the app the pictures are for
    std::string window;
    std::vector<std::string> options;
    std::string out;
    bool sample = false;
    int language = 1;   // 1 English, 0 Czech: the settings' language numbers
    std::string scale;  // as given; empty for 1
};

// The pixel ratios screens are set to; others are refused rather than drawn
// at a ratio no screen shows. A table, not a number parse: the text is the
// same in every locale.
constexpr struct {
    const char* text;
    double value;
} kScales[] = {{"1", 1.0}, {"1.25", 1.25}, {"1.5", 1.5}, {"2", 2.0}};

double ScaleValue(const std::string& scale) {
    for (const auto& known : kScales) {
        if (scale == known.text) {
            return known.value;
        }
    }
    return 0;
}

bool ParseRequest(int argc, char** argv, Request& request) {
    if (argc < 3) {
        return false;
    }
    int next = 2;
    if (std::strcmp(argv[1], "gallery") == 0) {
        request.gallery = true;
    } else if (std::strcmp(argv[1], "startup-pictures") == 0) {
        request.startupPictures = true;
    } else if (std::strcmp(argv[1], "window") == 0 && argc >= 4) {
        request.window = argv[2];
        next = 3;
    } else {
        return false;
    }
    std::vector<std::string> rest;
    for (int i = next; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--sample-skin") {
            request.sample = true;
        } else if (arg == "--scale") {
            request.scale = i + 1 < argc ? argv[++i] : "";
            if (ScaleValue(request.scale) == 0) {
                std::fprintf(stderr, "error: --scale takes 1, 1.25, 1.5 or 2, not \"%s\"\n",
                             request.scale.c_str());
                return false;
            }
        } else if (arg == "--program" && request.startupPictures && i + 1 < argc) {
            request.program = argv[++i];
        } else if (arg == "--lang" && i + 1 < argc) {
            const std::string lang = argv[++i];
            if (lang == "En") {
                request.language = 1;
            } else if (lang == "Cs") {
                request.language = 0;
            } else {
                return false;
            }
        } else {
            rest.push_back(arg);
        }
    }
    if (rest.empty()) {
        return false;
    }
    request.out = rest.back();
    rest.pop_back();
    request.options = std::move(rest);
    if (request.startupPictures) {
        return request.options.empty() && !request.program.empty() && !request.sample;
    }
    return request.gallery ? request.options.empty() : true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        return Usage(true);
    }
    Request request;
    if (!ParseRequest(argc, argv, request)) {
        return Usage();
    }
    const auto renderer = zv::WindowRenderers().find(request.window);
    if (!request.gallery && !request.startupPictures && renderer == zv::WindowRenderers().end()) {
        std::fprintf(stderr, "error: no window named %s\n", request.window.c_str());
        return Usage();
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The toolkit's own scaling, as a screen of that ratio gets it: windows
    // grab at that ratio, and the pictures are loaded for it.
    if (!request.scale.empty()) {
        qputenv("QT_SCALE_FACTOR", QByteArray::fromStdString(request.scale));
        qputenv("QT_SCREEN_SCALE_FACTORS", "");
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "1");
    }
    QApplication app(argc, argv);
    if (!request.scale.empty()) {
        zv::SetPictureScale(ScaleValue(request.scale));
    }
    zv::SetSkinErrorReporter(
        [](QWidget*) { std::fprintf(stderr, "warning: an outline could not be set\n"); });

    zv::SetProgramFolder(zv::ExecutableFolder());
    QTemporaryDir temp;
    std::error_code ec;
    bool sample = request.sample;
    if (request.startupPictures) {
        if (!std::filesystem::is_regular_file(zv::SkinFileForLanguage(1), ec)) {
            std::fprintf(stderr, "error: no installed skin to draw the start-up pictures of\n");
            return 1;
        }
        return zv::WriteStartupPictures(request.out, request.program);
    }
    if (!sample && !std::filesystem::is_regular_file(zv::SkinFileForLanguage(1), ec)) {
        std::fprintf(stderr, "no installed skin found; using the sample skin\n");
        sample = true;
    }
    if (sample) {
        if (!temp.isValid() || !zv::WriteSampleSkin(temp.path().toStdString())) {
            std::fprintf(stderr, "error: cannot write the sample skin\n");
            return 1;
        }
        zv::SetProgramFolder(temp.path().toStdString());
    }
    zv::SetSkinFile(zv::SkinFileForLanguage(request.language));
    zv::LoadSkinFontFace();

    QImage picture;
    if (request.gallery) {
        picture = zv::RenderGallery();
    } else {
        std::string error;
        picture = renderer->second.render(request.options, error);
        if (picture.isNull()) {
            std::fprintf(stderr, "error: %s\n",
                         error.empty() ? "the window could not be drawn" : error.c_str());
            return error.empty() ? 1 : 2;
        }
    }
    if (picture.isNull()) {
        std::fprintf(stderr, "error: the picture could not be drawn\n");
        return 1;
    }
    // A file that cannot be opened is the file's fault; a picture the encoder
    // refuses is not, and leaves no half-written file behind.
    QImageWriter writer(QString::fromStdString(request.out), "PNG");
    if (!writer.write(picture)) {
        const std::string reason = writer.errorString().toStdString();
        if (writer.error() == QImageWriter::DeviceError) {
            std::fprintf(stderr, "error: cannot write %s: %s\n", request.out.c_str(), reason.c_str());
        } else {
            writer.setDevice(nullptr);
            std::filesystem::remove(request.out, ec);
            std::fprintf(stderr, "error: the picture could not be made into a PNG: %s\n", reason.c_str());
        }
        return 1;
    }
    return 0;
}
