#pragma once
// Decides how a picture is fitted to the screen when the wallpaper position is smart fit: whether it
// is resampled and to what size, whether it is centred on a background canvas, and which desktop
// style it gets.

#include <cstdint>

class tWallConf {
public:
    int32_t Width = 0;  // width the picture should have
    int32_t Height = 0; // height the picture should have
    int32_t Style = -1; // -1 undecided, 0 tile, 1 centre
    bool NeedResample = false;
    bool CenterOnBackground = false;
};

// For a picture of width x height pixels, on the primary screen (ScreenSize()), with the minimum
// stretch percent of AppConfig.WallpaperResampleMinPercent.
tWallConf CalcSmartFit(int32_t width, int32_t height);
