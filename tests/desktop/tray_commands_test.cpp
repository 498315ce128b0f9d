// The tray form's commands on a real wallpaper list: the change at start and where it resumes, what
// every double-click setting and every hotkey runs, and a database that fails under a menu command or
// a scheduled change (the error box, and the program goes on).
#include "ProgramFolder.h"
#include "Recorders.h"
#include "ScheduleTestSupport.h"
#include "StartedMainForm.h"
#include "core/data/ConfigStore.h"
#include "core/data/tConfig.h"
#include "core/data/uData.h"
#include "core/hotkeys/HotKeyManager.h"
#include "core/types/DateTime.h"
#include "tray/Schedule.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QDateTime kStart(QDate(2026, 3, 2), QTime(9, 0));

// The list every test starts from: four entries, ids 1 to 4 in this order. Their pictures do not
// exist: every change fails in the composer, which changes nothing of what these tests look at
// (the entry still becomes the last wallpaper).
const char* const kNames[] = {"a.jpg", "b.jpg", "c.jpg", "d.jpg"};

class TrayCommands : public ::testing::Test {
protected:
    void SetUp() override {
        // "Lock computer" runs the session's lock tool; this one only notes that it ran.
        ASSERT_TRUE(bin.isValid());
        QFile tool(bin.filePath("loginctl"));
        ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
        tool.write("#!/bin/sh\necho \"$@\" >> \"" + QFile::encodeName(LockLog()) + "\"\n");
        tool.close();
        tool.setPermissions(tool.permissions() | QFileDevice::ExeOwner);
        m_path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin.path()) + ":" + m_path);
    }
    void TearDown() override {
        form.reset();
        folder.reset();
        qputenv("PATH", m_path);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) w->close(); // a window a double click opened
    }

    // The program started on the list with these settings (the last wallpaper is entry 2 unless
    // the settings say otherwise).
    void Start(std::initializer_list<std::pair<Setting, const char*>> settings) {
        DatabaseRecipe recipe;
        recipe.Change(Setting::WallpaperLastId, "2");
        recipe.Change(Setting::AppChangeAtStart, "F");
        recipe.Change(Setting::SchedActive, "F");
        recipe.Change(Setting::AppShowPopup, "F");
        for (const auto& [key, value] : settings) recipe.Change(key, value);
        folder = std::make_unique<TestProgramFolder>(recipe);
        folder->OpenDataModule(false);
        for (const char* name : kNames) {
            dataMod->tabFiles.Append();
            dataMod->tabFiles.SetField("folder", folder->Path());
            dataMod->tabFiles.SetField("filename", QString::fromLatin1(name));
            dataMod->tabFiles.Post();
            ASSERT_EQ(dataMod->tabFiles.FieldAsString("filename"), name);
        }
        dataMod->tabFiles.First();
        ASSERT_EQ(dataMod->tabFiles.FieldAsInteger("id"), 1);
        form = std::make_unique<StartedMainForm>();
    }

    QString LockLog() const { return bin.filePath("locked"); }
    bool Locked() const { return QFile::exists(LockLog()); }
    int CurrentId() const { return dataMod->tabFiles.FieldAsInteger("id"); }
    QString StoredLastId() const { return GetConfigValue(Setting::WallpaperLastId); }

    QTemporaryDir bin;
    FixedClock clock{kStart};
    RecordingBalloons balloons;
    RecordingMessageBoxes boxes;
    std::unique_ptr<TestProgramFolder> folder;
    std::unique_ptr<TfrmMain> form;

private:
    QByteArray m_path;
};

TEST_F(TrayCommands, TheChangeAtStartResumesAfterTheLastWallpaper) {
    struct Case {
        const char* name;
        const char* changeAtStart;
        const char* ordered;
        const char* lastId;
        QList<int> draws; // what the random source hands out
        int applied;      // the entry applied at start, 0 for none
        int cursor;       // the entry the list stands on afterwards
    };
    const Case cases[] = {
        {"next after the last wallpaper", "T", "T", "2", {}, 3, 3},
        {"next from the first entry when the last one is gone", "T", "T", "9", {}, 2, 2},
        // The draw that would repeat the current entry (the last wallpaper) is drawn again.
        {"random away from the last wallpaper", "T", "F", "2", {2, 4}, 4, 4},
        {"no change, the list stands on the last wallpaper", "F", "T", "3", {}, 0, 3},
        {"no change, a last wallpaper that is gone leaves the first entry", "F", "T", "9", {}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedRandom random(c.draws);
        Start({{Setting::AppChangeAtStart, c.changeAtStart},
               {Setting::WallpaperOrdered, c.ordered},
               {Setting::WallpaperLastId, c.lastId}});
        EXPECT_TRUE(boxes.Boxes.isEmpty());
        EXPECT_EQ(AppConfig.WallpaperLastId, c.applied ? c.applied : QByteArray(c.lastId).toInt());
        EXPECT_EQ(StoredLastId(), c.applied ? QString::number(c.applied) : QString::fromLatin1(c.lastId));
        EXPECT_EQ(CurrentId(), c.cursor);
        EXPECT_EQ(balloons.Balloons.size(), c.applied ? 1 : 0); // the picture that is not there
        EXPECT_EQ(AppConfig.LastChange, DateTimeToTDateTime(kStart));
        balloons.Balloons.clear();
        form.reset();
        folder.reset();
    }
}

TEST_F(TrayCommands, EveryDoubleClickSettingRunsItsAction) {
    Start({});
    struct Case {
        int setting;
        int applied; // 0: no change
        bool locks;
        bool stopsCountdown;
    };
    // From entry 2: next is 3, previous 1; the random source hands out 4.
    const Case cases[] = {{0, 0, false, false}, {1, 0, false, true},   {2, 3, false, false},
                          {3, 1, false, false}, {4, 4, false, false},  {5, 0, true, false},
                          {6, 0, false, false}, {255, 0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        AppConfig.AppTrayDblClick = static_cast<uint8_t>(c.setting);
        AppConfig.WallpaperLastId = 2;
        ASSERT_TRUE(dataMod->tabFiles.Locate("id", 2));
        QFile::remove(LockLog());
        form->tmrClose->start(); // an exit countdown under way
        ScriptedRandom random({4});

        emit form->objTray->activated(QSystemTrayIcon::DoubleClick);

        EXPECT_EQ(AppConfig.WallpaperLastId, c.applied ? c.applied : 2);
        EXPECT_EQ(random.Calls.size(), c.setting == 4 ? 1 : 0);
        EXPECT_EQ(Locked(), c.locks);
        EXPECT_EQ(form->tmrClose->isActive(), !c.stopsCountdown);
        form->tmrClose->stop();
    }
    EXPECT_TRUE(boxes.Boxes.isEmpty());
}

TEST_F(TrayCommands, EveryHotkeyRunsItsCommand) {
    constexpr quint32 kNext = hkCtrl | hkAlt | 'N', kPrev = hkCtrl | hkAlt | 'P',
                      kRandom = hkCtrl | hkAlt | 'R', kLock = hkCtrl | hkAlt | 'L';
    Start({});
    AppConfig.HkNextWallpaper = kNext;
    AppConfig.HkPrevWallpaper = kPrev;
    AppConfig.HkRandomWallpaper = kRandom;
    AppConfig.HkLockComputer = kLock;
    struct Case {
        quint32 code;
        int applied; // 0: no change
        bool locks;
    };
    const Case cases[] = {{kNext, 3, false},
                          {kPrev, 1, false},
                          {kRandom, 4, false},
                          {kLock, 0, true},
                          {hkCtrl | hkAlt | 'X', 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        AppConfig.WallpaperLastId = 2;
        ASSERT_TRUE(dataMod->tabFiles.Locate("id", 2));
        QFile::remove(LockLog());
        ScriptedRandom random({4});

        emit form->HKManager->OnHotKeyPressed(c.code, 7);

        EXPECT_EQ(AppConfig.WallpaperLastId, c.applied ? c.applied : 2);
        EXPECT_EQ(Locked(), c.locks);
    }

    // Each setting is compared on its own: one combination set for all four runs all four, in order.
    AppConfig.HkPrevWallpaper = AppConfig.HkRandomWallpaper = AppConfig.HkLockComputer = kNext;
    AppConfig.WallpaperLastId = 2;
    QFile::remove(LockLog());
    balloons.Balloons.clear();
    ScriptedRandom random({4});
    emit form->HKManager->OnHotKeyPressed(kNext, 0);
    EXPECT_EQ(balloons.Balloons.size(), 3); // three changes: 2 -> 3 -> 2 -> 4
    EXPECT_EQ(random.Calls.size(), 1);
    EXPECT_EQ(AppConfig.WallpaperLastId, 4);
    EXPECT_TRUE(Locked());
    EXPECT_TRUE(boxes.Boxes.isEmpty());
}

TEST_F(TrayCommands, ADatabaseFailureUnderAMenuCommandOrTheTickIsShownAndTheProgramGoesOn) {
    Start({{Setting::SchedActive, "T"},
           {Setting::SchedType, "0"},
           {Setting::SchedHours, "0"},
           {Setting::SchedMinutes, "1"}});
    ASSERT_TRUE(form->objAlarm->isActive());
    auto refuseWrites = [] {
        dataMod->cnData.ExecuteDirect(
            "create trigger refuse before update on configuration when new.key = 'WALLPAPER_LAST_ID' "
            "begin select raise(abort, 'the disk refused the write'); end");
    };
    auto allowWrites = [] { dataMod->cnData.ExecuteDirect("drop trigger refuse"); };
    auto expectErrorBox = [&](int count) {
        ASSERT_EQ(boxes.Boxes.size(), count);
        EXPECT_EQ(boxes.Boxes.last().Caption, "Kelbo Wallpaper Vozirid");
        EXPECT_EQ(boxes.Boxes.last().Icon, MsgIcon::Error);
        EXPECT_EQ(boxes.Boxes.last().Buttons, uint32_t(mbOK));
        EXPECT_TRUE(boxes.Boxes.last().Text.contains("the disk refused the write"))
            << boxes.Boxes.last().Text.toStdString();
    };

    // From the tray menu.
    refuseWrites();
    form->mnuChangeNext->trigger();
    expectErrorBox(1);
    EXPECT_EQ(StoredLastId(), "2");
    allowWrites();
    form->mnuChangeNext->trigger();
    EXPECT_EQ(boxes.Boxes.size(), 1);
    EXPECT_EQ(StoredLastId(), "4"); // the failed command still moved on to entry 3

    // From the scheduler's tick, once the interval is up.
    refuseWrites();
    clock.At = clock.At.addSecs(61);
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.Boxes.size() == 2; }, 10000));
    expectErrorBox(2);
    EXPECT_TRUE(form->objAlarm->isActive());

    // The program goes on: the next interval changes the wallpaper.
    allowWrites();
    clock.At = clock.At.addSecs(61);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return StoredLastId() == "2"; }, 10000)); // the failed tick moved on to entry 1
    EXPECT_EQ(boxes.Boxes.size(), 2);
}

} // namespace
