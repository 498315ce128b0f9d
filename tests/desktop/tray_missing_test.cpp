// The program on a desktop without a notification area (this test program runs on an X server with
// no tray host): it says so once and keeps working, its icon appears when a tray host starts, and it
// uses a message bus only when the session has one, never starting one of its own.
#include "ProgramFolder.h"
#include "ProgramProcess.h"
#include "Recorders.h"
#include "StartedMainForm.h"
#include "Waits.h"
#include "core/data/tConfig.h"
#include "core/data/uData.h"
#include "tray/Schedule.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <signal.h>

namespace {

TEST(TrayMissing, TheUserIsToldOnceAndTheIconComesWithTheTray) {
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable()) << "this test needs a desktop without a tray";
    RecordingMessageBoxes boxes;
    DatabaseRecipe recipe;
    recipe.Change(Setting::SchedActive, "T");
    TestProgramFolder folder(recipe);
    folder.OpenDataModule(false);
    auto form = std::make_unique<StartedMainForm>();

    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.Boxes.isEmpty(); }, 10000)) << "nobody was told";
    ASSERT_EQ(boxes.Boxes.size(), 1);
    EXPECT_EQ(boxes.Boxes[0].Caption, "Kelbo Wallpaper Vozirid");
    EXPECT_EQ(boxes.Boxes[0].Icon, MsgIcon::Information);
    EXPECT_TRUE(boxes.Boxes[0].Text.contains("no notification area")) << boxes.Boxes[0].Text.toStdString();
    EXPECT_TRUE(form->objAlarm->isActive()); // the schedule runs all the same
    EXPECT_TRUE(form->objTray->geometry().isEmpty());

    // A tray host comes later: the icon moves into it, and nobody is told anything again.
    QProcess tray;
    tray.start("trayer", {"--edge", "bottom", "--align", "right", "--widthtype", "pixel", "--width", "120",
                          "--height", "28"});
    ASSERT_TRUE(tray.waitForStarted(10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form->objTray->geometry().isEmpty(); }, 15000))
        << "the icon did not move into the tray";
    // As long again as the program gives a tray to come (two seconds, on a timer that may be late by
    // a twentieth): nothing more is said.
    ASSERT_TRUE(WaitOneTimerLength(2100));
    EXPECT_EQ(boxes.Boxes.size(), 1);
    form.reset();
    tray.terminate();
    tray.waitForFinished(10000);
}

// The bus address the program finds, and the program started from folder with HOME at home: it is up
// once its message about the missing tray is on the screen.
struct Started {
    QProcess program;
    bool up = false;
};

void StartWithoutTray(Started& started, const QString& folder, const QString& home, const QString& runtime) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    env.insert("HOME", home);
    env.insert("XDG_RUNTIME_DIR", runtime);
    started.program.setProcessEnvironment(env);
    started.program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    started.program.start(folder + "kelbo-wallpaper", {});
    ASSERT_TRUE(started.program.waitForStarted(10000));
    started.up = !WaitForWindow("Kelbo Wallpaper Vozirid", 20000).isEmpty();
}

void Stop(QProcess& program) {
    program.terminate();
    if (!program.waitForFinished(10000)) program.kill();
    program.waitForFinished(10000);
}

TEST(TrayMissing, NoMessageBusIsStartedWhenTheSessionHasNone) {
    TestProgramFolder folder;
    InstallProgramInto(folder.Path());
    QTemporaryDir home, runtime;
    Started started;
    StartWithoutTray(started, folder.Path(), home.path(), runtime.path());
    EXPECT_TRUE(started.up) << "the program did not come up";
    Stop(started.program);

    // A bus started for the display leaves its address under ~/.dbus; end what was started, if any.
    const QString busFiles = home.filePath(".dbus/session-bus");
    for (const QString& name : QDir(busFiles).entryList(QDir::Files)) {
        QFile file(busFiles + "/" + name);
        file.open(QIODevice::ReadOnly);
        for (const QByteArray& line : file.readAll().split('\n'))
            if (line.startsWith("DBUS_SESSION_BUS_PID=")) ::kill(line.mid(21).toInt(), SIGTERM);
    }
    EXPECT_FALSE(QDir(home.filePath(".dbus")).exists()) << "a message bus was started";
}

TEST(TrayMissing, TheSessionsMessageBusIsUsed) {
    QTemporaryDir home, runtime;
    QFile::setPermissions(runtime.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString address = "unix:path=" + runtime.filePath("bus");
    QProcess bus;
    bus.start("dbus-daemon", {"--session", "--nofork", "--nopidfile", "--address=" + address});
    ASSERT_TRUE(bus.waitForStarted(10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(runtime.filePath("bus")); }, 10000));

    TestProgramFolder folder;
    InstallProgramInto(folder.Path());
    Started started;
    StartWithoutTray(started, folder.Path(), home.path(), runtime.path());
    EXPECT_TRUE(started.up) << "the program did not come up";

    QDBusConnection probe = QDBusConnection::connectToBus(address, "probe");
    ASSERT_TRUE(probe.isConnected()) << probe.lastError().message().toStdString();
    bool connected = false;
    for (const QString& name : probe.interface()->registeredServiceNames().value())
        if (name.startsWith(':') &&
            probe.interface()->servicePid(name).value() == started.program.processId())
            connected = true;
    QDBusConnection::disconnectFromBus("probe");
    EXPECT_TRUE(connected) << "the program is not on the session's bus";
    EXPECT_FALSE(QDir(home.filePath(".dbus")).exists());

    Stop(started.program);
    Stop(bus);
}

} // namespace
