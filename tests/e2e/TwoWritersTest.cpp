// The windows and the command line on the same macro or recoil entry, in the
// real app: while a window holds an entry, the command line adds an entry in
// its place, deletes it or changes it; then the window saves (or the list
// deletes). Each case checks what the user is shown (the message window's
// text, compared with the texts the language file holds) and that the stores
// stay whole afterwards: every section listed by the index, no damaged copy.

#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <string>
#include <vector>

#include "AppUnderTest.h"
#include "IpcTestSupport.h"
#include "MacroEditorDriver.h"
#include "core/buttons/ButtonAssignment.h"
#include "core/buttons/FuncStrings.h"
#include "core/macros/MacroStore.h"
#include "core/recoil/RecoilStore.h"
#include "core/settings/DataPaths.h"
#include "core/settings/ProfileConfigFile.h"
#include "core/skin/SkinFile.h"
#include "ui/controls/SkinListBox.h"
#include "ui/controls/WarningWindow.h"
#include "ui/macros/StoreNameListBox.h"
#include "ui/skin/SkinText.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

enum class Writer { Adds, Deletes, Edits };
enum class Window { MacroEditor, RecoilEditor, RecoilSelection, ListDelete };

// What the message window shows, if anything.
enum class Shown { Nothing, EntryGone, ChangedElsewhere, DeleteQuestion };

struct Case {
    const char* name;
    Writer writer;
    Window window;
    Shown shown;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

constexpr const char kWarningTitle[] = "Qarv ZurideVizav_Warning";
constexpr int kFirstUserRecoil = kPresetCount;  // R1's row: the first one a user made
constexpr int kRecoilButtonRow = 3;

QString Ctl() {
    return QString::fromStdString((test::AppDir() / "zuridevizav-ctl").string());
}

test::RunResult RunCtl(const QStringList& args) {
    return test::Run(Ctl(), args);
}

// The main window's store list: the centre of a row, clear of its mark and
// its action button.
QPoint ListRow(int row) {
    const QRect list = test::SkinRect(u"MAIN", u"24");
    return QPoint(list.left() + 100,
                  list.top() + row * StoreNameListBox::kRowHeight + StoreNameListBox::kRowHeight / 2);
}

// Whether the list draws row's frame (selected) at its left edge.
bool RowFramed(const test::XvfbDisplay& display, unsigned long main, int row) {
    const QRect list = test::SkinRect(u"MAIN", u"24");
    const auto shown = display.PixelAt(main, QPoint(list.left() + 2, ListRow(row).y()));
    return shown && (*shown & 0xFFFFFF) == (StoreNameListBox::kFrame & 0xFFFFFF);
}

class TwoWritersTest : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        // Two macros and two recoil sequences of the user's before the app starts.
        for (const QStringList& args :
             {QStringList{"macro", "new", "M1", "p:A", "r:A"},
              QStringList{"macro", "new", "M2", "p:B", "r:B"}, QStringList{"recoil", "new", "R1", "100:0:-5"},
              QStringList{"recoil", "new", "R2", "120:3:-7"}}) {
            const test::RunResult r = RunCtl(args);
            ASSERT_EQ(r.exitCode, 0) << args.join(' ').toStdString() << ": " << r.err;
        }
        helperLog_ = test::TestRoot() / "two-writers-hid.log";
        ASSERT_TRUE(display_.Start());
        app_ = std::make_unique<test::AppUnderTest>(display_);
        ASSERT_TRUE(app_->Start(helperLog_)) << app_->Failure();
        main_ = app_->MainWindow();
        LoadSkinFontFace();  // the texts below are drawn as the app draws them
    }

    void Click(unsigned long window, QPoint at) { ASSERT_TRUE(display_.Click(window, at)); }

    void Writes(const QStringList& args) {
        const test::RunResult r = RunCtl(args);
        ASSERT_EQ(r.exitCode, 0) << args.join(' ').toStdString() << ": " << r.err;
    }

    // The other writer's step on the entry the window holds (macro M2 at
    // position 1, recoil R1 at kFirstUserRecoil), or an entry of its own.
    void OtherWriter(bool macro) {
        const QString position = QString::number(macro ? 1 : kFirstUserRecoil);
        switch (GetParam().writer) {
            case Writer::Adds:
                macro ? Writes({"macro", "new", "Other", "p:C", "r:C"})
                      : Writes({"recoil", "new", "Other", "90:1:-1"});
                break;
            case Writer::Deletes:
                Writes({macro ? "macro" : "recoil", "delete", position});
                break;
            case Writer::Edits:
                macro ? Writes({"macro", "edit", position, "p:D", "d:20", "r:D"})
                      : Writes({"recoil", "edit", position, "200:-9:-20"});
                break;
        }
    }

    // The message window the app shows now, once its text is drawn; 0 when
    // none came within the step time.
    unsigned long Message() {
        return display_.WaitForWindow(QString::fromLatin1(kWarningTitle), test::kStepTimeoutMs);
    }

    // Which of the texts the message window's text box shows: the one its
    // pixels are nearest to, by a clear margin; -1 until one is.
    int ShownText(unsigned long window, const std::vector<QString>& texts) {
        const QRect box = test::SkinRect(u"WARN_POS", u"12");
        std::vector<QImage> expected;
        for (const QString& text : texts) {
            expected.push_back(
                WarningWindow(nullptr, text).RenderImage().copy(box).convertToFormat(QImage::Format_RGB32));
        }
        int found = -1;
        test::WaitFor(
            [&] {
                const std::optional<QImage> grabbed = display_.Grab(window, box);
                if (!grabbed) {
                    return false;
                }
                const QImage shown = grabbed->convertToFormat(QImage::Format_RGB32);
                std::vector<int> differing;
                for (const QImage& e : expected) {
                    int n = 0;
                    for (int y = 0; y < std::min(e.height(), shown.height()); ++y) {
                        for (int x = 0; x < std::min(e.width(), shown.width()); ++x) {
                            const QRgb a = e.pixel(x, y), b = shown.pixel(x, y);
                            n += std::abs(qGray(a) - qGray(b)) > 60;
                        }
                    }
                    differing.push_back(n);
                }
                const auto best = std::min_element(differing.begin(), differing.end());
                const int second = [&] {
                    int s = INT_MAX;
                    for (size_t i = 0; i < differing.size(); ++i) {
                        if (differing.begin() + long(i) != best) {
                            s = std::min(s, differing[i]);
                        }
                    }
                    return s;
                }();
                found = *best * 3 < second ? int(best - differing.begin()) : -1;
                return found >= 0;
            },
            test::kStepTimeoutMs);
        return found;
    }

    // Checks that the message window shows `expected` among every text of this
    // kind the app could show, then presses its button at `answer`.
    void Expect(Shown expected, const QString& name, const char16_t* answer) {
        const unsigned long window = Message();
        ASSERT_NE(window, 0UL) << "no message window";
        const std::vector<QString> texts = {
            FailureMessage(FailureText::EntryGone),
            FailureMessage(FailureText::EntryChangedElsewhere) + u'\n' + name,
            QuestionCaption(u"DeleteEntry").arg(name),
            FailureMessage(FailureText::EntryGoneChooseAnother),
            FailureMessage(FailureText::MacroNotSaved),
            FailureMessage(FailureText::RecoilNotSaved),
            FailureMessage(FailureText::HelperRefused),
        };
        const int shown = ShownText(window, texts);
        // The whole window as shown, for a person to look at, when asked for
        // (ZV_E2E_PICTURES names a folder).
        const QString pictures = qEnvironmentVariable("ZV_E2E_PICTURES");
        const std::optional<QSize> size = display_.WindowSize(window);
        if (!pictures.isEmpty() && size) {
            if (const auto whole = display_.Grab(window, QRect(QPoint(0, 0), *size))) {
                whole->save(pictures + u'/' + QString::fromLatin1(GetParam().name) +
                            QStringLiteral("-message.png"));
            }
        }
        const int wanted = expected == Shown::EntryGone ? 0 : expected == Shown::ChangedElsewhere ? 1 : 2;
        EXPECT_EQ(shown, wanted) << "the message window shows another text";
        Click(window, test::SkinCentre(u"WARN_POS", answer));
        ASSERT_TRUE(display_.WaitForGone(window, test::kStepTimeoutMs));
    }

    // The stores afterwards: whole, each listed entry in its section, no
    // damaged copy kept anywhere, and the command line reads them as sound.
    void ExpectStoresWhole() {
        const fs::path folder = DefaultSettingsPaths().macro.parent_path();
        for (const auto& entry : fs::directory_iterator(folder)) {
            EXPECT_EQ(entry.path().filename().string().find(".damaged"), std::string::npos) << entry.path();
        }
        for (const char* store : {"macro", "recoil"}) {
            const test::RunResult listed = RunCtl({store, "list"});
            EXPECT_EQ(listed.exitCode, 0) << listed.err;
            EXPECT_EQ(listed.err.find("damaged"), std::string::npos) << listed.err;
        }
        for (const fs::path& file : {DefaultSettingsPaths().macro, DefaultSettingsPaths().bullet}) {
            const IniDocument doc = LoadIniDocument(file).document;
            const StoreIndexRead index = ReadStoreIndex(
                doc, file == DefaultSettingsPaths().macro ? kMacroFileSection : kRecoilFileSection, 100);
            EXPECT_TRUE(index.damage.empty()) << file << ": " << index.damage.front();
            for (int32_t n : index.numbers) {
                EXPECT_TRUE(doc.HasSection(
                    (file == DefaultSettingsPaths().macro ? MacroSectionName(n) : RecoilSectionName(n))))
                    << file << " lists " << n << " without its section";
            }
        }
    }

    MacroStore Macros() {
        MacroStore store;
        LoadStore(store, DefaultSettingsPaths().macro);
        return store;
    }
    RecoilTable Recoil() {
        RecoilTable table;
        LoadStore(table, DefaultSettingsPaths().bullet);
        return table;
    }
    // The entry the current profile's button holds in the settings file.
    ButtonAssignment AppliedButton(int row) {
        MouseSettings settings{};
        ResetSettings(settings);
        LoadSettings(settings, DefaultSettingsPaths().mouse);
        return settings.Profiles[settings.Current].ButtonAssigned[row];
    }

    void RunMacroEditor();
    void RunRecoilEditor();
    void RunRecoilSelection();
    void RunListDelete();

    fs::path helperLog_;
    test::XvfbDisplay display_;
    std::unique_ptr<test::AppUnderTest> app_;
    unsigned long main_ = 0;
};

void TwoWritersTest::RunMacroEditor() {
    const Writer writer = GetParam().writer;
    test::MacroEditorDriver driver(display_, *app_);
    unsigned long editor = 0;
    if (writer == Writer::Adds) {
        // A new macro, whose section the command line then takes.
        ASSERT_TRUE(driver.OpenNew());
        ASSERT_TRUE(driver.StartRecording());
        ASSERT_TRUE(display_.Focus(driver.Window()));
        ASSERT_TRUE(display_.Type(QStringLiteral("e")));
        ASSERT_TRUE(driver.WaitForEvents(3));
        ASSERT_TRUE(driver.StopRecording());
        editor = driver.Window();
    } else {
        Click(main_, ListRow(1));  // M2
        Click(main_, test::SkinCentre(u"MAIN", u"34"));
        editor = display_.WaitForWindow(QString::fromLatin1(test::kEditorTitle), test::kStepTimeoutMs);
        ASSERT_NE(editor, 0UL);
    }
    OtherWriter(true);
    Click(editor, test::SkinCentre(u"MACRO_EDIT_POS", u"1"));
    if (GetParam().shown != Shown::Nothing) {
        Expect(GetParam().shown, QStringLiteral("M2"), GetParam().shown == Shown::EntryGone ? u"3" : u"2");
    }
    ASSERT_TRUE(display_.WaitForGone(editor, test::kStepTimeoutMs)) << "the editor saved and closed";

    const MacroStore macros = Macros();
    std::vector<std::u16string> names(macros.names.begin(), macros.names.end());
    switch (writer) {
        case Writer::Adds:  // both new macros, each in a section of its own
            EXPECT_EQ(names,
                      (std::vector<std::u16string>{u"M1", u"M2", u"Other", GetFuncString(144) + u" 1"}));
            break;
        case Writer::Deletes:  // kept as a new entry
            EXPECT_EQ(names, (std::vector<std::u16string>{u"M1", u"M2"}));
            break;
        case Writer::Edits:  // the editor's version, written over the other
            EXPECT_EQ(names, (std::vector<std::u16string>{u"M1", u"M2"}));
            EXPECT_EQ(CountEvents(macros.events[1]), 2);
            break;
    }
}

void TwoWritersTest::RunRecoilEditor() {
    const Writer writer = GetParam().writer;
    Click(main_, test::SkinCentre(u"MAIN", u"11"));
    if (writer == Writer::Adds) {
        Click(main_, test::SkinCentre(u"MAIN", u"31"));
    } else {
        Click(main_, ListRow(kFirstUserRecoil));  // R1
        Click(main_, test::SkinCentre(u"MAIN", u"34"));
    }
    const unsigned long editor =
        display_.WaitForWindow(QString::fromLatin1(test::kEditorTitle), test::kStepTimeoutMs);
    ASSERT_NE(editor, 0UL);
    OtherWriter(false);
    Click(editor, test::SkinCentre(u"PRESSUREGUN_EDIT_POS", u"3"));
    if (GetParam().shown != Shown::Nothing) {
        Expect(GetParam().shown, QStringLiteral("R1"), GetParam().shown == Shown::EntryGone ? u"3" : u"2");
    }
    ASSERT_TRUE(display_.WaitForGone(editor, test::kStepTimeoutMs)) << "the editor saved and closed";

    const RecoilTable recoil = Recoil();
    std::vector<std::u16string> names(recoil.names.begin() + kPresetCount, recoil.names.end());
    switch (writer) {
        case Writer::Adds:
            EXPECT_EQ(names,
                      (std::vector<std::u16string>{u"R1", u"R2", u"Other", GetFuncString(145) + u" 1"}));
            break;
        case Writer::Deletes:
            EXPECT_EQ(names, (std::vector<std::u16string>{u"R2", u"R1"}));
            break;
        case Writer::Edits:
            EXPECT_EQ(names, (std::vector<std::u16string>{u"R1", u"R2"}));
            EXPECT_EQ(DecodeRecoilSteps(recoil.steps[kFirstUserRecoil], 1),
                      (std::vector<RecoilShot>{{100, 0, -5}}))
                << "the editor's version";
            break;
    }
}

void TwoWritersTest::RunRecoilSelection() {
    const Writer writer = GetParam().writer;
    Click(main_, test::FunctionButton(kRecoilButtonRow));
    Click(main_, test::FunctionMenuItem(kRecoilButtonRow, kFuncRecoil));
    const unsigned long selection =
        display_.WaitForWindowOfSize(app_->Pid(), test::WindowBackgroundSize(u"Main5"), test::kStepTimeoutMs);
    ASSERT_NE(selection, 0UL);
    const QRect list = test::SkinRect(u"Pressuregun_Sel_Pos", u"6");
    const auto rowMiddle = [&](int row) {
        return list.top() + row * SkinListBox::kTallRowHeight + SkinListBox::kTallRowHeight / 2;
    };
    Click(selection, QPoint(list.left() + list.width() / 3, rowMiddle(kFirstUserRecoil)));
    const auto leftEdge = [&](int row) {
        return display_.PixelAt(selection, QPoint(list.left() + 1, rowMiddle(row)));
    };
    ASSERT_TRUE(
        test::WaitFor([&] { return leftEdge(kFirstUserRecoil) != leftEdge(1); }, test::kStepTimeoutMs))
        << "R1's row was never drawn selected";
    OtherWriter(false);
    Click(selection, test::SkinCentre(u"Pressuregun_Sel_Pos", u"2"));
    if (GetParam().shown != Shown::Nothing) {
        Expect(GetParam().shown, QStringLiteral("R1"), GetParam().shown == Shown::EntryGone ? u"3" : u"2");
    }
    ASSERT_TRUE(display_.WaitForGone(selection, test::kStepTimeoutMs));

    Click(main_, test::SkinCentre(u"MAIN", u"5"));  // Apply
    ASSERT_TRUE(test::WaitFor(
        [&] {
            return test::LogHasLine(helperLog_, {"message 1279", ": apply: "});
        },
        test::kStepTimeoutMs));
    EXPECT_TRUE(test::LogHasLine(helperLog_, {"message 1279", ": valid"})) << "the helper took the file";
    const ButtonAssignment button = AppliedButton(kRecoilButtonRow);
    const RecoilTable recoil = Recoil();
    EXPECT_EQ(button.functionType, kFuncRecoil);
    const int position = recoil.PositionOfId(button.sourceIndex);
    ASSERT_GE(position, 0) << "the button holds a sequence the store lists, not " << button.sourceIndex;
    EXPECT_EQ(recoil.names[size_t(position)], u"R1")
        << "the sequence chosen (kept as a new one when deleted)";
    EXPECT_EQ(recoil.Count(), kPresetCount + (writer == Writer::Adds ? 3 : 2));
}

void TwoWritersTest::RunListDelete() {
    const Writer writer = GetParam().writer;
    Click(main_, ListRow(0));  // M1
    // The pointer off the window, so no row shows its hover frame.
    const std::optional<QSize> size = display_.WindowSize(main_);
    ASSERT_TRUE(size);
    ASSERT_TRUE(display_.MovePointer(QPoint(size->width() + 50, size->height() + 50)));
    ASSERT_TRUE(test::WaitFor([&] { return RowFramed(display_, main_, 0); }, test::kStepTimeoutMs));
    const QString position = QStringLiteral("0");
    switch (writer) {
        case Writer::Adds:
            Writes({"macro", "new", "Other", "p:C", "r:C"});
            break;
        case Writer::Deletes:
            Writes({"macro", "delete", position});
            // Once the app took the change, M2 sits where M1 was: it must not
            // carry M1's selection.
            ASSERT_TRUE(test::WaitFor([&] { return !RowFramed(display_, main_, 0); }, test::kStepTimeoutMs))
                << "the selection moved to the neighbour";
            break;
        case Writer::Edits:
            Writes({"macro", "edit", position, "p:D", "d:20", "r:D"});
            break;
    }
    Click(main_, test::SkinCentre(u"MAIN", u"35"));
    if (GetParam().shown != Shown::Nothing) {
        Expect(GetParam().shown, QStringLiteral("M1"), u"3");
    } else {
        // Nothing is asked: the next command (the editor of a new macro) is
        // the next thing on screen.
        Click(main_, test::SkinCentre(u"MAIN", u"31"));
        const unsigned long editor =
            display_.WaitForWindow(QString::fromLatin1(test::kEditorTitle), test::kStepTimeoutMs);
        EXPECT_NE(editor, 0UL);
        EXPECT_EQ(display_.FindWindow(QString::fromLatin1(kWarningTitle)), 0UL)
            << "the delete asked about M2";
        if (editor != 0) {
            Click(editor, test::SkinCentre(u"MACRO_EDIT_POS", u"2"));
            ASSERT_TRUE(display_.WaitForGone(editor, test::kStepTimeoutMs));
        }
    }
    ASSERT_TRUE(test::WaitFor([&] { return Macros().Count() == (writer == Writer::Adds ? 2 : 1); },
                              test::kStepTimeoutMs));
    const MacroStore macros = Macros();
    std::vector<std::u16string> names(macros.names.begin(), macros.names.end());
    EXPECT_EQ(names, writer == Writer::Adds ? (std::vector<std::u16string>{u"M2", u"Other"})
                                            : std::vector<std::u16string>{u"M2"});
}

TEST_P(TwoWritersTest, TheUserIsToldAndTheStoresStayWhole) {
    switch (GetParam().window) {
        case Window::MacroEditor:
            RunMacroEditor();
            break;
        case Window::RecoilEditor:
            RunRecoilEditor();
            break;
        case Window::RecoilSelection:
            RunRecoilSelection();
            break;
        case Window::ListDelete:
            RunListDelete();
            break;
    }
    ExpectStoresWhole();
}

INSTANTIATE_TEST_SUITE_P(
    Races, TwoWritersTest,
    ::testing::Values(
        Case{"AddsBesideANewMacro", Writer::Adds, Window::MacroEditor, Shown::Nothing},
        Case{"DeletesTheEditedMacro", Writer::Deletes, Window::MacroEditor, Shown::EntryGone},
        Case{"EditsTheEditedMacro", Writer::Edits, Window::MacroEditor, Shown::ChangedElsewhere},
        Case{"AddsBesideANewSequence", Writer::Adds, Window::RecoilEditor, Shown::Nothing},
        Case{"DeletesTheEditedSequence", Writer::Deletes, Window::RecoilEditor, Shown::EntryGone},
        Case{"EditsTheEditedSequence", Writer::Edits, Window::RecoilEditor, Shown::ChangedElsewhere},
        Case{"AddsWhileASequenceIsChosen", Writer::Adds, Window::RecoilSelection, Shown::Nothing},
        Case{"DeletesTheChosenSequence", Writer::Deletes, Window::RecoilSelection, Shown::EntryGone},
        Case{"EditsTheChosenSequence", Writer::Edits, Window::RecoilSelection, Shown::ChangedElsewhere},
        Case{"AddsBeforeAListDelete", Writer::Adds, Window::ListDelete, Shown::DeleteQuestion},
        Case{"DeletesTheSelectedMacro", Writer::Deletes, Window::ListDelete, Shown::Nothing},
        Case{"EditsTheSelectedMacro", Writer::Edits, Window::ListDelete, Shown::DeleteQuestion}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zv
