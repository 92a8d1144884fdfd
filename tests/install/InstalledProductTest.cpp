// What `cmake --install` lays out, used from the install prefix: the program
// folder mirrors the build's, the links lead each program to its folder, the
// desktop files pass Debian's validators and the manual page follows --help.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QImageReader>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>

#include "AppUnderTest.h"
#include "InstalledPrefix.h"
#include "platform/ProgramBuildId.h"
#include "support/TempDir.h"
#include "ui/skin/StartupPictureCache.h"

namespace zv::test {
namespace {

namespace fs = std::filesystem;

const char kAppId[] = "org.qarv.zuridevizav";

bool IsExecutableFile(const fs::path& p) {
    return fs::is_regular_file(p) && ::access(p.c_str(), X_OK) == 0;
}

// A fresh config folder for one run of an installed program.
QProcessEnvironment FreshConfig(const fs::path& folder) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(folder.string()));
    env.insert("XDG_CACHE_HOME", QString::fromStdString((folder / "cache").string()));
    return env;
}

TEST(InstalledLayout, ProgramFolderHoldsEverythingTheBuildsFolderHolds) {
    const fs::path built = ZV_APP_DIR;
    size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(built)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        const fs::path relative = fs::relative(entry.path(), built);
        const fs::path installed = InstalledProgramFolder() / relative;
        EXPECT_TRUE(fs::is_regular_file(installed)) << relative;
        EXPECT_EQ(fs::file_size(installed), entry.file_size()) << relative;
        ++files;
    }
    EXPECT_GT(files, 10u);
    for (const char* program : {"zuridevizav", "hid", "zuridevizav-ctl", "zuridevizav-render"}) {
        EXPECT_TRUE(IsExecutableFile(InstalledProgramFolder() / program)) << program;
    }
}

// The program folder's start-up pictures hold for the installed app (its
// build ID outlives the install) at both scales, and the app cannot change them.
TEST(InstalledLayout, StartupPicturesAreTheInstalledAppsAndReadOnly) {
    const std::string app = ProgramFileBuildId(InstalledProgramFolder() / "zuridevizav");
    ASSERT_FALSE(app.empty());
    for (const double scale : {1.0, 2.0}) {
        const fs::path file = StartupPictureCache::ShippedFile(InstalledProgramFolder(), scale);
        EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read)
            << file;
        StartupPictureCache cache;
        cache.OpenShipped(file, InstalledProgramFolder(), app, scale);
        EXPECT_TRUE(cache.IsShippedOpen()) << file;
    }
}

TEST(InstalledLayout, LinksInBinLeadIntoTheProgramFolder) {
    for (const char* program : {"zuridevizav", "zuridevizav-ctl", "zuridevizav-render"}) {
        const fs::path link = Prefix() / "bin" / program;
        ASSERT_TRUE(fs::is_symlink(link)) << link;
        // Relative, so the prefix can move (DESTDIR staging, a copied tree).
        EXPECT_TRUE(fs::read_symlink(link).is_relative()) << link;
        EXPECT_EQ(fs::canonical(link), fs::canonical(InstalledProgramFolder() / program));
    }
}

TEST(InstalledLayout, IconsAtTheUsualSizesAndScalable) {
    const fs::path theme = Prefix() / "share" / "icons" / "hicolor";
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        const fs::path png = theme / folder / "apps" / (std::string(kAppId) + ".png");
        QImageReader reader(QString::fromStdString(png.string()));
        const QImage icon = reader.read();
        ASSERT_FALSE(icon.isNull()) << png << ": " << reader.errorString().toStdString();
        EXPECT_EQ(icon.size(), QSize(size, size)) << png;
        // Transparent corners, an opaque middle: an icon, not an empty square.
        EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << png;
        EXPECT_EQ(qAlpha(icon.pixel(size / 2, size / 2)), 255) << png;
    }
    std::ifstream svg(theme / "scalable" / "apps" / (std::string(kAppId) + ".svg"));
    const std::string text((std::istreambuf_iterator<char>(svg)), {});
    EXPECT_NE(text.find("<svg"), std::string::npos);
    EXPECT_NE(text.find("</svg>"), std::string::npos);
}

TEST(InstalledPrograms, CtlLoadsAFreshConfigFolder) {
    TempDir config("zv_installed_ctl_");
    const RunResult load = RunLinked("zuridevizav-ctl", {"load"}, FreshConfig(config.Path()));
    ASSERT_TRUE(load.finished);
    EXPECT_EQ(load.exitCode, 0) << load.err;
    const auto settings = nlohmann::json::parse(load.out, nullptr, false);
    ASSERT_FALSE(settings.is_discarded()) << load.out;
    EXPECT_EQ(settings.value("Totle", 0), 6);
    EXPECT_TRUE(fs::is_regular_file(config / "Qarv" / "ZurideVizav" / "ZurideVizav"));
    EXPECT_TRUE(fs::is_regular_file(config / "Qarv" / "ZurideVizav" / "BulletSetting"));
}

TEST(InstalledPrograms, RenderDrawsWithTheInstalledSkin) {
    TempDir dir("zv_installed_render_");
    const fs::path out = dir / "gallery.png";
    const RunResult render = RunLinked(
        "zuridevizav-render", {"gallery", QString::fromStdString(out.string())}, FreshConfig(dir / "config"));
    ASSERT_TRUE(render.finished);
    EXPECT_EQ(render.exitCode, 0) << render.err;
    // Without its program folder it would fall back to the sample skin.
    EXPECT_EQ(render.err.find("no installed skin"), std::string::npos) << render.err;
    EXPECT_FALSE(QImage(QString::fromStdString(out.string())).isNull());
}

// The app started through its link finds its program folder: the helper it
// starts is the installed one, and the installed helper's quit ends the app.
TEST(InstalledPrograms, AppStartsTheInstalledHelperAndEnds) {
    XvfbDisplay display;
    ASSERT_TRUE(display.Start());
    const fs::path installedHelper = InstalledProgramFolder() / "hid";
    AppUnderTest app(display);
    app.SetPrograms(Linked("zuridevizav").toStdString(), installedHelper);
    ASSERT_TRUE(app.Start()) << app.Failure();
    ASSERT_TRUE(WaitFor(HelperOnBus, 15000));

    const QDBusReply<uint> helperPid =
        QDBusConnection::sessionBus().interface()->servicePid(QStringLiteral("org.qarv.ZurideVizav.Hid"));
    ASSERT_TRUE(helperPid.isValid());
    const fs::path helperExe = fs::read_symlink("/proc/" + std::to_string(helperPid.value()) + "/exe");
    EXPECT_EQ(helperExe, fs::canonical(installedHelper));

    EXPECT_TRUE(app.Quit()) << app.Failure();
    EXPECT_FALSE(app.Running());
    // Whatever is left, the app and the helper it started, ends with `app`.
}

// The Exec line, unquoted as a desktop would, names the installed program.
std::string ExecProgram(const std::string& entry) {
    std::smatch m;
    if (!std::regex_search(entry, m, std::regex("\nExec=(.*)\n"))) {
        return {};
    }
    std::string value = m[1];
    std::string unescaped;  // the string-value escapes first: "\\" is one backslash
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == '\\') {
            ++i;
        }
        unescaped += value[i];
    }
    if (unescaped.size() < 2 || unescaped.front() != '"') {
        return unescaped.substr(0, unescaped.find(' '));
    }
    std::string program;
    for (size_t i = 1; i < unescaped.size() && unescaped[i] != '"'; ++i) {
        if (unescaped[i] == '\\' && i + 1 < unescaped.size()) {
            ++i;
        }
        program += unescaped[i];
    }
    return program;
}

TEST(InstalledDesktopFiles, DesktopEntryIsValidAndStartsTheInstalledApp) {
    const fs::path entry = Prefix() / "share" / "applications" / (std::string(kAppId) + ".desktop");
    std::ifstream in(entry);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    ASSERT_FALSE(text.empty()) << entry;
    // The prefix holds a space, so this also checks the quoting.
    EXPECT_EQ(ExecProgram(text), (Prefix() / "bin" / "zuridevizav").string()) << text;
    EXPECT_NE(text.find("\nIcon=" + std::string(kAppId) + "\n"), std::string::npos);
    EXPECT_NE(text.find("\nCategories=Settings;HardwareSettings;\n"), std::string::npos);
    if (std::string(ZV_DESKTOP_FILE_VALIDATE).empty()) {
        GTEST_SKIP() << "desktop-file-validate is not installed";
    }
    const RunResult valid = test::Run(ZV_DESKTOP_FILE_VALIDATE, {QString::fromStdString(entry.string())});
    EXPECT_EQ(valid.exitCode, 0) << valid.out << valid.err;
    EXPECT_EQ(valid.out + valid.err, "");
}

// The helper from log-in on: an autostart entry naming the installed helper
// (a prefix other than /usr keeps it under PREFIX/etc/xdg/autostart).
TEST(InstalledDesktopFiles, AutostartEntryIsValidAndStartsTheInstalledHelper) {
    const fs::path entry = Prefix() / "etc" / "xdg" / "autostart" / (std::string(kAppId) + "-helper.desktop");
    std::ifstream in(entry);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    ASSERT_FALSE(text.empty()) << entry;
    EXPECT_EQ(ExecProgram(text), (Prefix() / "lib" / "zuridevizav" / "hid").string()) << text;
    EXPECT_TRUE(IsExecutableFile(ExecProgram(text)));
    EXPECT_NE(text.find("\nNoDisplay=true\n"), std::string::npos);
    if (std::string(ZV_DESKTOP_FILE_VALIDATE).empty()) {
        GTEST_SKIP() << "desktop-file-validate is not installed";
    }
    const RunResult valid = test::Run(ZV_DESKTOP_FILE_VALIDATE, {QString::fromStdString(entry.string())});
    EXPECT_EQ(valid.exitCode, 0) << valid.out << valid.err;
    EXPECT_EQ(valid.out + valid.err, "");
}

TEST(InstalledDesktopFiles, MetainfoPassesTheAppStreamValidator) {
    const fs::path metainfo = Prefix() / "share" / "metainfo" / (std::string(kAppId) + ".metainfo.xml");
    ASSERT_TRUE(fs::is_regular_file(metainfo));
    if (std::string(ZV_APPSTREAMCLI).empty()) {
        GTEST_SKIP() << "appstreamcli is not installed";
    }
    // Offline (--no-net): the home page and the screenshot's address need not
    // be reachable from where the tests run. Pedantic notes count too.
    const RunResult valid = test::Run(ZV_APPSTREAMCLI, {"validate", "--no-net", "--pedantic", "--no-color",
                                                        QString::fromStdString(metainfo.string())});
    EXPECT_EQ(valid.exitCode, 0) << valid.out << valid.err;
    for (const char* tag : {"E:", "W:", "I:", "P:"}) {
        EXPECT_EQ(valid.out.find(tag), std::string::npos) << valid.out;
    }
}

// The page's text with the font and hyphen escapes of roff taken out.
std::string PlainRoff(const fs::path& page) {
    std::ifstream in(page);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    text = std::regex_replace(text, std::regex(R"(\\f[BIRP])"), "");
    text = std::regex_replace(text, std::regex(R"(\\[,/&])"), "");
    return std::regex_replace(text, std::regex(R"(\\-)"), "-");
}

TEST(InstalledManual, CtlPageListsEveryFormOfHelp) {
    const std::string page = PlainRoff(Prefix() / "share" / "man" / "man1" / "zuridevizav-ctl.1");
    ASSERT_FALSE(page.empty());
    const std::vector<std::string> forms = HelpForms();
    ASSERT_FALSE(forms.empty());
    for (const std::string& form : forms) {
        EXPECT_NE(page.find("\n" + form + "\n"), std::string::npos) << form;
    }
    for (const char* section : {".SH EXAMPLES", ".SH FILES", "Exit status"}) {
        EXPECT_NE(page.find(section), std::string::npos) << section;
    }
    EXPECT_TRUE(fs::is_regular_file(Prefix() / "share" / "man" / "man1" / "zuridevizav.1"));
}

}  // namespace
}  // namespace zv::test
