// The main form on a real X server with a tray host: the icon and its menu, the check items, the
// double click, exit and the countdown, and the creation handler's reduced and failing paths.
#include "EventLoop.h"
#include "ProgramFolder.h"
#include "ProgramProcess.h"
#include "Recorders.h"
#include "StartedMainForm.h"
#include "core/Messages.h"
#include "core/TrayBalloon.h"
#include "core/data/ConfigStore.h"
#include "core/data/tConfig.h"
#include "core/data/uData.h"
#include "core/search/FolderMonitor.h"
#include "tray/Schedule.h"
#include "windows/calendar/ConfigCalendar.h"
#include "windows/support/MessageBoxes.h"
#include "windows/support/WindowSupport.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

DatabaseRecipe With(std::initializer_list<std::pair<Setting, const char*>> settings) {
    DatabaseRecipe recipe;
    for (const auto& [key, value] : settings) recipe.Change(key, value);
    return recipe;
}

class TrayForm : public ::testing::Test {
protected:
    void Start(DatabaseRecipe recipe = {}) {
        folder = std::make_unique<TestProgramFolder>(std::move(recipe));
        folder->OpenDataModule(false);
        form = std::make_unique<StartedMainForm>();
    }
    void TearDown() override {
        form.reset();
        folder.reset();
    }
    bool SameIcon(const QIcon& a, const QIcon& b) {
        return a.pixmap(16, 16).toImage() == b.pixmap(16, 16).toImage();
    }
    std::unique_ptr<TestProgramFolder> folder;
    std::unique_ptr<TfrmMain> form;
};

TEST_F(TrayForm, LivesInTheTrayWithTheWholeMenu) {
    Start();
    ASSERT_TRUE(QSystemTrayIcon::isSystemTrayAvailable());
    EXPECT_TRUE(form->objTray->isVisible());
    EXPECT_EQ(form->objTray->toolTip(), "Kelbo Wallpaper Vozirid");
    EXPECT_EQ(form->windowTitle(), "Kelbo Wallpaper Vozirid");
    EXPECT_FALSE(form->isVisible());

    auto layout = [](QMenu* menu) {
        QStringList items;
        for (QAction* a : menu->actions()) {
            QString item = a->menu() ? a->menu()->objectName() + ">" : a->objectName();
            item += a->isSeparator() ? QString("|-") : "|" + a->text();
            if (a->isCheckable()) item += "|check";
            items << item;
        }
        return items;
    };
    EXPECT_EQ(
        layout(form->mnuPop),
        QStringList({"mnuChangeNext|Next wallpaper", "mnuChangePrev|Previous wallpaper",
                     "mnuVoziriDandom|Random wallpaper", "mnuLockComputer|Lock computer", "MenuItem1|-",
                     "mnuCalendar>|Calendar", "mnuSchedule>|Schedule",
                     "mnuFolderMonitoring>|Folder monitoring", "mnuConfigure|Configure...",
                     "mnuPreferences|Preferences...", "mnuAbout|About...", "MenuItem4|-", "mnuExit|Exit"}));
    EXPECT_EQ(layout(form->mnuCalendar), QStringList({"mnuShowCalendar|Include calendar in wallpaper|check",
                                                      "mnuCalendarSettings|Calendar theme settings..."}));
    EXPECT_EQ(layout(form->mnuSchedule), QStringList({"mnuAutoChange|Automatic wallpaper change|check",
                                                      "mnuShowPopupPreview|Show a popup preview|check",
                                                      "mnuScheduleSettings|Schedule settings..."}));
    EXPECT_EQ(layout(form->mnuFolderMonitoring), QStringList({"mnuMonitoring|Monitoring for changes|check",
                                                              "mnuFolderSettings|Folder settings..."}));
    EXPECT_EQ(form->objTray->contextMenu(), form->mnuPop);
    // The items' pictures are fetched from the icon theme when the menu first opens, not at start.
    EXPECT_TRUE(form->mnuChangeNext->icon().isNull());
    emit form->mnuPop->aboutToShow();
    for (QAction* item : {form->mnuChangeNext, form->mnuExit, form->mnuCalendar->menuAction()})
        EXPECT_FALSE(item->icon().isNull()) << item->text().toStdString();
    EXPECT_TRUE(form->mnuShowCalendar->icon().isNull());
    EXPECT_EQ(form->imgCount.size(), 11);
    EXPECT_EQ(form->imgCount[0].availableSizes().value(0, QSize(16, 16)), QSize(16, 16));
}

TEST_F(TrayForm, CheckItemsStoreTheirKeysAndFollowTheSettingsWhenTheMenuOpens) {
    Start(With({{Setting::WallpaperShowCalendar, "F"},
                {Setting::AppShowPopup, "T"},
                {Setting::MonitorActive, "T"},
                {Setting::SchedActive, "F"}}));
    EXPECT_FALSE(form->mnuShowCalendar->isChecked());
    EXPECT_TRUE(form->mnuMonitoring->isChecked());
    EXPECT_FALSE(form->mnuAutoChange->isChecked());

    struct Case {
        QAction* item;
        Setting key;
        bool* field;
    };
    const Case cases[] = {
        {form->mnuShowCalendar, Setting::WallpaperShowCalendar, &AppConfig.WallpaperShowCalendar},
        {form->mnuShowPopupPreview, Setting::AppShowPopup, &AppConfig.AppShowPopup},
        {form->mnuMonitoring, Setting::MonitorActive, &AppConfig.MonitorActive},
        {form->mnuAutoChange, Setting::SchedActive, &AppConfig.SchedActive}};
    for (const Case& c : cases) {
        SCOPED_TRACE(KeyOf(c.key).Name);
        form->mnuPopPopup();
        const bool before = c.item->isChecked();
        c.item->trigger();
        EXPECT_EQ(*c.field, !before);
        EXPECT_EQ(GetConfigValue(c.key), before ? "F" : "T");
        *c.field = before; // a settings window changed it back
        form->mnuPopPopup();
        EXPECT_EQ(c.item->isChecked(), before);
    }
    // Automatic change switched on works at once.
    form->mnuAutoChange->setChecked(false);
    form->mnuAutoChange->trigger();
    EXPECT_TRUE(form->objAlarm->isActive());
    form->mnuAutoChange->trigger();
    EXPECT_FALSE(form->objAlarm->isActive());
}

TEST_F(TrayForm, ExitAsksFirstWhenConfirmationIsOn) {
    Start(With({{Setting::AppExitConfirm, "T"}}));
    {
        RecordingMessageBoxes boxes;
        boxes.Answer = mbNo;
        EXPECT_FALSE(QuitRequested([&] { form->mnuExit->trigger(); }, 300));
        ASSERT_EQ(boxes.Boxes.size(), 1);
        EXPECT_EQ(boxes.Boxes[0].Text, "Are you sure you want to exit?");
        EXPECT_EQ(boxes.Boxes[0].Caption, "Kelbo Wallpaper Vozirid");
        EXPECT_EQ(boxes.Boxes[0].Icon, MsgIcon::Question);
        EXPECT_EQ(boxes.Boxes[0].Buttons, mbYes | mbNo);
        boxes.Answer = mbYes;
        EXPECT_TRUE(QuitRequested([&] { form->mnuExit->trigger(); }));
    }
    AppConfig.AppExitConfirm = false;
    RecordingMessageBoxes boxes;
    EXPECT_TRUE(QuitRequested([&] { form->mnuExit->trigger(); }));
    EXPECT_TRUE(boxes.Boxes.isEmpty());
}

// A window that will not close while it works, as a modal window may refuse.
class BusyWindow final : public QWidget {
protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

TEST_F(TrayForm, TheEndOfTheSessionEndsTheProgramFromInsideModalWindows) {
    Start();
    WidgetMessageBoxes realBoxes;
    SetMessageBoxes(&realBoxes);
    MsgButton answer = mbYes;
    bool endedInsideTheBox = false;
    QElapsedTimer afterwards;
    QObject scope; // the test's timers end with it
    EXPECT_TRUE(QuitRequested(
        [&] {
            // A question box over a busy modal window; the session ends while both are open.
            QTimer::singleShot(200, &scope, [&] {
                QTimer::singleShot(200, &scope, [&] {
                    endedInsideTheBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                    form->WMEndSession();
                });
                answer = MessageBoxes().Show("Busy", "Go on?", MsgIcon::Question, mbYes | mbNo);
            });
            ShowModal(new BusyWindow);
            // A box opened after the end does not wait for anyone.
            afterwards.start();
            MessageBoxes().Show("Later", "Anyone there?", MsgIcon::Information, mbOK);
        },
        3000));
    SetMessageBoxes(nullptr);
    EXPECT_TRUE(endedInsideTheBox);
    EXPECT_NE(answer, mbYes);
    EXPECT_LT(afterwards.elapsed(), 1000);
}

TEST_F(TrayForm, TheCountdownShowsElevenFramesAndEndsAtTheTwelfthTick) {
    Start(With({{Setting::AppExitAfterChange, "T"},
                {Setting::AppChangeAtStart, "T"},
                {Setting::AppExitPopupConfirm, "F"}}));
    ASSERT_TRUE(form->tmrClose->isActive());
    EXPECT_EQ(form->tmrClose->interval(), 1000);
    EXPECT_TRUE(SameIcon(form->objTray->icon(), form->imgCount[0]));
    form->tmrClose->stop(); // the test drives the ticks itself
    for (int tick = 1; tick <= 11; ++tick) {
        EXPECT_FALSE(QuitRequested([&] { form->tmrCloseTimer(); }, 50)) << "tick " << tick;
        EXPECT_TRUE(SameIcon(form->objTray->icon(), form->imgCount[tick - 1])) << "tick " << tick;
    }
    EXPECT_TRUE(QuitRequested([&] { form->tmrCloseTimer(); }));
}

TEST_F(TrayForm, CountdownOnlyFollowsAChangeAtStart) {
    Start(With({{Setting::AppExitAfterChange, "T"}, {Setting::AppChangeAtStart, "F"}}));
    EXPECT_FALSE(form->tmrClose->isActive());
}

TEST_F(TrayForm, ADoubleClickActsBySetting) {
    Start(With({{Setting::AppExitAfterChange, "T"},
                {Setting::AppChangeAtStart, "T"},
                {Setting::AppTrayDblClick, "0"}}));
    ASSERT_TRUE(form->tmrClose->isActive());
    // Double clicks that reached the icon, as the icon reports them (after the form's own handler).
    int doubleClicks = 0;
    QObject::connect(form->objTray, &QSystemTrayIcon::activated,
                     [&](QSystemTrayIcon::ActivationReason reason) {
                         if (reason == QSystemTrayIcon::DoubleClick) ++doubleClicks;
                     });
    // The pointer rests on the icon once the tray host has embedded and placed it.
    QWidget* icon = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QSystemTrayIconSys")) icon = w;
    ASSERT_TRUE(icon);
    QPoint pointer;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QRect placed = form->objTray->geometry();
            if (placed.isEmpty()) return false;
            if (placed.center() != pointer) { // (again, when the host has moved it)
                pointer = placed.center();
                Xdotool({"mousemove", "--sync", QString::number(pointer.x()), QString::number(pointer.y())});
            }
            return icon->underMouse();
        },
        10000));
    auto doubleClick = [&] {
        const int before = doubleClicks;
        Xdotool({"click", "--repeat", "2", "--delay", "80", "1"});
        return QTest::qWaitFor([&] { return doubleClicks > before; }, 10000);
    };
    ASSERT_TRUE(doubleClick()); // 0: nothing
    EXPECT_TRUE(form->tmrClose->isActive());
    AppConfig.AppTrayDblClick = 1; // stops the countdown (and opens the list)
    ASSERT_TRUE(doubleClick());
    EXPECT_FALSE(form->tmrClose->isActive());
    EXPECT_TRUE(SameIcon(form->objTray->icon(), TfrmMain::ApplicationIcon()));
}

TEST_F(TrayForm, WithoutTheDatabaseOnlyTheFormItselfIsMade) {
    folder = std::make_unique<TestProgramFolder>();
    InitConfig(AppConfig);
    form = std::make_unique<StartedMainForm>();
    EXPECT_EQ(form->windowTitle(), "Kelbo Wallpaper Vozirid");
    EXPECT_FALSE(form->objAlarm->isActive());
    EXPECT_FALSE(form->tmrClose->isActive());
    EXPECT_TRUE(AppConfig.SkinList.isEmpty());
    EXPECT_TRUE(form->objTray->toolTip().isEmpty());
}

TEST_F(TrayForm, AnErrorInTheCreationHandlerIsShownAndTheRestSkipped) {
    RecordingMessageBoxes boxes;
    // Made inside the running event loop, where a request to end the program would end it.
    EXPECT_FALSE(QuitRequested(
        [&] {
            Start(With({{Setting::SchedMinutes, "x1"}, {Setting::SchedActive, "T"}}));
        },
        300));
    ASSERT_EQ(boxes.Boxes.size(), 1);
    EXPECT_EQ(boxes.Boxes[0].Text, "'x1' is not a valid integer value");
    EXPECT_EQ(boxes.Boxes[0].Caption, "Kelbo Wallpaper Vozirid");
    EXPECT_EQ(boxes.Boxes[0].Icon, MsgIcon::Error);
    EXPECT_TRUE(AppConfig.SchedActive); // read before the bad key
    EXPECT_FALSE(form->objAlarm->isActive());
    EXPECT_TRUE(form->objTray->toolTip().isEmpty());
    EXPECT_TRUE(form->objTray->isVisible()); // and the program goes on
}

// A user's data.db written before a Number key was added to the settings table lacks that key (here
// the table's last key read at start, counted as added later): it reads as its shipped value, and the
// creation handler runs to its end.
TEST_F(TrayForm, AnOlderDatabaseWithoutANewerNumberKeyStartsWhole) {
    RecordingMessageBoxes boxes;
    struct AddedLater {
        AddedLater() { SetSettingsAddedFrom(Setting::CalTextboxHeight); }
        ~AddedLater() { SetSettingsAddedFrom(std::nullopt); }
    } added;
    AppConfig.CalTextboxHeight = -1;
    Start(With({{Setting::SchedActive, "T"}}).LeaveOut(Setting::CalTextboxHeight));
    EXPECT_TRUE(boxes.Boxes.empty());
    EXPECT_EQ(AppConfig.CalTextboxHeight, 224);
    EXPECT_TRUE(form->objAlarm->isActive());
    EXPECT_EQ(AppConfig.SkinList.value(0), "<None>");
    EXPECT_EQ(form->objTray->toolTip(), "Kelbo Wallpaper Vozirid");
}

TEST_F(TrayForm, SkinsAreListedByNameAfterNone) {
    // The program folder is one folder whatever its name holds, also characters that mean something
    // to the search ("a;b" two places, "<" and ">" levels).
    for (const char* programFolder : {"kelbo-", "kelbo;old-", "<kelbo>-", "kelbo 1>2;<3-"}) {
        SCOPED_TRACE(programFolder);
        form.reset();
        folder = std::make_unique<TestProgramFolder>(DatabaseRecipe{}, QString::fromUtf8(programFolder));
        QDir(folder->Path()).mkdir("skins");
        for (const char* name : {"Zinc.asz", "aqua.asz", "readme.txt", "Dark Blue.asz"}) {
            QFile f(folder->Path() + "skins/" + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        folder->OpenDataModule(false);
        AppConfig.SkinList.clear();
        form = std::make_unique<StartedMainForm>();
        EXPECT_EQ(AppConfig.SkinList, QStringList({"<None>", "aqua", "Dark Blue", "Zinc"}));
    }
}

TEST_F(TrayForm, CalendarSettingsItemOpensOneWindow) {
    Start();
    RecordingMessageBoxes boxes; // the test folder has no themes: the window says so
    ASSERT_TRUE(form->mnuCalendarSettings->isEnabled());
    form->mnuCalendarSettings->trigger();
    form->mnuCalendarSettings->trigger();
    int open = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<TfrmCalendarSettings*>(w) && w->isVisible()) ++open;
    EXPECT_EQ(open, 1);
    EXPECT_EQ(boxes.Boxes.size(), 1);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<TfrmCalendarSettings*>(w)) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Fonts a theme brings are the program's only while it runs: a new start adds the configured theme's
// again, so the calendar draws with its face and not a stand-in.
TEST_F(TrayForm, TheConfiguredThemesOwnFontsAreDrawnWithFromTheStart) {
    folder = std::make_unique<TestProgramFolder>(
        With({{Setting::CalThemeName, "Blocky"}, {Setting::CalMonthFontName, "Kelbo Blocks"}}));
    ASSERT_TRUE(QDir().mkpath(folder->Path() + "themes/Blocky"));
    ASSERT_TRUE(QFile::copy(KELBO_SOURCE_DIR "/tests/data/fonts/KelboBlocks.ttf",
                            folder->Path() + "themes/Blocky/KelboBlocks.ttf"));
    ASSERT_FALSE(QFontDatabase::families().contains("Kelbo Blocks"));
    folder->OpenDataModule(false);
    form = std::make_unique<StartedMainForm>();
    EXPECT_EQ(QFontInfo(AppConfig.CalMonthFont.ToQFont()).family(), "Kelbo Blocks");
}

TEST(TrayBalloons, TitleAndTextAreCutToWhatTheTrayKeeps) {
    RecordingBalloons balloons;
    const QString saved = AppConfig.AppTitle;
    AppConfig.AppTitle = QString(70, 'T');
    ShowTrayBalloon(QString(300, 'x'), BalloonIcon::Error);
    AppConfig.AppTitle = saved;
    ASSERT_EQ(balloons.Balloons.size(), 1);
    EXPECT_EQ(balloons.Balloons[0].Title.size(), 63);
    EXPECT_EQ(balloons.Balloons[0].Text.size(), 255);
    EXPECT_EQ(balloons.Balloons[0].Icon, BalloonIcon::Error);
    EXPECT_EQ(balloons.Balloons[0].TimeoutMs, 10000);
}

// The folder monitor's summary as the tray shows it: each count on a line of its own, in the words of
// the message texts.
TEST_F(TrayForm, TheMonitorsBalloonShowsEachCountOnALineOfItsOwn) {
    Start();
    ASSERT_TRUE(QSystemTrayIcon::isSystemTrayAvailable());
    TSyncCounts counts;
    counts.Added = 1;
    counts.Removed = 1;
    ShowTrayBalloon(TFolderMonitor::SummaryText(counts), BalloonIcon::Info);
    QLabel* message = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->inherits("QBalloonTip") && top->isVisible())
                    for (QLabel* label : top->findChildren<QLabel*>())
                        if (label->text().contains("Wallpapers")) message = label;
            return message != nullptr;
        },
        5000))
        << "no balloon shown";
    // The lines drawn: bands of pixel rows with ink in them, empty rows between; each as wide as the
    // text it should hold, and no wider (a text run on after a space is wider).
    const QStringList texts{"1 Wallpapers where added to the list.",
                            "1 Wallpapers where removed from the list."};
    EXPECT_EQ(message->text().simplified(), texts.join(' '));
    const QImage shown = message->grab().toImage();
    QHash<QRgb, int> colours;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) ++colours[shown.pixel(x, y)];
    const QRgb paper = std::max_element(colours.keyValueBegin(), colours.keyValueEnd(), [](auto a, auto b) {
                           return a.second < b.second;
                       })->first;
    QList<int> lineEnds; // the rightmost ink of each line
    bool inLine = false;
    for (int y = 0; y < shown.height(); ++y) {
        int end = -1;
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) != paper) end = x;
        if (end >= 0 && !inLine) lineEnds << end;
        if (end >= 0) lineEnds.last() = std::max(lineEnds.last(), end);
        inLine = end >= 0;
    }
    ASSERT_EQ(lineEnds.size(), texts.size()) << message->text().toStdString();
    for (int i = 0; i < texts.size(); ++i)
        EXPECT_LE(lineEnds[i], message->fontMetrics().horizontalAdvance(texts[i]))
            << "line " << i + 1 << " holds more than \"" << texts[i].toStdString() << '"';
}

} // namespace
