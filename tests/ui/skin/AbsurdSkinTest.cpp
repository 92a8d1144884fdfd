// A language file whose positioned entries hold absurd numbers still builds and
// draws its windows: every rectangle stays within screen-sized bounds, and a
// window full of such controls within bounded memory.

#include <sys/resource.h>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "UiTestSupport.h"
#include "core/common/Text.h"
#include "core/skin/SkinRect.h"
#include "ui/app/MainWindow.h"
#include "ui/controls/SkinButton.h"
#include "ui/controls/WarningWindow.h"
#include "ui/skin/SkinText.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

// The sample skin with the four numbers of every "name,x,y,w,h,..." entry
// replaced by `numbers`.
fs::path WriteAbsurdSkin(const fs::path& folder, const std::string& numbers) {
    fs::copy(test::SampleSkinFolder(), folder,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const fs::path language = SkinFileForLanguage(1);
    std::ifstream in(language, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    QString content = QString::fromUtf8(text.str());
    content.replace(
        QRegularExpression(QStringLiteral("^([^=\\r\\n]+=[^,\\r\\n]*),[-0-9]+,[-0-9]+,[-0-9]+,[-0-9]+,"),
                           QRegularExpression::MultilineOption),
        QStringLiteral("\\1,") + QString::fromStdString(numbers) + QStringLiteral(","));
    std::ofstream(language, std::ios::binary | std::ios::trunc) << content.toStdString();
    return language;
}

class AbsurdSkinTest : public test::SkinTest {
  protected:
    void TearDown() override {
        SetProgramFolder(test::SampleSkinFolder());
        SetSkinFile(SkinFileForLanguage(1));
        SkinTest::TearDown();
    }
    QTemporaryDir dir_;
};

TEST_F(AbsurdSkinTest, WindowsBuildAndDrawWithBoundedControls) {
    ASSERT_TRUE(dir_.isValid());
    const char* const cases[] = {
        "2147483647,2147483647,2147483647,2147483647",
        "0,0,30000,30000",
        "-2147483648,100,2147483000,-30000",
    };
    int round = 0;
    for (const char* numbers : cases) {
        SCOPED_TRACE(numbers);
        const fs::path folder = fs::path(dir_.path().toStdString()) / std::to_string(round++);
        SetProgramFolder(folder);
        SetSkinFile(WriteAbsurdSkin(folder, numbers));
        ASSERT_NE(SkinIni().GetString(u"WARN_POS", u"2").find(u"," + AsciiToUtf16(numbers).substr(0, 4)),
                  std::u16string::npos);

        WarningWindow window(nullptr, 19);
        for (SkinButton* b : {window.CloseButton(), window.OkButton(), window.CancelButton()}) {
            const QRect g = b->geometry();
            EXPECT_LE(std::abs(g.left()), kSkinCoordLimit);
            EXPECT_LE(std::abs(g.top()), kSkinCoordLimit);
            EXPECT_LE(g.width(), kSkinSizeLimit);
            EXPECT_LE(g.height(), kSkinSizeLimit);
        }
        EXPECT_FALSE(window.RenderImage().isNull());

        QImage canvas(200, 100, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(0);
        QPainter painter(&canvas);
        DrawSkinText(painter, u"WARN_POS", u"12", 0, u"line\\r\\nline");
    }
}

long PeakResidentMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// Every control may be up to 4096 pixels square: the main window's hundred
// controls, each keeping pictures and backgrounds of its own size, took
// gigabytes. What they keep is now bounded by what their pictures and the
// window hold. Each case runs in a fresh process, so the peak is its own.
TEST_F(AbsurdSkinTest, AWindowFullOfAbsurdControlsStaysWithinBoundedMemory) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_TRUE(dir_.isValid());
    constexpr long kPeakBoundMiB = 250;  // measured: about 110, of which 80 the test program itself
    const char* const cases[] = {
        "0,0,30000,30000",                              // all at the window's corner, far larger than it
        "-50,-50,30000,30000",                          // the same, each cut from the window at another place
        "2147483647,2147483647,2147483647,2147483647",  // all outside
    };
    int round = 0;
    for (const char* numbers : cases) {
        SCOPED_TRACE(numbers);
        const fs::path folder = fs::path(dir_.path().toStdString()) / std::to_string(round++);
        EXPECT_EXIT(
            {
                SetProgramFolder(folder);
                SetSkinFile(WriteAbsurdSkin(folder, numbers));
                auto window = std::make_unique<MainWindow>();
                ResetSettings(window->State().copies.working);
                window->State().copies.working.lan_id = 1;
                window->InitView();
                const QImage shot = window->RenderImage();
                const long peak = PeakResidentMiB();
                std::fprintf(stderr, "peak %ld MiB\n", peak);
                std::_Exit(!shot.isNull() && peak <= kPeakBoundMiB ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

}  // namespace
}  // namespace zv
