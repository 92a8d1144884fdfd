// zuridevizav-render: draws windows and controls offscreen into PNG files, for
// skin authors, documentation and tests.
//
//   zuridevizav-render gallery OUT.png [--sample-skin]
//
// The skin is the installed one (Lan/ and skins/ next to the program); when
// none is installed, or with --sample-skin, a generated sample skin is used.

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "Gallery.h"
#include "SampleSkin.h"
#include "core/settings/DataPaths.h"
#include "core/skin/SkinFile.h"
#include "ui/skin/SkinError.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: zuridevizav-render gallery OUT.png [--sample-skin]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || std::strcmp(argv[1], "gallery") != 0) {
        return Usage();
    }
    const std::string out = argv[2];
    bool sample = false;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--sample-skin") == 0) {
            sample = true;
        } else {
            return Usage();
        }
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    zv::SetSkinErrorReporter(
        [](QWidget*) { std::fprintf(stderr, "warning: an outline could not be set\n"); });

    zv::SetProgramFolder(zv::ExecutableFolder());
    QTemporaryDir temp;
    std::error_code ec;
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
    zv::SetSkinFile(zv::SkinFileForLanguage(1));
    zv::LoadSkinFontFace();

    const QImage gallery = zv::RenderGallery();
    if (gallery.isNull() || !gallery.save(QString::fromStdString(out), "PNG")) {
        std::fprintf(stderr, "error: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
