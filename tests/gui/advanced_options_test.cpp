// The advanced options window on a real database: what it shows for stored values, what OK stores,
// what Cancel and Esc leave alone, and the drawing of the percentage.
#include "WindowTesting.h"
#include "core/Startup.h"
#include "core/data/tConfig.h"
#include "core/types/TColor.h"
#include "windows/settings/AdvancedOptions.h"
#include "windows/support/ColorSelect.h"
#include "windows/support/Shape.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <cstdlib>

namespace {

class AdvancedOptions : public WindowTest {};

TEST_F(AdvancedOptions, StoredValuesShownAndStoredAgainByOk) {
    const struct {
        const char* percent;
        const char* colour;
        int shown;
        const char* storedPercent;
    } cases[] = {
        {"80", "0", 80, "80"},           {"30", "255", 50, "50"}, // below the range: the nearer bound
        {"120", "16711680", 95, "95"},                            // above it
        {"62", "-2147483643", 62, "62"}, // not a step of 5; a system colour kept as it is
        {"75", "-5", 75, "75"},          // a colour no system has, kept as it is
    };
    for (const auto& c : cases) {
        Store(Setting::WallpaperResampleMinPercent, c.percent);
        Store(Setting::WallpaperBackground, c.colour);
        auto* w = new TfrmAdvancedOptions();
        const QPointer<QWidget> alive(w);
        w->show();
        EXPECT_EQ(w->spnPrecentage->value(), c.shown) << c.percent;
        EXPECT_EQ(w->clWallBackColor->ColorValue(), QString(c.colour).toInt());
        Click(w->cmdOk);
        FreeClosedWindows();
        EXPECT_TRUE(alive.isNull()) << "OK closes the window";
        EXPECT_EQ(Stored(Setting::WallpaperResampleMinPercent), c.storedPercent) << c.percent;
        EXPECT_EQ(Stored(Setting::WallpaperBackground), c.colour);
        EXPECT_EQ(AppConfig.WallpaperResampleMinPercent, c.shown);
        EXPECT_EQ(AppConfig.WallpaperBackground, QString(c.colour).toInt());
    }
}

// Each control moved away from its stored value by the user: OK stores that control's key, and only it.
TEST_F(AdvancedOptions, OkStoresEachControlsChange) {
    Store(Setting::WallpaperResampleMinPercent, "80");
    Store(Setting::WallpaperBackground, "0");
    using W = TfrmAdvancedOptions;
    ExpectOkStoresEachChange<W>({
        {Setting::WallpaperBackground, "65280",
         [&](W* w) {
             prompts.ColorAnswers << QColor(0, 255, 0);
             Click(w->clWallBackColor);
         }},
        {Setting::WallpaperResampleMinPercent, "85", [](W* w) { w->spnPrecentage->stepUp(); }},
    });
}

TEST_F(AdvancedOptions, PickedColourAndPercentageStoredOnlyByOk) {
    Store(Setting::WallpaperResampleMinPercent, "80");
    Store(Setting::WallpaperBackground, "0");
    for (const char* closing : kClosingsWithoutOk) {
        auto* w = new TfrmAdvancedOptions();
        const QPointer<QWidget> alive(w);
        w->show();
        prompts.ColorAnswers << QColor(255, 0, 0);
        Click(w->clWallBackColor);
        EXPECT_EQ(w->shpPreviewBack->BrushColor(), QColor(255, 0, 0));
        w->spnPrecentage->stepUp();
        CloseWithoutOk(w, closing);
        FreeClosedWindows();
        EXPECT_TRUE(alive.isNull()) << closing;
        EXPECT_EQ(Stored(Setting::WallpaperBackground), "0") << closing;
        EXPECT_EQ(Stored(Setting::WallpaperResampleMinPercent), "80") << closing;
        EXPECT_EQ(AppConfig.WallpaperBackground, 0);
    }
    auto* w = new TfrmAdvancedOptions();
    w->show();
    prompts.ColorAnswers << QColor(0, 0, 255);
    Click(w->clWallBackColor);
    w->spnPrecentage->stepDown();
    Click(w->cmdOk);
    FreeClosedWindows();
    EXPECT_EQ(Stored(Setting::WallpaperBackground), "16711680"); // 0x00BBGGRR
    EXPECT_EQ(Stored(Setting::WallpaperResampleMinPercent), "75");
}

TEST_F(AdvancedOptions, DrawingFollowsThePercentageAndTheScreenScale) {
    Store(Setting::WallpaperResampleMinPercent, "80");
    auto* w = new TfrmAdvancedOptions();
    w->show();
    EXPECT_EQ(w->lblActual->text(), "1920x1080");
    EXPECT_EQ(w->lblCalculated->text(), "1536x864");
    EXPECT_EQ(QPoint(w->OffsetX(), w->OffsetY()), QPoint(27, 44));
    EXPECT_EQ(w->shpPreviewBack->geometry(), QRect(27, 44, 176, 112));
    EXPECT_EQ(w->imgPreviewSmall->geometry(), QRect(27 + 18, 44 + 11, 141, 88));
    w->spnPrecentage->setValue(50);
    EXPECT_EQ(w->imgPreviewSmall->geometry(), QRect(27 + 44, 44 + 28, 88, 55));
    EXPECT_EQ(w->lblCalculated->text(), "960x540");
    w->close();

    AppConfig.DpiScale = 1.25f;
    auto* scaled = new TfrmAdvancedOptions();
    EXPECT_EQ(QPoint(scaled->OffsetX(), scaled->OffsetY()), QPoint(33, 55));
    scaled->close();
}

// The drawing on a screen Qt scales, as the program sees it: the scale from the screen, the sample
// at its percentage of the sample screen and centred on it, whatever the scale. Each scale runs in a
// program of its own, as Qt takes the scale once at start: DrawingAtEachScreenScale runs this case
// (disabled, so that nothing else runs it) in a program of its own for each scale.
TEST_F(AdvancedOptions, DISABLED_DrawingOnAScaledScreen) {
    const QByteArray scale = qgetenv("KELBO_TEST_SCREEN_SCALE");
    ASSERT_FALSE(scale.isEmpty()) << "run by DrawingAtEachScreenScale";
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NEAR(screen->devicePixelRatio(), scale.toDouble(), 1e-9);
    AppConfig.DpiScale = ComputeDpiScale(screen->logicalDotsPerInch() * screen->devicePixelRatio());
    Store(Setting::WallpaperResampleMinPercent, "50");
    auto* w = new TfrmAdvancedOptions();
    w->show();
    // The sample screen the percentage is drawn on, in the window's units: the monitor's screen area.
    const QRect sampleScreen = w->shpPreviewBack->geometry();
    EXPECT_EQ(sampleScreen, QRect(27, 44, 176, 112));
    for (int percent : {50, 80, 95}) {
        SCOPED_TRACE(percent);
        w->spnPrecentage->setValue(percent);
        const QRect sample = w->imgPreviewSmall->geometry();
        EXPECT_EQ(sample.size(), QSize(percent * 177 / 100, percent * 111 / 100));
        EXPECT_LE(std::abs(sample.center().x() - sampleScreen.center().x()), 1);
        EXPECT_LE(std::abs(sample.center().y() - sampleScreen.center().y()), 1);
        EXPECT_TRUE(sampleScreen.adjusted(-1, -1, 1, 1).contains(sample));
    }
    w->close();
}

TEST(AdvancedOptionsScales, DrawingAtEachScreenScale) {
    for (const char* scale : {"1", "1.25", "2"}) {
        SCOPED_TRACE(scale);
        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("KELBO_TEST_SCREEN_SCALE", scale);
        environment.insert("QT_SCALE_FACTOR", scale);
        run.setProcessEnvironment(environment);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QCoreApplication::applicationFilePath(),
                  {"--gtest_also_run_disabled_tests",
                   "--gtest_filter=AdvancedOptions.DISABLED_DrawingOnAScaledScreen"});
        ASSERT_TRUE(run.waitForFinished(120000));
        const QString output = QString::fromLocal8Bit(run.readAll());
        EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    }
}

} // namespace
