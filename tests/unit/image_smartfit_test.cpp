// Smart fit on a 1920 x 1080 screen: every decision row, the minimum-percent extremes and a portrait
// screen.
#include "core/ScreenSize.h"
#include "core/data/tConfig.h"
#include "core/image/SmartFit.h"

#include <gtest/gtest.h>

namespace {

class ImageSmartFit : public testing::Test {
protected:
    void SetUp() override {
        SetScreenSize(QSize(1920, 1080));
        AppConfig.WallpaperResampleMinPercent = 80;
    }
    void TearDown() override {
        SetScreenSize(QSize());
        AppConfig.WallpaperResampleMinPercent = 0;
    }
};

struct Row {
    int w, h;
    int width, height, style;
    bool resample, centre;
};

void ExpectFit(const Row& row) {
    const tWallConf fit = CalcSmartFit(row.w, row.h);
    EXPECT_EQ(fit.Width, row.width) << row.w << "x" << row.h;
    EXPECT_EQ(fit.Height, row.height) << row.w << "x" << row.h;
    EXPECT_EQ(fit.Style, row.style) << row.w << "x" << row.h;
    EXPECT_EQ(fit.NeedResample, row.resample) << row.w << "x" << row.h;
    EXPECT_EQ(fit.CenterOnBackground, row.centre) << row.w << "x" << row.h;
}

} // namespace

TEST_F(ImageSmartFit, DecisionRowsOnAWideScreen) {
    const Row rows[] = {
        {3000, 2000, 1920, 1280, 1, true, true}, // a
        {5000, 2000, 1900, 760, 1, true, true},  // a, 20 short: no snap
        {1600, 1000, 1920, 1080, 1, true, true}, // b, 83 %: stretched
        {1536, 900, 1920, 1080, 1, true, true},  // b, exactly 80 %
        {1535, 900, 1535, 900, 1, false, true},  // b, 79 %
        {960, 700, 960, 700, 1, false, true},    // b, exactly half the width
        {959, 700, 959, 700, 0, false, false},   // b, tile
        {2500, 800, 1920, 608, 1, true, true},   // c
        {1921, 1079, 1920, 1068, 1, true, true}, // c
        {1920, 1080, 1920, 1080, -1, false, false},
        {2400, 1080, 2400, 1080, -1, false, false},
        {1500, 1200, 1500, 1200, -1, false, false},
        {2000, 2100, 1020, 1080, 1, true, true},  // d, 1071 snaps to 1080
        {1920, 2000, 1036, 1080, 1, true, true},  // d
        {3000, 3000, 1080, 1080, 1, true, true},  // d, square
        {1000, 1500, 720, 1080, 1, true, true},   // f
        {1000, 1081, 990, 1080, 1, true, true},   // f, no snap
        {541, 600, 541, 600, 1, false, true},     // e, more than half the screen's height
        {540, 600, 540, 600, 0, false, false},    // e, tile
        {1079, 1079, 1079, 1079, 1, false, true}, // e, square
        {600, 1080, 600, 1080, -1, false, false},
        {4, 5000, 0, 1080, 1, true, true}, // f: a fitted side of 0 pixels
    };
    for (const Row& row : rows) ExpectFit(row);
}

TEST_F(ImageSmartFit, MinimumPercentBoundsTheStretch) {
    AppConfig.WallpaperResampleMinPercent = 0;
    ExpectFit({960, 700, 1920, 1080, 1, true, true});
    ExpectFit({1919, 1000, 1920, 1080, 1, true, true});
    ExpectFit({959, 700, 959, 700, 0, false, false});
    AppConfig.WallpaperResampleMinPercent = 100;
    ExpectFit({1919, 1000, 1919, 1000, 1, false, true});
    AppConfig.WallpaperResampleMinPercent = 255;
    ExpectFit({1600, 1000, 1600, 1000, 1, false, true});
}

TEST_F(ImageSmartFit, OddAndPortraitScreens) {
    // An odd screen width: half of 1921 is 960.5, so 960 is below half and tiles.
    SetScreenSize(QSize(1921, 1081));
    ExpectFit({960, 700, 960, 700, 0, false, false});
    ExpectFit({961, 700, 961, 700, 1, false, true});
    // A portrait screen: step (b) stretches a landscape picture to the whole screen, which is then
    // higher than wide, so stage 2 runs on it and changes nothing more.
    SetScreenSize(QSize(1080, 1920));
    ExpectFit({900, 800, 1080, 1920, 1, true, true});
}
