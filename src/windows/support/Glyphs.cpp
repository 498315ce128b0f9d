/*
 * Draws the program's button pictures at run time and adapts given icons so they can be made out
 * on a chosen surface colour. GlyphIcon and PlaceIcon pass a painting routine to Draw. Draw runs
 * that routine on a 32-unit design grid at scale 1 and 2 and hands each image to Haloed, which
 * lays a light rim around it. WithHalo puts the same rim around an existing icon. Legible measures
 * an icon against the surface with StrokeContrast and then either rims it or recolours it toward
 * an ink colour.
 */
#include "windows/support/Glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

const QColor kInk(52, 64, 84);
const QColor kAccent(59, 90, 130);
const QColor kGreen(46, 139, 87);
const QColor kRed(196, 58, 48);

// The rim: the picture's shape in a light colour, laid around it one device pixel per scale.
QPixmap Haloed(const QImage& picture, int scale) {
    QImage glyph = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The ratio is reset to 1 so the offsets below count image pixels, not logical units.
    glyph.setDevicePixelRatio(1);
    QImage rim = glyph;
    {
        QPainter p(&rim);
        // SourceIn keeps each pixel's alpha and replaces its colour, so the rim is the picture's
        // silhouette in near-white, with the antialiased edges still partly transparent.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(rim.rect(), QColor(255, 255, 255, 235));
    }
    QImage out(glyph.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    // The silhouette is stamped at every offset within a square of radius scale except the centre.
    // At scale 2 that is 24 copies, which widens the shape by two device pixels on each side: one
    // logical pixel.
    for (int dy = -scale; dy <= scale; ++dy)
        for (int dx = -scale; dx <= scale; ++dx)
            if (dx != 0 || dy != 0) p.drawImage(dx, dy, rim);
    // The picture goes on top last, so the rim shows only beyond its edges.
    p.drawImage(0, 0, glyph);
    p.end();
    QPixmap pixmap = QPixmap::fromImage(out);
    // The ratio lets QIcon pick this pixmap for screens of that density.
    pixmap.setDevicePixelRatio(scale);
    return pixmap;
}

// Draws on a 32 x 32 design grid, at the size asked and at twice that for high-density screens.
QIcon Draw(int size, const std::function<void(QPainter&)>& paint) {
    QIcon icon;
    for (const int scale : {1, 2}) {
        QImage image(size * scale, size * scale, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // A pixel of room at each side for the rim.
        p.translate(scale, scale);
        // Example: size 24 at scale 2 gives a 48-pixel image. The origin moves in by 2 and the
        // scale is 22*2/32 = 1.375, so the 32-unit design covers pixels 2 to 46 and leaves 2
        // device pixels on each side for Haloed's rim.
        p.scale((size - 2) * scale / 32.0, (size - 2) * scale / 32.0);
        paint(p);
        p.end();
        icon.addPixmap(Haloed(image, scale));
    }
    return icon;
}

// The path points left. For right it is mirrored about x = 16: translating by 32, then scaling x
// by -1.
void Arrow(QPainter& p, bool right) {
    QPainterPath path;
    path.moveTo(22, 5);
    path.lineTo(10, 16);
    path.lineTo(22, 27);
    p.setPen(QPen(kAccent, 4.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    if (right) {
        p.translate(32, 0);
        p.scale(-1, 1);
    }
    p.drawPath(path);
}

// Both diagonals of the square from..to in design units, so the cross is centred when from + to =
// 32.
void Cross(QPainter& p, const QColor& color, double from, double to, double width) {
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(from, from), QPointF(to, to));
    p.drawLine(QPointF(from, to), QPointF(to, from));
}

void Tick(QPainter& p, const QColor& color, double width) {
    QPainterPath tick;
    tick.moveTo(9, 17);
    tick.lineTo(14, 22);
    tick.lineTo(23, 10);
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
}

// Relative luminance and the contrast of two colours as the web's accessibility rules measure them.
double Luminance(const QColor& c) {
    // Each sRGB channel is linearised, then weighted by how bright it appears. The result runs
    // from 0 for black to 1 for white.
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
double Contrast(const QColor& a, const QColor& b) {
    const double la = Luminance(a), lb = Luminance(b);
    // The ratio runs from 1 for equal colours to 21 for black on white. The 0.05 keeps it finite
    // for black.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// How far the strongest quarter of a picture's pixels stands out from the surface it is drawn on.
double StrokeContrast(const QImage& picture, const QColor& surface) {
    std::vector<double> strokes;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            // Fully transparent pixels are skipped. The others are blended over the surface by
            // their alpha, so each is judged as it would be seen.
            if (pixel.alpha() == 0) continue;
            const double a = pixel.alphaF();
            const QColor shown = QColor::fromRgbF(pixel.redF() * a + surface.redF() * (1 - a),
                                                  pixel.greenF() * a + surface.greenF() * (1 - a),
                                                  pixel.blueF() * a + surface.blueF() * (1 - a));
            const double contrast = Contrast(shown, surface);
            // Pixels under 1.3:1 are treated as faint edges or fill and left out of the strokes.
            if (contrast >= 1.3) strokes.push_back(contrast);
        }
    // With no stroke at all the result is 1, the contrast of equal colours, which is below
    // Legible's 3.0 and so leads to inking.
    if (strokes.empty()) return 1;
    std::sort(strokes.begin(), strokes.end(), std::greater<>());
    // Sorted strongest first, index size/4 is a quarter of the way down: of 100 stroke pixels, the
    // 26th strongest.
    return strokes[strokes.size() / 4];
}

} // namespace

// The glyph is captured by value, because Draw runs the routine once per scale.
QIcon GlyphIcon(Glyph glyph, int size) {
    return Draw(size, [glyph](QPainter& p) {
        switch (glyph) {
        case Glyph::Previous:
            Arrow(p, false);
            break;
        case Glyph::Next:
            Arrow(p, true);
            break;
        case Glyph::Random: {
            p.setPen(QPen(kInk, 2));
            p.setBrush(QColor(250, 250, 250));
            p.drawRoundedRect(QRectF(4, 4, 24, 24), 5, 5);
            p.setPen(Qt::NoPen);
            p.setBrush(kAccent);
            for (const QPointF& dot :
                 {QPointF(10, 10), QPointF(22, 10), QPointF(16, 16), QPointF(10, 22), QPointF(22, 22)})
                p.drawEllipse(dot, 2.6, 2.6);
            break;
        }
        case Glyph::SetWallpaper: {
            // A landscape in a frame, with a tick in its corner.
            p.setPen(QPen(kInk, 2));
            p.setBrush(QColor(120, 176, 228));
            p.drawRect(QRectF(3, 6, 22, 17));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(76, 160, 72));
            QPainterPath hill;
            hill.moveTo(4, 22);
            hill.lineTo(11, 14);
            hill.lineTo(16, 18);
            hill.lineTo(19, 15);
            hill.lineTo(24, 22);
            hill.closeSubpath();
            p.drawPath(hill);
            p.setBrush(QColor(255, 208, 64));
            p.drawEllipse(QPointF(19, 10.5), 2.2, 2.2);
            p.setBrush(kGreen);
            p.drawEllipse(QPointF(24, 24), 7, 7);
            // The tick's 32-unit path is shrunk to 0.55 and moved into the green badge centred at
            // (24, 24). Its points (9,17), (14,22) and (23,10) land near (20.5,24.9), (23.2,27.6)
            // and (28.2,21).
            p.translate(15.5, 15.5);
            p.scale(0.55, 0.55);
            Tick(p, Qt::white, 5);
            break;
        }
        case Glyph::Close:
            Cross(p, kRed, 8, 24, 4.5);
            break;
        case Glyph::Proceed:
            p.setPen(Qt::NoPen);
            p.setBrush(kGreen);
            p.drawEllipse(QPointF(16, 16), 13, 13);
            Tick(p, Qt::white, 4);
            break;
        case Glyph::Cancel:
            p.setPen(Qt::NoPen);
            p.setBrush(kRed);
            p.drawEllipse(QPointF(16, 16), 13, 13);
            Cross(p, Qt::white, 11, 21, 3.5);
            break;
        }
    });
}

// Same layout as Draw: the picture at size - 2 logical pixels, offset by one, so the rim fits
// inside size.
QIcon WithHalo(const QIcon& icon, int size) {
    QIcon haloed;
    for (const int scale : {1, 2}) {
        QImage image(size * scale, size * scale, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        // The picture a pixel smaller, centred, leaves room for its rim.
        const int side = (size - 2) * scale;
        // The icon is asked for its pixmap at that device ratio, so a high-density version is used
        // when it has one.
        p.drawPixmap(QRect(scale, scale, side, side), icon.pixmap(QSize(size - 2, size - 2), scale));
        p.end();
        haloed.addPixmap(Haloed(image, scale));
    }
    return haloed;
}

QIcon Legible(const QIcon& icon, int size, const QColor& surface, const QColor& ink) {
    // Judged at scale 1 only, in non-premultiplied ARGB32, so that pixelColor gives the colours
    // StrokeContrast blends itself.
    const QImage picture =
        icon.pixmap(QSize(size, size), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
    // Judged without the rim: a light rim round a dark picture on a dark surface stands out itself,
    // and would pass for the picture.
    if (StrokeContrast(picture, surface) >= 3.0) return WithHalo(icon, size);
    // Each pixel takes the ink in the measure it stood apart from the surface: the strongest strokes
    // become the ink, fainter ones (a light fill) stay nearer the surface, and the picture
    // keeps its inner lines.
    const double base = Luminance(surface);
    QIcon inked;
    for (const int scale : {1, 2}) {
        QImage image = icon.pixmap(QSize(size, size), scale).toImage().convertToFormat(QImage::Format_ARGB32);
        // The strongest quarter of the strokes becomes the ink itself.
        std::vector<double> distances;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 0)
                    distances.push_back(std::abs(Luminance(image.pixelColor(x, y)) - base));
        std::sort(distances.begin(), distances.end(), std::greater<>());
        // The reference distance is the one a quarter of the way down the sorted list. Pixels at
        // least that far from the surface become the ink itself. Example: with strongest 0.6, a
        // pixel 0.3 from the surface gets t = 0.5, halfway between surface and ink.
        const double strongest = distances.empty() ? 0 : distances[distances.size() / 4];
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.alpha() == 0) continue;
                const double t =
                    strongest > 0 ? std::min(1.0, std::abs(Luminance(pixel) - base) / strongest) : 1.0;
                // The pixel's alpha is kept, so the outline and antialiasing survive the
                // recolouring.
                image.setPixelColor(x, y,
                                    QColor::fromRgbF(surface.redF() + (ink.redF() - surface.redF()) * t,
                                                     surface.greenF() + (ink.greenF() - surface.greenF()) * t,
                                                     surface.blueF() + (ink.blueF() - surface.blueF()) * t,
                                                     pixel.alphaF()));
            }
        QPixmap pixmap = QPixmap::fromImage(image);
        pixmap.setDevicePixelRatio(scale);
        inked.addPixmap(pixmap);
    }
    return inked;
}

QIcon PlaceIcon(int column, int row, int size) {
    return Draw(size, [column, row](QPainter& p) {
        // Cells of 8 units with gaps of 2, starting at (3, 7): columns at x 3, 13 and 23, rows at
        // y 7 and 17. A column or row outside 0..2 or 0..1 leaves every cell light.
        const double cell = 8, gap = 2, left = 3, top = 7;
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c) {
                const QRectF box(left + c * (cell + gap), top + r * (cell + gap), cell, cell);
                const bool chosen = c == column && r == row;
                p.setPen(QPen(kInk, 1.2));
                p.setBrush(chosen ? kAccent : QColor(250, 250, 250));
                p.drawRect(box);
            }
    });
}
