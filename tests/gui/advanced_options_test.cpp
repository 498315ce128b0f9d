// The advanced options window on a real database: what it shows for stored values, what OK stores,
// what Cancel and Esc leave alone, and the drawing of the percentage.
#include "AdvancedOptions.h"
#include "ColorSelect.h"
#include "Shape.h"
#include "TColor.h"
#include "WindowTesting.h"
#include "tConfig.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>

namespace {

class AdvancedOptions : public WindowTest {};

TEST_F(AdvancedOptions, StoredValuesShownAndStoredAgainByOk) {
    const struct {
        const char* percent;
        const char* colour;
        int shown;
        const char* storedPercent;
    } cases[] = {
        {"80", "0", 80, "80"},
        {"30", "255", 50, "50"},          // below the range: the nearer bound
        {"120", "16711680", 95, "95"},    // above it
        {"62", "-2147483643", 62, "62"},  // not a step of 5; a system colour kept as it is
        {"75", "-5", 75, "75"},           // a colour no system has, kept as it is
    };
    for (const auto& c : cases) {
        Store("WALLPAPER_RESAMPLE_MIN_PERCENT", c.percent);
        Store("WALLPAPER_BACKGROUND", c.colour);
        auto* w = new TfrmAdvancedOptions();
        const QPointer<QWidget> alive(w);
        w->show();
        EXPECT_EQ(w->spnPrecentage->value(), c.shown) << c.percent;
        EXPECT_EQ(w->clWallBackColor->ColorValue(), QString(c.colour).toInt());
        Click(w->cmdOk);
        FreeClosedWindows();
        EXPECT_TRUE(alive.isNull()) << "OK closes the window";
        EXPECT_EQ(Stored("WALLPAPER_RESAMPLE_MIN_PERCENT"), c.storedPercent) << c.percent;
        EXPECT_EQ(Stored("WALLPAPER_BACKGROUND"), c.colour);
        EXPECT_EQ(AppConfig.WallpaperResampleMinPercent, c.shown);
        EXPECT_EQ(AppConfig.WallpaperBackground, QString(c.colour).toInt());
    }
}

// Each control moved away from its stored value by the user: OK stores that control's key, and only it.
TEST_F(AdvancedOptions, OkStoresEachControlsChange) {
    Store("WALLPAPER_RESAMPLE_MIN_PERCENT", "80");
    Store("WALLPAPER_BACKGROUND", "0");
    using W = TfrmAdvancedOptions;
    ExpectOkStoresEachChange<W>({
        {"WALLPAPER_BACKGROUND", "65280",
         [&](W* w) {
             prompts.ColorAnswers << QColor(0, 255, 0);
             Click(w->clWallBackColor);
         }},
        {"WALLPAPER_RESAMPLE_MIN_PERCENT", "85", [](W* w) { w->spnPrecentage->stepUp(); }},
    });
}

TEST_F(AdvancedOptions, PickedColourAndPercentageStoredOnlyByOk) {
    Store("WALLPAPER_RESAMPLE_MIN_PERCENT", "80");
    Store("WALLPAPER_BACKGROUND", "0");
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
        EXPECT_EQ(Stored("WALLPAPER_BACKGROUND"), "0") << closing;
        EXPECT_EQ(Stored("WALLPAPER_RESAMPLE_MIN_PERCENT"), "80") << closing;
        EXPECT_EQ(AppConfig.WallpaperBackground, 0);
    }
    auto* w = new TfrmAdvancedOptions();
    w->show();
    prompts.ColorAnswers << QColor(0, 0, 255);
    Click(w->clWallBackColor);
    w->spnPrecentage->stepDown();
    Click(w->cmdOk);
    FreeClosedWindows();
    EXPECT_EQ(Stored("WALLPAPER_BACKGROUND"), "16711680"); // 0x00BBGGRR
    EXPECT_EQ(Stored("WALLPAPER_RESAMPLE_MIN_PERCENT"), "75");
}

TEST_F(AdvancedOptions, DrawingFollowsThePercentageAndTheScreenScale) {
    Store("WALLPAPER_RESAMPLE_MIN_PERCENT", "80");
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

} // namespace
