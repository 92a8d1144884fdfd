// A language file whose positioned entries hold absurd numbers still builds and
// draws its windows: every rectangle stays within screen-sized bounds.

#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "UiTestSupport.h"
#include "core/common/Text.h"
#include "core/skin/SkinRect.h"
#include "ui/controls/SkinButton.h"
#include "ui/controls/WarningWindow.h"
#include "ui/skin/SkinText.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

// The sample skin with the four numbers of every "name,x,y,w,h,..." entry
// replaced by `numbers`.
fs::path WriteAbsurdSkin(const fs::path& folder, const std::string& numbers) {
    fs::copy(test::SampleSkinFolder(), folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const fs::path language = SkinFileForLanguage(1);
    std::ifstream in(language, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    QString content = QString::fromUtf8(text.str());
    content.replace(QRegularExpression(QStringLiteral("^([^=\\r\\n]+=[^,\\r\\n]*),[-0-9]+,[-0-9]+,[-0-9]+,[-0-9]+,"),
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

}  // namespace
}  // namespace zv
