// The resampler: byte-exact against the literal extended-precision loops for every filter on a table
// of sizes, plus the behaviours the filters are defined by.
#include "ImageReference.h"
#include "core/image/AlphaDrawing.h"
#include "core/image/Bitmap24.h"
#include "core/image/Centring.h"
#include "core/image/Filters.h"
#include "core/image/Resampler.h"

#include "core/Exceptions.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

struct SizeCase {
    int sw, sh, nw, nh;
};

// 1-pixel sources and targets, odd sizes, exact 1:2 enlargement (dyadic fractions: many exact ties),
// arbitrary enlarging and shrinking, and sizes large enough to be split across threads.
const SizeCase kSizes[] = {
    {1, 1, 1, 1},     {1, 1, 5, 3},     {7, 5, 1, 1},         {2, 2, 4, 4},
    {3, 1, 8, 2},     {16, 16, 32, 32}, {13, 9, 29, 17},      {64, 48, 17, 11},
    {40, 30, 40, 30}, {99, 7, 33, 21},  {300, 200, 640, 480}, {900, 700, 512, 384},
};

int CountDifferences(const QImage& a, const QImage& b) {
    int differences = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < 3 * a.width(); ++x) differences += a.constScanLine(y)[x] != b.constScanLine(y)[x];
    return differences;
}

} // namespace

// One size of the table per case, so that the cases can run side by side.
class ImageResampleSizes : public testing::TestWithParam<SizeCase> {};

TEST_P(ImageResampleSizes, MatchesLiteralArithmeticForEveryFilter) {
    const SizeCase size = GetParam();
    const QImage source =
        NoiseBitmap(size.sw, size.sh, static_cast<uint32_t>(size.sw * 31 + size.nw * 7 + size.nh));
    for (uint8_t filter = 0; filter <= 8; ++filter) {
        SCOPED_TRACE(testing::Message() << size.sw << "x" << size.sh << " -> " << size.nw << "x" << size.nh
                                        << " filter " << int(filter));
        QImage bitmap = source;
        ASSERT_TRUE(ResampleBitmap(bitmap, size.nw, size.nh, filter));
        ASSERT_EQ(bitmap.size(), QSize(size.nw, size.nh));
        ASSERT_EQ(bitmap.format(), QImage::Format_BGR888);
        const QImage expected = ReferenceResample(source, size.nw, size.nh, filter);
        EXPECT_EQ(CountDifferences(bitmap, expected), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ImageResampleSizes, testing::ValuesIn(kSizes));

TEST(ImageResample, SameSizeKeepsPixelsOnlyForInterpolatingFilters) {
    const QImage source = NoiseBitmap(23, 17, 7);
    for (uint8_t filter : {rfNearest, rfBilinear, rfBicubic, rfHermite, rfLagrange, rfLanczos}) {
        QImage bitmap = source;
        ASSERT_TRUE(ResampleBitmap(bitmap, 23, 17, filter));
        EXPECT_EQ(CountDifferences(bitmap, source), 0) << "filter " << int(filter);
    }
    // BSpline, Mitchell and Bell weigh the neighbours at distance 1 too, so they blur.
    for (uint8_t filter : {rfBSpline, rfMitchell, rfBell}) {
        QImage bitmap = source;
        ASSERT_TRUE(ResampleBitmap(bitmap, 23, 17, filter));
        EXPECT_GT(CountDifferences(bitmap, source), 0) << "filter " << int(filter);
    }
}

TEST(ImageResample, BilinearReadsTheLastColumnTwiceAtTheRightEdge) {
    QImage bitmap(2, 2, QImage::Format_BGR888);
    const uint8_t values[2][2] = {{10, 200}, {60, 100}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) std::fill_n(bitmap.scanLine(y) + 3 * x, 3, values[y][x]);
    ASSERT_TRUE(ResampleBitmap(bitmap, 4, 4, rfBilinear));
    // No half-pixel offset: column 2 samples 1.0 exactly, column 3 samples 1.5 whose right neighbour
    // lies outside, so both equal source column 1; likewise for rows 2 and 3.
    EXPECT_EQ(bitmap.constScanLine(0)[0], 10);
    EXPECT_EQ(bitmap.constScanLine(0)[3], 105); // 10 * 0.5 + 200 * 0.5
    EXPECT_EQ(bitmap.constScanLine(0)[6], 200);
    EXPECT_EQ(bitmap.constScanLine(0)[9], 200);
    EXPECT_EQ(bitmap.constScanLine(3)[9], 100);
    EXPECT_EQ(bitmap.constScanLine(3)[0], 60);
}

TEST(ImageResample, LanczosIsNotNormalisedOnAFlatArea) {
    // 10 -> 7 columns, target column 3 samples 30/7: the four Lanczos (a = 2) weights at distances
    // 9/7, 2/7, 5/7 and 12/7 sum to 1.0121128 (not 1), so a flat 200 comes out as 202.42.
    // Rows are not resampled (same height): the row weights are 1, 0, 0, 0.
    QImage bitmap(10, 4, QImage::Format_BGR888);
    bitmap.fill(QColor(200, 200, 200));
    ASSERT_TRUE(ResampleBitmap(bitmap, 7, 4, rfLanczos));
    EXPECT_EQ(bitmap.constScanLine(1)[9], 202);
}

// Each filter by what it is known for, with no formula of its own: its kernel's values at quarter
// offsets (from the filters' published definitions, worked out by hand), a flat area kept flat by the
// filters whose weights sum to 1, and the source's own values at whole-pixel positions for the
// interpolating ones.
struct KnownFilter {
    uint8_t filter;
    const char* name;
    bool normalised;    // the weights sum to 1: a flat area stays flat
    bool interpolating; // the kernel is 1 at 0 and 0 at the other whole distances
    // The kernel at distances 0, 1/4, 1/2, ..., 7/4 (beyond its taps: 0).
    double kernel[8];
};

const KnownFilter kKnownFilters[] = {
    // No half-pixel offset: a position takes the pixel at or before it.
    {rfNearest, "nearest", true, true, {1, 1, 1, 1, 0, 0, 0, 0}},
    {rfBilinear, "bilinear (triangle)", true, true, {1, 0.75, 0.5, 0.25, 0, 0, 0, 0}},
    {rfBicubic,
     "bicubic (Keys, a = -1)",
     true,
     true,
     {1, 0.890625, 0.625, 0.296875, 0, -0.140625, -0.125, -0.046875}},
    {rfBSpline,
     "cubic B-spline",
     true,
     false,
     {0.666667, 0.611979, 0.479167, 0.315104, 0.166667, 0.070313, 0.020833, 0.002604}},
    {rfHermite, "Hermite (two taps)", true, true, {1, 0.84375, 0.5, 0.15625, 0, 0, 0, 0}},
    {rfMitchell,
     "Mitchell-Netravali (B = C = 1/3)",
     true,
     false,
     {0.888889, 0.782118, 0.534722, 0.256076, 0.055556, -0.023438, -0.034722, -0.014757}},
    {rfBell, "Bell (quadratic B-spline)", true, false, {0.75, 0.6875, 0.5, 0.28125, 0.125, 0.03125, 0, 0}},
    {rfLanczos,
     "Lanczos (a = 2)",
     false,
     true,
     {1, 0.877354, 0.573159, 0.235347, 0, -0.084725, -0.063684, -0.017905}},
    {rfLagrange,
     "cubic Lagrange",
     true,
     true,
     {1, 0.8203125, 0.5625, 0.2734375, 0, -0.0546875, -0.0625, -0.0390625}},
};

TEST(ImageResample, EachFilterHasItsKnownKernel) {
    // One row of 8 columns, column 4 standing out from the rest, enlarged 4 times: target column 16 + n
    // samples 4 + n/4, so it holds the kernel at distance n/4 from column 4. (One row: every row tap
    // reads it, with weights summing to 1.) The level around it shows the negative lobes, except for
    // Lanczos, whose level would add its own sum: there it is 0 and a negative lobe clamps to 0.
    for (const KnownFilter& f : kKnownFilters) {
        SCOPED_TRACE(f.name);
        const int level = f.normalised ? 100 : 0, peak = 200;
        QImage bitmap(8, 1, QImage::Format_BGR888);
        bitmap.fill(QColor(level, level, level));
        std::fill_n(bitmap.scanLine(0) + 3 * 4, 3, peak);
        ASSERT_TRUE(ResampleBitmap(bitmap, 32, 1, f.filter));
        for (int n = 0; n < 8; ++n) {
            const double expected = std::clamp(level + (peak - level) * f.kernel[n], 0.0, 255.0);
            EXPECT_NEAR(bitmap.constScanLine(0)[3 * (16 + n)], expected, 1.0) << "distance " << n / 4.0;
        }
    }
}

TEST(ImageResample, FlatStaysFlatAndWholePixelsKeepTheirValues) {
    const QImage noise = NoiseBitmap(9, 7, 11);
    QImage flat(9, 7, QImage::Format_BGR888);
    flat.fill(QColor(200, 200, 200));
    for (const KnownFilter& f : kKnownFilters) {
        SCOPED_TRACE(f.name);
        if (f.normalised) {
            for (const QSize to : {QSize(4, 3), QSize(13, 5), QSize(31, 23)}) {
                QImage bitmap = flat;
                ASSERT_TRUE(ResampleBitmap(bitmap, to.width(), to.height(), f.filter));
                QImage expected(to, QImage::Format_BGR888);
                expected.fill(QColor(200, 200, 200));
                EXPECT_EQ(bitmap, expected) << to.width() << "x" << to.height();
            }
        }
        if (f.interpolating) {
            // Doubled: every other pixel of every other row samples a source pixel exactly.
            QImage bitmap = noise;
            ASSERT_TRUE(ResampleBitmap(bitmap, 18, 14, f.filter));
            int differences = 0;
            for (int y = 0; y < 7; ++y)
                for (int x = 0; x < 9; ++x) differences += bitmap.pixel(2 * x, 2 * y) != noise.pixel(x, y);
            EXPECT_EQ(differences, 0);
        }
    }
}

TEST(ImageResample, OtherFormatsAndBadSizesLeaveTheBitmapAlone) {
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_Indexed8, QImage::Format_RGB888}) {
        QImage bitmap(5, 5, format);
        if (format == QImage::Format_Indexed8) bitmap.setColorTable({qRgb(1, 2, 3)});
        bitmap.fill(0);
        const QImage before = bitmap;
        EXPECT_FALSE(ResampleBitmap(bitmap, 10, 10, rfLanczos));
        EXPECT_EQ(bitmap, before);
    }
    QImage bitmap = NoiseBitmap(5, 5, 3);
    const QImage before = bitmap.copy();
    EXPECT_THROW(ResampleBitmap(bitmap, 0, 10, rfBilinear), EConvertError);
    EXPECT_THROW(ResampleBitmap(bitmap, 10, 0, rfBilinear), EConvertError);
    EXPECT_FALSE(ResampleBitmap(bitmap, 10, 10, 9));
    EXPECT_EQ(bitmap, before);
}

TEST(ImageResample, ClampByteRoundsHalfToEven) {
    const struct {
        long double in;
        int out;
    } cases[] = {{-0.1L, 0},    {std::nanl(""), 0}, {0.5L, 0},     {1.5L, 2},
                 {2.5L, 2},     {2.5000001L, 3},    {254.5L, 254}, {255.0L, 255},
                 {255.4L, 255}, {300.0L, 255},      {127.49L, 127}};
    for (const auto& c : cases) EXPECT_EQ(ClampByte(c.in), c.out) << static_cast<double>(c.in);
}

TEST(ImageResample, CloneAndAlphaDrawing) {
    const QImage source = NoiseBitmap(6, 4, 9);
    const QImage clone = CloneBitmap(source);
    EXPECT_EQ(clone, source);
    EXPECT_NE(clone.constBits(), source.constBits());

    // At 100 % the bitmap is copied exactly; at a negative x only the part inside is drawn.
    QImage canvas(8, 8, QImage::Format_BGR888);
    canvas.fill(Qt::black);
    {
        QPainter painter(&canvas);
        EXPECT_TRUE(DrawBitmapAlpha(painter, -2, 3, source, 100));
    }
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool inside = x < 4 && y >= 3 && y < 7;
            const QRgb expected = inside ? source.pixel(x + 2, y - 3) : qRgb(0, 0, 0);
            EXPECT_EQ(canvas.pixel(x, y), expected) << x << "," << y;
        }
    QPainter inactive;
    EXPECT_FALSE(DrawBitmapAlpha(inactive, 0, 0, source, 100));
}

TEST(ImageResample, CenterOnBackgroundGivesThePixelsOfDrawingOnAFilledCanvas) {
    const QRgb colour = qRgb(12, 200, 77);
    const QSize canvas(41, 23);
    const struct {
        QSize picture;
        QImage::Format format;
    } cases[] = {
        {{20, 10}, kBitmap24Format}, // background all round, odd differences
        {{41, 9}, kBitmap24Format},  // as wide as the canvas
        {{41, 30}, kBitmap24Format}, // as wide and higher: cut at the top and the bottom
        {{60, 30}, kBitmap24Format}, // larger: cut on both sides
        {{50, 5}, kBitmap24Format},  // wider, lower
        {{1, 40}, kBitmap24Format},  // narrower, higher
        {{41, 23}, kBitmap24Format}, // the canvas's size: nothing of the background shows
        {{7, 7}, QImage::Format_ARGB32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture.width() << " x " << c.picture.height());
        QImage picture = NoiseBitmap(c.picture.width(), c.picture.height(), 7).convertToFormat(c.format);
        picture.setDotsPerMeterX(1234); // a photo's own resolution is not kept
        QImage expected(canvas, kBitmap24Format);
        expected.fill(QColor(colour));
        {
            QPainter painter(&expected);
            DrawBitmapAlpha(painter, (canvas.width() - picture.width()) / 2,
                            (canvas.height() - picture.height()) / 2, picture, 100);
        }
        const QImage centred = CenterOnBackground(picture, canvas, colour);
        EXPECT_EQ(centred.format(), kBitmap24Format);
        EXPECT_TRUE(centred == expected);
        EXPECT_EQ(centred.dotsPerMeterX(), expected.dotsPerMeterX());
        EXPECT_EQ(centred.dotsPerMeterY(), expected.dotsPerMeterY());
    }
}
