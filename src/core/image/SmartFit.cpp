#include "core/image/SmartFit.h"

#include "core/ScreenSize.h"
#include "core/data/tConfig.h"

#include <cstdlib>

namespace {
// A fitted side that comes within 15 pixels of the screen's side takes the screen's side.
int32_t Snap(int32_t value, int32_t screen) {
    return std::abs(value - screen) <= 15 ? screen : value;
}
} // namespace

tWallConf CalcSmartFit(int32_t width, int32_t height) {
    tWallConf result;
    int32_t& W = result.Width;
    int32_t& H = result.Height;
    W = width;
    H = height;
    const int32_t minPercent = AppConfig.WallpaperResampleMinPercent;
    const QSize screen = ScreenSize();
    const int32_t SW = screen.width(), SH = screen.height();
    // Scales both sides to p percent, centred on the background.
    const auto shrinkTo = [&](int32_t p) {
        const int32_t nw = Snap((p * W) / 100, SW);
        const int32_t nh = Snap((p * H) / 100, SH);
        W = nw;
        H = nh;
        result.Style = 1;
        result.NeedResample = true;
        result.CenterOnBackground = true;
    };

    if (W > H) {
        // (a) Too large, landscape: fit the width, keep the proportions.
        if (W >= SW && H > SH) shrinkTo((SW * 100) / W);
        // (b) Not larger than the screen: stretch when nearly as wide, centre from half the width,
        // tile below.
        if (SW >= W && SH > H && !result.NeedResample) {
            if (W >= SW * 50.0 / 100) {
                const int32_t q = SW > 0 ? (W * 100) / SW : 0;
                if (minPercent <= q && q < 100) {
                    result.NeedResample = true;
                    W = SW;
                    H = SH;
                }
                result.Style = 1;
                result.CenterOnBackground = true;
            } else {
                result.Style = 0;
            }
        }
        // (c) Wider than the screen but lower: fit the width.
        if (SW < W && SH > H) {
            const int32_t p = (SW * 100) / W;
            H = (p * H) / 100;
            W = SW;
            result.Style = 1;
            result.NeedResample = true;
            result.CenterOnBackground = true;
        }
        if (H < W) return result;
    }

    // (d) Too large, portrait or square: fit the height.
    if (W >= SW && H > SH) shrinkTo((SH * 100) / H);
    // (e) Not larger than the screen: centre when wider than half the screen's height, else tile.
    if (SW >= W && SH > H && !result.NeedResample) {
        if (W > SH * 50.0 / 100) {
            result.Style = 1;
            result.CenterOnBackground = true;
        } else {
            result.Style = 0;
        }
    }
    // (f) Higher than the screen but narrower: fit the height.
    if (SW > W && SH < H) {
        const int32_t p = (SH * 100) / H;
        W = (p * W) / 100;
        H = SH;
        result.Style = 1;
        result.NeedResample = true;
        result.CenterOnBackground = true;
    }
    return result;
}
