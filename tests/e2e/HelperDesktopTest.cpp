// The helper on the desktop, as a person meets it: its icon in a tray host
// (a StatusNotifierItem watcher of the test's own on the private bus), the
// menu that switches the applied profile and the on-screen display and quits
// the app with the helper; its notices to a notification server of the
// test's own; and the profile it plays while a linked program has the focus
// (on Wayland: while it runs). The test plays the window manager: it sets the
// root window's _NET_ACTIVE_WINDOW as one would.

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QDBusVariant>
#include <cstdlib>
#include <cstring>

#include "IpcTestSupport.h"
#include "XvfbDisplay.h"
#include "core/settings/DataPaths.h"
#include "core/settings/IniFile.h"
#include "core/settings/ProfileConfigFile.h"
#include "core/settings/WriteLock.h"
#include "ui/app/MainWindow.h"

namespace zv {
namespace {

namespace fs = std::filesystem;
using test::TestRoot;

// The watcher and the host in one: it takes every item's registration and
// says a host is there, which is what makes Qt export its tray icon this way.
class TrayHost : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ HostRegistered)
    Q_PROPERTY(int ProtocolVersion READ ProtocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ Items)
  public:
    bool Publish() {
        QDBusConnection bus = QDBusConnection::sessionBus();
        return bus.registerObject("/StatusNotifierWatcher", this,
                                  QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties |
                                      QDBusConnection::ExportAllSignals) &&
               bus.registerService("org.kde.StatusNotifierWatcher");
    }
    ~TrayHost() override {
        QDBusConnection::sessionBus().unregisterService("org.kde.StatusNotifierWatcher");
        QDBusConnection::sessionBus().unregisterObject("/StatusNotifierWatcher");
    }
    bool HostRegistered() const { return true; }
    int ProtocolVersion() const { return 0; }
    QStringList Items() const { return items; }

    QStringList items;

  public slots:
    void RegisterStatusNotifierItem(const QString& service) {
        items << service;
        emit StatusNotifierItemRegistered(service);
    }
    void RegisterStatusNotifierHost(const QString&) {}

  signals:
    void StatusNotifierItemRegistered(const QString& service);
};

class NotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
  public:
    struct Shown {
        uint replaces = 0;
        uint id = 0;
        QString summary, body;
        bool image = false;
    };
    bool Publish() {
        QDBusConnection bus = QDBusConnection::sessionBus();
        return bus.registerObject("/org/freedesktop/Notifications", this, QDBusConnection::ExportAllSlots) &&
               bus.registerService("org.freedesktop.Notifications");
    }
    ~NotificationServer() override {
        QDBusConnection::sessionBus().unregisterService("org.freedesktop.Notifications");
        QDBusConnection::sessionBus().unregisterObject("/org/freedesktop/Notifications");
    }
    std::vector<Shown> shown;

  public slots:
    uint Notify(const QString&, uint replaces, const QString&, const QString& summary, const QString& body,
                const QStringList&, const QVariantMap& hints, int) {
        const uint id = replaces ? replaces : ++lastId_;
        shown.push_back({replaces, id, summary, body, hints.contains("image-data")});
        return id;
    }
    QStringList GetCapabilities() { return {"body", "icon-static"}; }

  private:
    uint lastId_ = 40;
};

struct MenuEntry {
    int id = 0;
    QString label;
    bool checkable = false;
    bool checked = false;
};

// One node of a com.canonical.dbusmenu layout: (id, properties, children).
void ReadLayout(const QDBusArgument& arg, std::vector<MenuEntry>& entries) {
    int id = 0;
    QVariantMap properties;
    arg.beginStructure();
    arg >> id >> properties;
    arg.beginArray();
    std::vector<QDBusArgument> children;
    while (!arg.atEnd()) {
        QDBusVariant child;
        arg >> child;
        children.push_back(child.variant().value<QDBusArgument>());
    }
    arg.endArray();
    arg.endStructure();
    if (id != 0 && properties.value("type").toString() != "separator") {
        entries.push_back({id, properties.value("label").toString(), properties.contains("toggle-type"),
                           properties.value("toggle-state").toInt() == 1});
    }
    for (const QDBusArgument& child : children) {
        ReadLayout(child, entries);
    }
}

class HelperDesktopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(display_.Start(1024, 768));
        SetProgramFolder(test::AppDir());
        EnsureDataFolder();
        log_ = TestRoot() / "hid.log";
        int screen = 0;
        x_ = xcb_connect(display_.Name().toLocal8Bit().constData(), &screen);
        ASSERT_FALSE(xcb_connection_has_error(x_));
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(x_));
        for (int i = 0; i < screen; ++i) {
            xcb_screen_next(&it);
        }
        root_ = it.data->root;
    }
    void TearDown() override {
        window_.reset();
        test::StopBusHelper();
        for (QProcess* p : clients_) {
            p->kill();
            p->waitForFinished(5000);
            delete p;
        }
        xcb_disconnect(x_);
    }

    // The helper on the test's display (or in the session `env` describes),
    // driving no mouse.
    bool StartHelper(std::optional<QProcessEnvironment> session = std::nullopt) {
        QProcess helper;
        helper.setProgram(test::AppProgram("hid"));
        helper.setArguments({"--log", QString::fromStdString(log_.string())});
        QProcessEnvironment env = session ? *session : display_.Environment();
        env.insert("ZURIDEVIZAV_HID_SIMULATE", "1");
        helper.setProcessEnvironment(env);
        helper.setStandardOutputFile(QProcess::nullDevice());
        return helper.startDetached(&helperPid_) && test::WaitFor(test::HelperOnBus, 10000);
    }

    // The app's main window, in this process (its copies are read directly).
    MainWindow& OpenWindow() {
        window_ = std::make_unique<MainWindow>();
        EXPECT_TRUE(window_->Create());
        EXPECT_TRUE(window_->InitDialog());
        window_->show();
        return *window_;
    }

    // Waits until `times` lines of the helper's log hold the text.
    int LogCount(const std::string& text) {
        int n = 0;
        for (const std::string& line : test::ReadLines(log_)) {
            n += line.find(text) != std::string::npos;
        }
        return n;
    }
    bool Logged(const std::string& text, int times = 1) {
        return test::WaitFor([&] { return LogCount(text) >= times; }, 10000);
    }

    std::vector<MenuEntry> Menu(const QString& item) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(item, "/MenuBar", "com.canonical.dbusmenu", "GetLayout");
        call << 0 << -1 << QStringList();
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::BlockWithGui, 5000);
        std::vector<MenuEntry> entries;
        if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 2) {
            ReadLayout(reply.arguments()[1].value<QDBusArgument>(), entries);
        }
        return entries;
    }
    // Waits until the menu holds an entry labelled `label`.
    std::optional<MenuEntry> WaitForEntry(const QString& item, const QString& label) {
        std::optional<MenuEntry> found;
        test::WaitFor(
            [&] {
                for (const MenuEntry& e : Menu(item)) {
                    if (e.label == label) {
                        found = e;
                        return true;
                    }
                }
                return false;
            },
            10000);
        return found;
    }
    void Click(const QString& item, int id) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(item, "/MenuBar", "com.canonical.dbusmenu", "Event");
        call << id << QString("clicked") << QVariant::fromValue(QDBusVariant(0)) << 0u;
        QDBusConnection::sessionBus().call(call, QDBus::BlockWithGui, 5000);
    }

    // A program's window on the display, by its title.
    xcb_window_t Launch(const QString& program, const QStringList& args, const QString& title) {
        auto* p = new QProcess;
        clients_.push_back(p);
        p->setProcessEnvironment(display_.Environment());
        p->start(program, args);
        if (!p->waitForStarted(5000)) {
            return 0;
        }
        return static_cast<xcb_window_t>(display_.WaitForWindow(title, 10000));
    }
    // What a window manager does when a window gets the focus.
    void Focus(xcb_window_t window) {
        const char name[] = "_NET_ACTIVE_WINDOW";
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(x_, xcb_intern_atom(x_, 0, std::strlen(name), name), nullptr);
        xcb_change_property(x_, XCB_PROP_MODE_REPLACE, root_, atom->atom, XCB_ATOM_WINDOW, 32, 1, &window);
        std::free(atom);
        xcb_flush(x_);
    }

    int FileInt(const char16_t* key) {
        return LoadIniDocument(MouseSettingsPath()).document.GetInt(u"Setting", key, -1);
    }

    // Asks the icon for its menu as a host without a menu of its own does,
    // and keeps a picture of what the helper shows (for a person to look at:
    // ZV_TEST_SCREENSHOTS names a folder to keep it in).
    void GrabMenu(const QString& item, const QString& name) {
        display_.MovePointer({500, 200});
        QDBusMessage call = QDBusMessage::createMethodCall(item, "/StatusNotifierItem",
                                                           "org.kde.StatusNotifierItem", "ContextMenu");
        call << 500 << 200;
        QDBusConnection::sessionBus().call(call, QDBus::BlockWithGui, 5000);
        std::vector<unsigned long> windows;
        ASSERT_TRUE(test::WaitFor([&] { return !(windows = display_.WindowsOf(helperPid_)).empty(); }, 5000))
            << "no menu shown";
        const std::optional<QSize> size = display_.WindowSize(windows.front());
        ASSERT_TRUE(size);
        std::optional<QImage> picture;
        // Drawn once mapped: wait until it shows more than one colour.
        ASSERT_TRUE(test::WaitFor(
            [&] {
                picture = display_.Grab(windows.front(), QRect(QPoint(0, 0), *size));
                return picture && picture->convertToFormat(QImage::Format_Indexed8).colorCount() > 2;
            },
            5000));
        const char* keep = std::getenv("ZV_TEST_SCREENSHOTS");
        const fs::path folder = keep && *keep ? fs::path(keep) : TestRoot();
        EXPECT_TRUE(picture->save(QString::fromStdString((folder / (name.toStdString() + ".png")).string())));
        display_.Key("Escape");
        EXPECT_TRUE(display_.WaitForGone(windows.front(), 5000));
    }

    test::XvfbDisplay display_;
    qint64 helperPid_ = 0;
    fs::path log_;
    xcb_connection_t* x_ = nullptr;
    xcb_window_t root_ = 0;
    std::unique_ptr<MainWindow> window_;
    std::vector<QProcess*> clients_;
};

TEST_F(HelperDesktopTest, TrayMenuAppliesAProfileSwitchesTheDisplayAndQuitsBoth) {
    TrayHost host;
    ASSERT_TRUE(host.Publish());
    const test::RunResult english =
        test::Run(test::AppProgram("zuridevizav-ctl"), {"set", "-", "lan_id", "1"});
    ASSERT_EQ(english.exitCode, 0) << english.err;
    ASSERT_TRUE(StartHelper());
    MainWindow& w = OpenWindow();  // finds the helper running
    ASSERT_TRUE(test::WaitFor([&] { return !host.items.isEmpty(); }, 10000)) << "no tray icon registered";
    const QString item = host.items.front();

    // English: the profiles in use, the first checked, then the switches.
    const std::optional<MenuEntry> quit = WaitForEntry(item, "Quit");
    ASSERT_TRUE(quit);
    std::vector<MenuEntry> menu = Menu(item);
    ASSERT_EQ(menu.size(), 9u);
    EXPECT_TRUE(menu[0].checked);
    EXPECT_FALSE(menu[1].checked);
    EXPECT_EQ(menu[6].label, "On-screen display");
    EXPECT_TRUE(menu[6].checked);
    EXPECT_EQ(menu[7].label, "Settings...");
    GrabMenu(item, "tray-menu-en");

    // The file is written under the settings folder's write lock: while
    // another writer holds it, the choice waits and then gives up.
    {
        const WriteSequenceLock held = WriteSequenceLock::ForFilesFolders({MouseSettingsPath()});
        ASSERT_TRUE(held.Ok());
        QDBusMessage call =
            QDBusMessage::createMethodCall(item, "/MenuBar", "com.canonical.dbusmenu", "Event");
        call << menu[2].id << QString("clicked") << QVariant::fromValue(QDBusVariant(0)) << 0u;
        QDBusConnection::sessionBus().asyncCall(call);
        ASSERT_TRUE(test::WaitFor([&] { return LogCount("profile 3 not applied") == 1; }, 15000));
        EXPECT_EQ(FileInt(u"Active"), 0);
        EXPECT_TRUE(test::WaitFor([&] { return Menu(item)[0].checked && !Menu(item)[2].checked; }, 5000));
    }

    // A profile chosen in the menu becomes the applied one; the app reloads.
    Click(item, menu[1].id);
    ASSERT_TRUE(Logged("profile 2 applied from the tray; the app reloads"));
    EXPECT_EQ(FileInt(u"Active"), 1);
    EXPECT_TRUE(test::WaitFor([&] { return w.Copies().applied.Active == 1; }, 5000));
    EXPECT_TRUE(test::WaitFor([&] { return Menu(item)[1].checked; }, 5000));

    // The display switch: the file and both of the app's copies follow.
    Click(item, menu[6].id);
    ASSERT_TRUE(Logged("on-screen display off"));
    EXPECT_EQ(FileInt(u"Show_OSD"), 0);
    EXPECT_TRUE(test::WaitFor([&] { return w.Copies().working.Show_OSD == 0; }, 5000));
    EXPECT_EQ(w.Copies().applied.Show_OSD, 0);

    // Czech, once the file says so.
    ASSERT_TRUE(IniFile(MouseSettingsPath()).WriteInt(u"Setting", u"lan_id", 0));
    const std::optional<MenuEntry> konec = WaitForEntry(item, QString::fromUtf8("Ukončit"));
    ASSERT_TRUE(konec);
    GrabMenu(item, "tray-menu-cs");

    // Quit ends the app without applying, then the helper.
    Click(item, konec->id);
    EXPECT_TRUE(test::WaitFor([&] { return !w.isVisible(); }, 5000)) << "the app did not end";
    EXPECT_EQ(w.result(), 2);
    EXPECT_TRUE(test::WaitFor([] { return !test::HelperOnBus(); }, 10000)) << "the helper did not end";
    EXPECT_TRUE(Logged("quit from the tray"));
}

TEST_F(HelperDesktopTest, ALinkedProgramWithTheFocusGetsItsProfileAndANotice) {
    if (!fs::exists(ZV_XMESSAGE) || !fs::exists("/usr/bin/xev")) {
        GTEST_SKIP() << "xmessage or xev is not installed";
    }
    NotificationServer notices;
    ASSERT_TRUE(notices.Publish());
    const test::RunResult linked =
        test::Run(test::AppProgram("zuridevizav-ctl"), {"profile", "link", "2", ZV_XMESSAGE});
    ASSERT_EQ(linked.exitCode, 0) << linked.err;
    ASSERT_TRUE(StartHelper());
    const std::string xmessage = fs::canonical(ZV_XMESSAGE).string();

    // Neither sets _NET_WM_PID: the helper asks the X server whose windows they are.
    const xcb_window_t linkedWindow = Launch(ZV_XMESSAGE, {"-title", "linked", "linked program"}, "linked");
    const xcb_window_t otherWindow = Launch("/usr/bin/xev", {"-name", "unlinked"}, "unlinked");
    ASSERT_NE(linkedWindow, 0u);
    ASSERT_NE(otherWindow, 0u);

    Focus(linkedWindow);
    EXPECT_TRUE(Logged("hid: profile 3 for " + xmessage));
    ASSERT_TRUE(test::WaitFor([&] { return notices.shown.size() == 1; }, 5000));
    EXPECT_EQ(notices.shown[0].replaces, 0u);
    EXPECT_TRUE(notices.shown[0].image) << "the level's colour as the icon";
    EXPECT_NE(notices.shown[0].body.indexOf("4"), -1) << notices.shown[0].body.toStdString();  // level 4 of 7

    Focus(otherWindow);
    EXPECT_TRUE(Logged("hid: profile 1 for " + fs::canonical("/usr/bin/xev").string()));
    ASSERT_TRUE(test::WaitFor([&] { return notices.shown.size() == 2; }, 5000));
    EXPECT_EQ(notices.shown[1].replaces, notices.shown[0].id) << "the second notice replaces the first";

    // A burst of focus changes: notices wait for the server's answer, so
    // every one still replaces the first, and the last shows where it ended.
    Focus(linkedWindow);
    Focus(otherWindow);
    Focus(linkedWindow);
    ASSERT_TRUE(Logged("hid: profile 3 for " + xmessage, 2));
    ASSERT_TRUE(
        test::WaitFor([&] { return notices.shown.back().summary == notices.shown[0].summary; }, 5000));
    for (size_t i = 1; i < notices.shown.size(); ++i) {
        EXPECT_EQ(notices.shown[i].replaces, notices.shown[0].id) << i;
    }

    // Unlinked while it has the focus: back to the applied profile at once.
    ASSERT_EQ(test::Run(test::AppProgram("zuridevizav-ctl"), {"profile", "unlink", "2", "xmessage"}).exitCode,
              0);
    EXPECT_TRUE(Logged("hid: profile 1 for " + xmessage));
}

// "Settings…" starts the app when none runs and raises it when it does; the
// app it started ends with Quit like any other.
TEST_F(HelperDesktopTest, SettingsStartsOrRaisesTheApp) {
    TrayHost host;
    ASSERT_TRUE(host.Publish());
    ASSERT_EQ(test::Run(test::AppProgram("zuridevizav-ctl"), {"set", "-", "lan_id", "1"}).exitCode, 0);
    ASSERT_TRUE(StartHelper());
    ASSERT_TRUE(test::WaitFor([&] { return !host.items.isEmpty(); }, 10000)) << "no tray icon registered";
    const QString item = host.items.front();
    const std::optional<MenuEntry> settings = WaitForEntry(item, "Settings...");
    ASSERT_TRUE(settings);

    Click(item, settings->id);
    ASSERT_TRUE(test::WaitFor(test::MainOnBus, 20000)) << "the app did not start";
    ASSERT_NE(display_.WaitForWindow("Qarv ZurideVizav", 20000), 0u);
    Click(item, settings->id);
    const std::optional<MenuEntry> quit = WaitForEntry(item, "Quit");
    ASSERT_TRUE(quit);
    Click(item, quit->id);
    EXPECT_TRUE(test::WaitFor([] { return !test::MainOnBus() && !test::HelperOnBus(); }, 15000));
    EXPECT_EQ(LogCount("cannot be raised"), 0) << "the running app's window was found";
}

// Where no focus can be seen (a Wayland session), a linked program that runs
// is what counts. The program is a copy under a name of its own, so no other
// process of this user can pass for it.
TEST_F(HelperDesktopTest, OnWaylandARunningLinkedProgramGetsItsProfile) {
    const fs::path program = TestRoot() / "zv-linked-sleeper";
    fs::copy_file("/bin/sleep", program, fs::copy_options::overwrite_existing);
    ASSERT_EQ(test::Run(test::AppProgram("zuridevizav-ctl"),
                        {"profile", "link", "1", QString::fromStdString(program.string())})
                  .exitCode,
              0);
    QProcessEnvironment wayland = QProcessEnvironment::systemEnvironment();
    wayland.remove("DISPLAY");
    wayland.insert("XDG_SESSION_TYPE", "wayland");
    ASSERT_TRUE(StartHelper(wayland));
    EXPECT_TRUE(Logged("seen by the running programs"));

    QProcess sleeper;
    sleeper.start(QString::fromStdString(program.string()), {"60"});
    ASSERT_TRUE(sleeper.waitForStarted(5000));
    EXPECT_TRUE(Logged("hid: profile 2 for " + program.string()));
    sleeper.kill();
    sleeper.waitForFinished(5000);
    EXPECT_TRUE(Logged("hid: profile 1 for no linked program"));
}

}  // namespace
}  // namespace zv

#include "HelperDesktopTest.moc"
