// The popup preview as the scheduler shows it: the real tray form's tick on a real database with the
// clock moved by the test, and the three results the popup can leave (the countdown's end, Proceed,
// Cancel) besides a plain close; its walks, its placement, and what goes wrong meanwhile.
#include "EventLoop.h"
#include "ProgramFolder.h"
#include "Recorders.h"
#include "ScheduleTestSupport.h"
#include "StartedMainForm.h"
#include "TestFifo.h"
#include "WindowTesting.h"
#include "core/ScreenSize.h"
#include "core/TrayBalloon.h"
#include "core/change/DesktopBackend.h"
#include "core/data/ConfigStore.h"
#include "core/data/tConfig.h"
#include "core/data/uData.h"
#include "core/image/Bitmap24.h"
#include "core/image/Filters.h"
#include "core/image/Pictures.h"
#include "core/image/Resampler.h"
#include "core/types/DateTime.h"
#include "tray/Schedule.h"
#include "windows/previews/PopupPreview.h"
#include "windows/support/WindowOpener.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

class NoDesktop final : public IDesktopBackend {
public:
    void SetWallpaper(const platform::DesktopValues&) override { ++Changes; }
    int Changes = 0;
};

const QDateTime kStart(QDate(2026, 5, 4), QTime(9, 0));

class PopupPreview : public ::testing::Test {
protected:
    // A one-minute schedule with popups 10 seconds ahead over red, green and blue (ids 1, 2, 3).
    void Start(std::initializer_list<std::pair<Setting, const char*>> settings = {},
               QStringList files = {"red.png", "green.png", "blue.png"}) {
        DatabaseRecipe recipe;
        for (const auto& [key, value] : std::initializer_list<std::pair<Setting, const char*>>{
                 {Setting::SchedActive, "F"}, // the test ticks itself
                 {Setting::SchedType, "0"},
                 {Setting::SchedHours, "0"},
                 {Setting::SchedMinutes, "1"},
                 {Setting::AppShowPopup, "T"},
                 {Setting::AppShowPopupTime, "10"},
                 {Setting::AppChangeAtStart, "F"},
                 {Setting::WallpaperOrdered, "T"},
                 {Setting::WallpaperLastId, "0"},
                 {Setting::WallpaperPosition, "3"},
                 {Setting::WallpaperShowCalendar, "F"}})
            recipe.Change(key, value);
        for (const auto& [key, value] : settings) recipe.Change(key, value);
        folder = std::make_unique<TestProgramFolder>(recipe);
        folder->OpenDataModule(false);
        const QList<QColor> colors{Qt::red, Qt::green, Qt::blue};
        for (int i = 0; i < files.size(); ++i) {
            QImage picture(60, 40, QImage::Format_RGB32);
            picture.fill(colors[i % 3]);
            picture.save(folder->Path() + files[i]);
            dataMod->tabFiles.Append();
            dataMod->tabFiles.SetField("folder", folder->Path());
            dataMod->tabFiles.SetField("filename", files[i]);
            dataMod->tabFiles.Post();
        }
        SetScreenSize(QSize(1920, 1080));
        clock.At = kStart;
        desktop.Changes = 0;
        balloons.Balloons.clear();
        form = std::make_unique<StartedMainForm>();
    }
    void TearDown() override {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        folder.reset();
        SetScreenSize(QSize());
    }

    // One tick of the scheduler, s seconds after the start.
    void TickAt(double s) {
        clock.At = kStart.addMSecs(static_cast<qint64>(s * 1000));
        form->objAlarmAlarm();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static TfrmPopupPreview* Popup() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* popup = qobject_cast<TfrmPopupPreview*>(w); popup && popup->isVisible()) return popup;
        return nullptr;
    }
    static int PopupsOpen() {
        int open = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            open += qobject_cast<TfrmPopupPreview*>(w) != nullptr;
        return open;
    }
    // Runs the popup's countdown to its end.
    static void CountDown(TfrmPopupPreview* popup) {
        popup->tmrClose->stop(); // the test counts itself
        for (int left = popup->SecondsLeft(); left > 0; --left) {
            popup->tmrCloseTimer();
            EXPECT_EQ(popup->lblNumSeconds->text(), QString::number(left - 1));
        }
        EXPECT_TRUE(popup->isVisible());
        popup->tmrCloseTimer();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static TDateTime At(double s) {
        return DateTimeToTDateTime(kStart.addMSecs(static_cast<qint64>(s * 1000)));
    }

    FixedClock clock{kStart};
    NoDesktop desktop;
    RecordingBalloons balloons;
    RecordingMessageBoxes boxes;
    std::unique_ptr<TestProgramFolder> folder;
    std::unique_ptr<TfrmMain> form;

private:
    struct InstallDesktop {
        explicit InstallDesktop(IDesktopBackend* d) { SetDesktopBackend(d); }
        ~InstallDesktop() { SetDesktopBackend(nullptr); }
    } installDesktop{&desktop};
};

TEST_F(PopupPreview, TheCountdownsEndLeavesTheFirstPicturePendingForTheFollowingTick) {
    Start();
    TickAt(49);
    EXPECT_EQ(Popup(), nullptr);
    TickAt(50); // 10.5 seconds before the change
    TfrmPopupPreview* popup = Popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(AppConfig.PopupShowing);
    EXPECT_EQ(popup->windowTitle(), "Popup preview window");
    EXPECT_TRUE(popup->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(popup->lblNumSeconds->text(), "10");
    EXPECT_EQ(popup->lblFilename->text(), "green.png"); // the one after the last wallpaper (none: the first)
    EXPECT_TRUE(popup->tmrClose->isActive());
    EXPECT_EQ(popup->tmrClose->interval(), 1000);
    EXPECT_FALSE(popup->cmdRandom->isVisible());
    EXPECT_EQ(popup->imgPreview->pixmap().size(), QSize(150, 100));
    EXPECT_EQ(popup->imgPreview->pixmap().toImage().pixelColor(75, 50), QColor(Qt::green));

    Click(popup->cmdNext);
    EXPECT_EQ(popup->lblFilename->text(), "blue.png");
    TickAt(51);
    TickAt(61); // due, but the popup is up: no change and no second popup
    EXPECT_EQ(desktop.Changes, 0);
    EXPECT_EQ(PopupsOpen(), 1);

    CountDown(popup);
    EXPECT_EQ(Popup(), nullptr);
    EXPECT_FALSE(AppConfig.PopupShowing);
    EXPECT_EQ(AppConfig.PendingWallpaperId, 2); // the first picture shown, not the one browsed to
    TickAt(62);
    EXPECT_EQ(desktop.Changes, 1);
    EXPECT_EQ(AppConfig.WallpaperLastId, 2);
    EXPECT_EQ(GetConfigValue(Setting::WallpaperLastId), "2");
    EXPECT_EQ(AppConfig.PendingWallpaperId, 0);
    EXPECT_EQ(AppConfig.LastChange, At(62));
    EXPECT_NEAR(AppConfig.NextChange, At(122), 1e-9);
}

TEST_F(PopupPreview, ProceedMakesThePictureOnShowPendingForThePlannedTime) {
    Start();
    TickAt(50);
    TfrmPopupPreview* popup = Popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->lblFilename->text(), "green.png");
    Click(popup->cmdNext);
    Click(popup->cmdNext); // past the last: the first
    EXPECT_EQ(popup->lblFilename->text(), "red.png");
    Click(popup->cmdPrevious); // before the first: the last
    EXPECT_EQ(popup->lblFilename->text(), "blue.png");
    EXPECT_EQ(ShownWallpaperId, 3);
    EXPECT_EQ(FirstShownWallpaperId, 2);
    Click(popup->cmdProceed);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(PopupsOpen(), 0);
    EXPECT_FALSE(AppConfig.PopupShowing);
    EXPECT_EQ(AppConfig.PendingWallpaperId, 3);
    EXPECT_EQ(AppConfig.LastChange, At(0));
    EXPECT_NEAR(AppConfig.NextChange, At(60), 1e-9);

    TickAt(55); // a choice is pending: no second popup, and not due yet
    EXPECT_EQ(Popup(), nullptr);
    EXPECT_EQ(desktop.Changes, 0);
    TickAt(61);
    EXPECT_EQ(AppConfig.WallpaperLastId, 3);
    EXPECT_EQ(AppConfig.PendingWallpaperId, 0);
}

TEST_F(PopupPreview, CancelSkipsTheChangeAndReschedulesFromNow) {
    Start();
    TickAt(50);
    clock.At = kStart.addSecs(52);
    // Inside the running event loop, where a request to end the program would end it.
    EXPECT_FALSE(QuitRequested([&] { Click(Popup()->cmdCancel); }, 300));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(AppConfig.PopupShowing);
    EXPECT_EQ(AppConfig.PendingWallpaperId, 0);
    EXPECT_EQ(AppConfig.LastChange, At(52));
    EXPECT_NEAR(AppConfig.NextChange, At(112), 1e-9);
    TickAt(61);
    EXPECT_EQ(Popup(), nullptr);
    EXPECT_EQ(desktop.Changes, 0);
    TickAt(102);
    EXPECT_NE(Popup(), nullptr); // the next change's popup
    form.reset();

    // A daily time still ahead stays the same: a fresh popup at the next tick.
    Start({{Setting::SchedType, "1"}, {Setting::SchedHours, "9"}, {Setting::SchedMinutes, "1"}});
    TickAt(50);
    clock.At = kStart.addSecs(51);
    Click(Popup()->cmdCancel);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_NEAR(AppConfig.NextChange, At(60), 1e-9);
    TickAt(52);
    EXPECT_NE(Popup(), nullptr);
}

// An answered popup is no popup closed without an answer: the next change is offered too, even when
// the first tick after the answer comes only once that change is due (the computer slept meanwhile).
TEST_F(PopupPreview, AfterAnAnswerTheNextChangeIsOfferedEvenToALateTick) {
    const struct {
        const char* answer;
        double nextDue; // seconds after the start
    } cases[] = {{"cmdProceed", 121}, {"cmdCancel", 112}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        Start();
        TickAt(50);
        clock.At = kStart.addSecs(52);
        Click(Child<QAbstractButton>(Popup(), c.answer));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (AppConfig.PendingWallpaperId > 0) TickAt(61); // the chosen picture, at its time
        const int changes = desktop.Changes;
        ASSERT_NEAR(AppConfig.NextChange, At(c.nextDue), 1e-9);
        TickAt(c.nextDue + 1);
        EXPECT_NE(Popup(), nullptr);
        EXPECT_EQ(desktop.Changes, changes);
        form.reset();
    }
}

TEST_F(PopupPreview, AnyOtherCloseLeavesTheScheduleAlone) {
    Start();
    TickAt(50);
    EXPECT_FALSE(QuitRequested([&] { Popup()->close(); }, 300)); // the window manager's close
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(PopupsOpen(), 0);
    EXPECT_FALSE(AppConfig.PopupShowing);
    EXPECT_EQ(AppConfig.PendingWallpaperId, 0);
    EXPECT_NEAR(AppConfig.NextChange, At(60), 1e-9);
    TickAt(51); // still ahead: a fresh popup
    EXPECT_NE(Popup(), nullptr);
    EXPECT_EQ(desktop.Changes, 0);

    // Closed once the change is due: the following tick makes the change (the next picture, as
    // without a popup), and no fresh popup comes for it.
    TickAt(60.2);
    EXPECT_EQ(desktop.Changes, 0);
    Popup()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TickAt(60.4);
    EXPECT_EQ(PopupsOpen(), 0);
    EXPECT_EQ(desktop.Changes, 1);
    EXPECT_NEAR(AppConfig.NextChange, At(120.4), 1e-9);
    // The next change is offered again.
    TickAt(111);
    EXPECT_NE(Popup(), nullptr);
    EXPECT_EQ(desktop.Changes, 1);
}

TEST_F(PopupPreview, SitsAboveTheTaskbarAtTheBottomRight) {
    for (const QSize screen : {QSize(1920, 1080), QSize(1280, 800), QSize(200, 120)}) {
        SCOPED_TRACE(screen.width());
        Start();
        SetScreenSize(screen);
        TickAt(50);
        TfrmPopupPreview* popup = Popup();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->size(), QSize(284, 189));
        const QRect frame = popup->frameGeometry();
        // No panel reserves space on this screen: the taskbar counts as 30 pixels.
        const QPoint expected(screen.width() - frame.width() - 5, screen.height() - frame.height() - 35);
        // A screen smaller than the popup keeps it in its top left corner.
        EXPECT_EQ(frame.topLeft(), QPoint(std::max(0, expected.x()), std::max(0, expected.y())));
        form.reset();
    }
}

TEST_F(PopupPreview, TheWalksOverTheList) {
    // Random: the first draw is never the first row; each draw differs from the picture on show.
    {
        ScriptedRandom random({1, 3, 3, 3, 2});
        Start({{Setting::WallpaperOrdered, "F"}});
        TickAt(50);
        TfrmPopupPreview* popup = Popup();
        ASSERT_NE(popup, nullptr);
        EXPECT_FALSE(popup->cmdNext->isVisible());
        EXPECT_FALSE(popup->cmdPrevious->isVisible());
        EXPECT_TRUE(popup->cmdRandom->isVisible());
        EXPECT_EQ(popup->lblFilename->text(), "blue.png");
        Click(popup->cmdRandom);
        EXPECT_EQ(popup->lblFilename->text(), "green.png");
        EXPECT_EQ(random.Calls, (QList<QPair<int, int>>{{1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3}}));
        form.reset();
    }
    // A last wallpaper that is no longer listed: the walk starts from the first row.
    Start({{Setting::WallpaperLastId, "99"}});
    TickAt(50);
    EXPECT_EQ(Popup()->lblFilename->text(), "green.png");
    form.reset();
    // From the last row the walk goes on with the first.
    Start({{Setting::WallpaperLastId, "3"}});
    TickAt(50);
    EXPECT_EQ(Popup()->lblFilename->text(), "red.png");
    form.reset();

    // One picture: every step of either walk shows it, and Proceed makes it pending.
    for (const char* ordered : {"T", "F"}) {
        SCOPED_TRACE(ordered);
        Start({{Setting::WallpaperOrdered, ordered}}, {"only.png"});
        TickAt(50);
        TfrmPopupPreview* popup = Popup();
        ASSERT_NE(popup, nullptr);
        for (QAbstractButton* step : {static_cast<QAbstractButton*>(popup->cmdNext),
                                      static_cast<QAbstractButton*>(popup->cmdPrevious),
                                      static_cast<QAbstractButton*>(popup->cmdRandom)}) {
            if (!step->isVisible()) continue;
            Click(step);
            EXPECT_EQ(popup->lblFilename->text(), "only.png");
        }
        Click(popup->cmdProceed);
        EXPECT_EQ(AppConfig.PendingWallpaperId, 1);
        form.reset();
    }
}

TEST_F(PopupPreview, MissingAndUnreadablePicturesAreToldInTheNamesPlace) {
    Start({{Setting::WallpaperLastId, "4"}}, {"red.png", "text.jpg", "gone.png", "fifo.jpg"});
    QFile text(folder->Path() + "text.jpg");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly | QIODevice::Truncate));
    text.write("not a picture");
    text.close();
    QFile::remove(folder->Path() + "gone.png");
    QFile::remove(folder->Path() + "fifo.jpg");
    const TestFifo fifo(folder->Path() + "fifo.jpg");
    TickAt(50);
    TfrmPopupPreview* popup = Popup();
    ASSERT_NE(popup, nullptr);
    popup->tmrClose->stop();
    EXPECT_EQ(popup->lblFilename->text(), "red.png");
    const QImage red = popup->imgPreview->pixmap().toImage();
    Click(popup->cmdNext);
    EXPECT_EQ(popup->lblFilename->text(), "Error reading file: text.jpg");
    EXPECT_EQ(popup->imgPreview->pixmap().toImage(), red); // the last thumbnail stays
    popup->tmrCloseTimer();
    Click(popup->cmdNext);
    EXPECT_EQ(popup->lblFilename->text(), "File not found");
    EXPECT_TRUE(popup->imgPreview->pixmap().isNull());
    popup->tmrCloseTimer();
    EXPECT_EQ(popup->SecondsLeft(), 8); // the countdown goes on
    // A FIFO is told as a picture that cannot be read, at once: nothing waits for a writer.
    Click(popup->cmdNext);
    EXPECT_EQ(popup->lblFilename->text(), "Error reading file: fifo.jpg");
    EXPECT_FALSE(fifo.ReaderBlocked());
    EXPECT_TRUE(boxes.Boxes.isEmpty());
}

TEST_F(PopupPreview, TheListChangingUnderThePopup) {
    // The picture chosen in the popup was removed from the list before the change: the current row
    // is applied instead, and nothing stays pending.
    Start();
    TickAt(50);
    Click(Popup()->cmdNext);
    Click(Popup()->cmdProceed);
    ASSERT_EQ(AppConfig.PendingWallpaperId, 3);
    ASSERT_TRUE(dataMod->tabFiles.Locate("id", 3));
    dataMod->tabFiles.Delete();
    dataMod->tabFiles.First();
    TickAt(61);
    EXPECT_EQ(desktop.Changes, 1);
    EXPECT_EQ(AppConfig.PendingWallpaperId, 0);
    form.reset();

    // The list emptied while the popup is up: at the change the list's own notice, and the schedule
    // goes on.
    Start();
    TickAt(50);
    TfrmPopupPreview* popup = Popup();
    dataMod->tabFiles.EmptyTable();
    CountDown(popup);
    EXPECT_EQ(AppConfig.PendingWallpaperId, 2);
    TickAt(61);
    EXPECT_EQ(desktop.Changes, 0);
    ASSERT_EQ(balloons.Balloons.size(), 1);
    EXPECT_EQ(balloons.Balloons[0].Text, "There are no wallpapers in the list");
    EXPECT_EQ(AppConfig.PendingWallpaperId, 0);
    EXPECT_NEAR(AppConfig.NextChange, At(121), 1e-9);
    form.reset();

    // A lead out of range shows no popup and makes no change.
    Start({{Setting::AppShowPopupTime, "60"}});
    TickAt(50);
    TickAt(61);
    EXPECT_EQ(Popup(), nullptr);
    EXPECT_EQ(desktop.Changes, 0);
}

TEST_F(PopupPreview, ThePopupGoesWithTheProgram) {
    Start();
    TickAt(50);
    ASSERT_NE(Popup(), nullptr);
    EXPECT_TRUE(QuitRequested([] { QCoreApplication::quit(); }));
    form.reset(); // the main form takes the popup along
    EXPECT_EQ(PopupsOpen(), 0);
    EXPECT_FALSE(AppConfig.PopupShowing);
}

} // namespace

TEST_F(PopupPreview, AJpegThumbnailHasThePixelsOfTheWholePictureScaledBilinear) {
    Start({{Setting::WallpaperLastId, "3"}}, {"photo.jpg"});
    // A photo-like picture whose rows all differ, so a row taken from the wrong place shows.
    QImage photo(613, 411, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb((x * 7 + y) & 0xFF, (y * 5 + x / 3) & 0xFF, (x * y) & 0xFF));
    ASSERT_TRUE(photo.save(folder->Path() + "photo.jpg", "JPEG", 90));
    QImage expected = ReadBitmap24(folder->Path() + "photo.jpg", "jpeg");
    ASSERT_TRUE(ResampleBitmap(expected, 150, 100, rfBilinear));
    TickAt(50);
    TfrmPopupPreview* popup = Popup();
    ASSERT_NE(popup, nullptr);
    popup->tmrClose->stop();
    EXPECT_EQ(popup->lblFilename->text(), "photo.jpg");
    EXPECT_TRUE(popup->imgPreview->pixmap().toImage().convertToFormat(kBitmap24Format) == expected);
}
