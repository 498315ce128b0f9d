// The windows start-up shows: the exit countdown window (in place of the tray's countdown when the
// settings ask for a window) ending the program on its eleventh tick, hidden by Ok, stopped by
// Cancel or Esc; and the splash held on the screen while the program starts.
#include "EventLoop.h"
#include "ProgramFolder.h"
#include "Recorders.h"
#include "StartedMainForm.h"
#include "Waits.h"
#include "WindowTesting.h"
#include "core/ScreenSize.h"
#include "core/data/tConfig.h"
#include "localization/QLocalSource.h"
#include "localization_TestFiles.h"
#include "tray/Schedule.h"
#include "windows/previews/PopupExit.h"
#include "windows/previews/PopupPreview.h"
#include "windows/previews/Splash.h"
#include "windows/previews/Transitions.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVariantAnimation>
#include <gtest/gtest.h>
#include <memory>

namespace {

class StartupWindows : public ::testing::Test {
protected:
    // With a language, the program folder holds the shipped language files and starts in it.
    void Start(std::initializer_list<std::pair<Setting, const char*>> settings,
               const char* language = nullptr) {
        DatabaseRecipe recipe;
        recipe.Change(Setting::AppSplash, "F");
        for (const auto& [key, value] : settings) recipe.Change(key, value);
        if (language) recipe.Change(Setting::AppLanguage, QString::fromUtf8(language));
        folder = std::make_unique<TestProgramFolder>(recipe);
        if (language) {
            QDir(folder->Path()).mkdir("languages");
            const QDir shipped(QStringLiteral(KELBO_SOURCE_DIR "/data/languages"));
            for (const QString& name : shipped.entryList({"*.lng"}, QDir::Files))
                QFile::copy(shipped.filePath(name), folder->Path() + "languages/" + name);
        }
        folder->OpenDataModule(false);
        SetScreenSize(QSize(1920, 1080));
        form = std::make_unique<StartedMainForm>();
    }
    void StartWithExitWindow(const char* language = nullptr) {
        Start({{Setting::AppExitAfterChange, "T"},
               {Setting::AppChangeAtStart, "T"},
               {Setting::AppExitPopupConfirm, "T"}},
              language);
    }
    void TearDown() override {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        folder.reset();
        SetScreenSize(QSize());
    }
    template <typename Window> static Window* Open() {
        Window* found = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<Window*>(w)) found = window;
        return found;
    }

    RecordingBalloons balloons; // the change at start has no list to apply
    std::unique_ptr<TestProgramFolder> folder;
    std::unique_ptr<TfrmMain> form;
};

TEST_F(StartupWindows, TheExitWindowEndsTheProgramOnItsEleventhTick) {
    StartWithExitWindow();
    auto* exitWindow = Open<TfrmPopupExit>();
    ASSERT_NE(exitWindow, nullptr);
    EXPECT_TRUE(exitWindow->isVisible());
    EXPECT_FALSE(form->tmrClose->isActive()); // not the tray's countdown as well
    EXPECT_EQ(exitWindow->windowTitle(), "Kelbo Wallpaper Vozirid");
    EXPECT_EQ(exitWindow->size(), QSize(301, 40));
    EXPECT_EQ(exitWindow->lblSeconds->text(), "seconds before exit");
    EXPECT_EQ(exitWindow->cmdOk->toolTip(), "Porceed");
    // One pixel from the right edge and above the taskbar (30 pixels when no panel reserves any).
    const QRect frame = exitWindow->frameGeometry();
    EXPECT_EQ(frame.topLeft(), QPoint(1920 - frame.width() - 1, 1080 - frame.height() - 31));

    ASSERT_TRUE(exitWindow->tmrClose->isActive());
    EXPECT_EQ(exitWindow->tmrClose->interval(), 1000);
    exitWindow->tmrClose->stop(); // the test ticks itself
    EXPECT_EQ(exitWindow->lblNumSeconds->text(), "10");
    for (int tick = 1; tick <= 10; ++tick) {
        EXPECT_FALSE(QuitRequested([&] { exitWindow->tmrCloseTimer(); }, 20)) << "tick " << tick;
        EXPECT_EQ(exitWindow->lblNumSeconds->text(), QString::number(10 - tick));
        // Ok (or Enter, which presses it) hides the window; the count goes on to the end.
        if (tick == 4) {
            QTest::keyClick(exitWindow, Qt::Key_Return);
            EXPECT_FALSE(exitWindow->isVisible());
        }
    }
    EXPECT_TRUE(QuitRequested([&] { exitWindow->tmrCloseTimer(); }));
}

// The window the tray opens at start speaks the program's language, every text of it.
TEST_F(StartupWindows, TheExitWindowSpeaksTheProgramsLanguage) {
    StartWithExitWindow("Español");
    ASSERT_GT(AppConfig.LanguageIndex, 0);
    auto* exitWindow = Open<TfrmPopupExit>();
    ASSERT_NE(exitWindow, nullptr);
    EXPECT_EQ(exitWindow->lblSeconds->text(), "segundos antes de salir");
    EXPECT_EQ(exitWindow->cmdOk->toolTip(), "Continuar");
    EXPECT_EQ(exitWindow->cmdCancel->toolTip(), "Cancelar");
    EXPECT_EQ(exitWindow->lblNumSeconds->text(), "10");
}

TEST_F(StartupWindows, CancelEscOrAnyCloseKeepsTheProgram) {
    for (const char* how : {"cancel", "esc", "close"}) {
        SCOPED_TRACE(how);
        StartWithExitWindow();
        QPointer<TfrmPopupExit> exitWindow = Open<TfrmPopupExit>();
        ASSERT_TRUE(exitWindow);
        QPointer<QTimer> countdown = exitWindow->tmrClose;
        exitWindow->tmrCloseTimer();
        // Pressed inside the running event loop, where a request to end the program would end it.
        EXPECT_FALSE(QuitRequested(
            [&] {
                if (QString(how) == "cancel")
                    Click(exitWindow->cmdCancel);
                else if (QString(how) == "esc")
                    QTest::keyClick(exitWindow, Qt::Key_Escape);
                else
                    exitWindow->close();
                EXPECT_FALSE(countdown && countdown->isActive());
            },
            1200));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(exitWindow); // freed with its timer
        EXPECT_FALSE(countdown);
        form.reset();
    }
}

TEST_F(StartupWindows, TheExitWindowGoesWithTheProgram) {
    StartWithExitWindow();
    QPointer<TfrmPopupExit> exitWindow = Open<TfrmPopupExit>();
    ASSERT_TRUE(exitWindow);
    EXPECT_TRUE(QuitRequested([] { QCoreApplication::quit(); }));
    form.reset();
    EXPECT_FALSE(exitWindow);
    // Without the window setting the tray counts down instead, as before.
    Start({{Setting::AppExitAfterChange, "T"},
           {Setting::AppChangeAtStart, "T"},
           {Setting::AppExitPopupConfirm, "F"}});
    EXPECT_EQ(Open<TfrmPopupExit>(), nullptr);
    EXPECT_TRUE(form->tmrClose->isActive());
}

TEST(Countdowns, ALabelTranslatedIntoWordsStillCounts) {
    QTemporaryDir dir;
    TQLanguageSource source;
    source.AddLanguage("English", dir.filePath("english_app_default.lng"));
    source.AddLanguage("Words", WriteBytes(dir.filePath("words.lng"), "[frmPopupExit]\r\n"
                                                                      "lblNumSeconds.Caption=\"ten\"\r\n"
                                                                      "[frmPopupPreview]\r\n"
                                                                      "lblNumSeconds.Caption=\"thirty\"\r\n"
                                                                      "cmdProceed.Caption=\"Go on\"\r\n"));
    source.SetActiveLanguage(-1);
    source.SetActiveLanguage(1);
    SetWindowLanguageSource(&source);
    RecordingMessageBoxes boxes;

    auto* exitWindow = new TfrmPopupExit();
    exitWindow->tmrClose->stop();
    EXPECT_EQ(exitWindow->SecondsLeft(), 10);
    for (int tick = 1; tick <= 10; ++tick) exitWindow->tmrCloseTimer();
    EXPECT_TRUE(QuitRequested([&] { exitWindow->tmrCloseTimer(); }));
    delete exitWindow;

    // A popup lead of 0 leaves the label's count: the design's 30.
    AppConfig.AppShowPopupTime = 0;
    AppConfig.PopupShowing = true;
    auto* popup = new TfrmPopupPreview();
    EXPECT_EQ(popup->cmdProceed->text(), "Go on");
    popup->tmrClose->stop();
    EXPECT_EQ(popup->SecondsLeft(), 30);
    for (int tick = 1; tick <= 30; ++tick) popup->tmrCloseTimer();
    EXPECT_TRUE(AppConfig.PopupShowing); // not closed yet
    popup->tmrCloseTimer();
    EXPECT_FALSE(AppConfig.PopupShowing);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(boxes.Boxes.isEmpty());
    SetWindowLanguageSource(nullptr);
}

TEST(ShowTransitions, PlayOverTheWindowWithoutHoldingItsCountdownOrItsButtons) {
    SetTransitionDuration(400);
    RecordingMessageBoxes boxes;
    // The transition's own animation, held or moved on by the test.
    auto animation = [](QWidget* window) { return window->findChild<QVariantAnimation*>(); };
    QPointer<TfrmPopupExit> exitWindow = new TfrmPopupExit();
    exitWindow->tmrClose->setInterval(20);
    exitWindow->show();
    ASSERT_NE(animation(exitWindow), nullptr);
    animation(exitWindow)->pause(); // however long the machine takes, it is still playing
    ASSERT_TRUE(QTest::qWaitForWindowExposed(exitWindow));
    EXPECT_TRUE(TransitionPlaying(exitWindow));
    EXPECT_SOON(exitWindow->SecondsLeft() < 10); // counting on while it plays
    EXPECT_TRUE(TransitionPlaying(exitWindow));
    // A click where Cancel is reaches Cancel through the transition.
    QTest::mouseClick(exitWindow->windowHandle(), Qt::LeftButton, {},
                      exitWindow->cmdCancel->geometry().center());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(exitWindow);

    AppConfig.PopupShowing = true;
    QPointer<TfrmPopupPreview> popup = new TfrmPopupPreview();
    popup->show();
    QPointer<QVariantAnimation> played = animation(popup);
    ASSERT_TRUE(played);
    played->pause();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
    EXPECT_TRUE(TransitionPlaying(popup));
    played->resume();
    EXPECT_SOON(!TransitionPlaying(popup)); // gone once played
    EXPECT_FALSE(played);
    popup->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetTransitionDuration(0);
}

// Records the splash as start-up shows it.
class SplashWatch final : public QObject {
public:
    SplashWatch() { qApp->installEventFilter(this); }
    ~SplashWatch() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* splash = qobject_cast<TfrmSplash*>(watched);
        if (!splash) return false;
        if (event->type() == QEvent::Show) {
            ++Shown;
            Geometry = splash->geometry();
            Picture = splash->imgSplash->pixmap().toImage();
            Title = splash->windowTitle();
            connect(splash, &QObject::destroyed, this, [this] { ShownMs = clock.elapsed(); });
            clock.start();
            // Due long before the hold ends.
            QTimer::singleShot(50, Qt::PreciseTimer, this, [this] { TimerRan = true; });
        }
        if (event->type() == QEvent::Close) ++Closed;
        return false;
    }
    int Shown = 0;
    int Closed = 0;
    QRect Geometry;
    QImage Picture;
    QString Title;
    qint64 ShownMs = -1;
    bool TimerRan = false;
    QElapsedTimer clock;
};

TEST_F(StartupWindows, TheSplashHoldsTheStartAndGoesWithoutClosing) {
    SetSplashDuration(400);
    {
        SplashWatch watch;
        Start({{Setting::AppSplash, "T"}});
        EXPECT_FALSE(watch.TimerRan); // the hold let no timer run
        EXPECT_EQ(watch.Shown, 1);
        EXPECT_EQ(watch.Title, "Splash");
        EXPECT_EQ(watch.Geometry.size(), QSize(400, 300));
        EXPECT_EQ(watch.Geometry.center(), QApplication::primaryScreen()->geometry().center());
        EXPECT_EQ(watch.Picture.size(), QSize(400, 300));
        EXPECT_GE(watch.ShownMs, 400);
        EXPECT_EQ(watch.Closed, 0);
        EXPECT_EQ(Open<TfrmSplash>(), nullptr);
        form.reset();
    }
    SplashWatch watch;
    Start({{Setting::AppSplash, "F"}});
    EXPECT_EQ(watch.Shown, 0);
    SetSplashDuration(0);
}

} // namespace
