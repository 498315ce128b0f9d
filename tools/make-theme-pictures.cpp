// make-theme-pictures OUTDIR
//
// Draws the background pictures of the calendar themes the program ships (data/themes/<theme>/) into
// OUTDIR/<theme>/: "background.png", the calendar's panel, and "today.png", the mark behind today's
// number. The pictures are ours, drawn here from shapes and gradients; the theme files in
// data/themes hold the text box, fonts and colours that fit them. Run it again after changing a
// drawing and commit the pictures:
//     build/tools/make-theme-pictures data/themes
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <cstdio>

namespace {

QImage Canvas(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QPainterPath Rounded(const QRectF& r, qreal radius) {
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

// A soft shadow around a rounded rectangle: rings of falling opacity.
void SoftShadow(QPainter& p, const QRectF& r, qreal radius, int spread, int alpha, QPointF offset) {
    p.save();
    p.setPen(Qt::NoPen);
    for (int i = spread; i >= 1; --i) {
        const qreal t = 1.0 - qreal(i) / (spread + 1);
        p.setBrush(QColor(0, 0, 0, int(alpha * t * t / spread * 3)));
        p.drawPath(Rounded(r.adjusted(-i, -i, i, i).translated(offset), radius + i));
    }
    p.restore();
}

bool Save(const QImage& image, const QString& folder, const QString& name) {
    QDir().mkpath(folder);
    const QString file = folder + QLatin1Char('/') + name;
    if (!image.save(file, "PNG")) {
        std::fprintf(stderr, "make-theme-pictures: cannot write %s\n", qPrintable(file));
        return false;
    }
    std::printf("%s (%dx%d)\n", qPrintable(file), image.width(), image.height());
    return true;
}

// "Default": a dark, half-transparent panel that any picture shows through; a ring marks today.
bool DrawDefault(const QString& folder) {
    QImage bg = Canvas(320, 240);
    {
        QPainter p(&bg);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF panel(4, 4, 312, 232);
        SoftShadow(p, panel, 14, 4, 60, QPointF(0, 1));
        QLinearGradient fill(panel.topLeft(), panel.bottomLeft());
        fill.setColorAt(0, QColor(30, 34, 42, 170));
        fill.setColorAt(1, QColor(12, 14, 18, 190));
        p.setBrush(fill);
        p.setPen(QPen(QColor(255, 255, 255, 60), 1));
        p.drawPath(Rounded(panel, 14));
        // A hairline under the header row.
        p.setPen(QPen(QColor(255, 255, 255, 70), 1));
        p.drawLine(QPointF(24, 35.5), QPointF(296, 35.5));
    }
    QImage today = Canvas(28, 28);
    {
        QPainter p(&today);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(255, 214, 64, 60));
        p.setPen(QPen(QColor(255, 214, 64, 230), 2));
        p.drawEllipse(QRectF(2, 2, 24, 24));
    }
    return Save(bg, folder, QStringLiteral("background.png")) &&
           Save(today, folder, QStringLiteral("today.png"));
}

// "Light Box": a white card with a coloured band for the month and a soft shadow; today on a filled
// square of the band's colour.
bool DrawLightBox(const QString& folder) {
    const QColor band(42, 127, 158);
    QImage bg = Canvas(340, 300);
    {
        QPainter p(&bg);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF card(10, 8, 320, 280);
        SoftShadow(p, card, 10, 8, 110, QPointF(0, 3));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(252, 251, 247));
        p.drawPath(Rounded(card, 10));
        // The band of the month's name across the card's top, inside its rounded corners.
        p.save();
        p.setClipPath(Rounded(card, 10));
        QLinearGradient fill(0, card.top(), 0, card.top() + 36);
        fill.setColorAt(0, band.lighter(112));
        fill.setColorAt(1, band);
        p.fillRect(QRectF(card.left(), card.top(), card.width(), 36), fill);
        p.restore();
        // Faint lines under the weekdays and between the weeks (rows of 34 pixels from the top).
        for (int row = 2; row < 7; ++row) {
            p.setPen(QPen(QColor(0, 0, 0, row == 2 ? 40 : 16), 1));
            const qreal y = 8 + 34 * row + 0.5;
            p.drawLine(QPointF(26, y), QPointF(314, y));
        }
    }
    QImage today = Canvas(30, 28);
    {
        QPainter p(&today);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(band);
        p.drawRoundedRect(QRectF(1, 1, 28, 26), 6, 6);
    }
    return Save(bg, folder, QStringLiteral("background.png")) &&
           Save(today, folder, QStringLiteral("today.png"));
}

// "Dark Glass": smoked glass with a gloss across its top and a cyan rim; today on a glowing disc.
bool DrawDarkGlass(const QString& folder) {
    const QColor cyan(95, 211, 243);
    QImage bg = Canvas(300, 300);
    {
        QPainter p(&bg);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF glass(6, 6, 288, 288);
        // Glow of the rim.
        for (int i = 5; i >= 1; --i) {
            p.setPen(QPen(QColor(cyan.red(), cyan.green(), cyan.blue(), 14), i * 2));
            p.setBrush(Qt::NoBrush);
            p.drawPath(Rounded(glass, 18));
        }
        QLinearGradient fill(glass.topLeft(), glass.bottomLeft());
        fill.setColorAt(0, QColor(26, 38, 60, 190));
        fill.setColorAt(1, QColor(8, 12, 22, 215));
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawPath(Rounded(glass, 18));
        // The gloss: a pale band across the upper part, clipped to the glass.
        p.save();
        p.setClipPath(Rounded(glass, 18));
        QPainterPath gloss;
        gloss.moveTo(glass.left(), glass.top());
        gloss.lineTo(glass.right(), glass.top());
        gloss.lineTo(glass.right(), glass.top() + 38);
        gloss.cubicTo(glass.right() - 90, glass.top() + 70, glass.left() + 110, glass.top() + 40,
                      glass.left(), glass.top() + 96);
        gloss.closeSubpath();
        QLinearGradient shine(0, glass.top(), 0, glass.top() + 96);
        shine.setColorAt(0, QColor(255, 255, 255, 46));
        shine.setColorAt(1, QColor(255, 255, 255, 4));
        p.setBrush(shine);
        p.drawPath(gloss);
        p.restore();
        p.setPen(QPen(QColor(cyan.red(), cyan.green(), cyan.blue(), 150), 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(Rounded(glass.adjusted(0.5, 0.5, -0.5, -0.5), 18));
    }
    QImage today = Canvas(34, 34);
    {
        QPainter p(&today);
        p.setRenderHint(QPainter::Antialiasing);
        QRadialGradient glow(QPointF(17, 17), 17);
        glow.setColorAt(0, QColor(cyan.red(), cyan.green(), cyan.blue(), 255));
        glow.setColorAt(0.62, QColor(cyan.red(), cyan.green(), cyan.blue(), 255));
        glow.setColorAt(0.7, QColor(cyan.red(), cyan.green(), cyan.blue(), 90));
        glow.setColorAt(1, QColor(cyan.red(), cyan.green(), cyan.blue(), 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(QRectF(0, 0, 34, 34));
    }
    return Save(bg, folder, QStringLiteral("background.png")) &&
           Save(today, folder, QStringLiteral("today.png"));
}

// "Large Month 4K": a large night-blue panel with a gold rim and rule, sized for 3840 x 2160
// screens; today on a gold disc.
bool DrawLargeMonth(const QString& folder) {
    const QColor gold(242, 196, 109);
    QImage bg = Canvas(960, 820);
    {
        QPainter p(&bg);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF panel(14, 12, 932, 792);
        SoftShadow(p, panel, 36, 12, 140, QPointF(0, 6));
        QLinearGradient fill(panel.topLeft(), panel.bottomRight());
        fill.setColorAt(0, QColor(34, 30, 62, 215));
        fill.setColorAt(1, QColor(14, 22, 44, 230));
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawPath(Rounded(panel, 36));
        p.setPen(QPen(QColor(gold.red(), gold.green(), gold.blue(), 170), 3));
        p.setBrush(Qt::NoBrush);
        p.drawPath(Rounded(panel.adjusted(10, 10, -10, -10), 28));
        // The rule between the month and the weekdays, with a diamond in its middle.
        p.setPen(QPen(QColor(gold.red(), gold.green(), gold.blue(), 200), 2));
        const qreal y = 40 + 92 + 4;
        p.drawLine(QPointF(150, y), QPointF(450, y));
        p.drawLine(QPointF(510, y), QPointF(810, y));
        QPainterPath diamond;
        diamond.moveTo(480, y - 12);
        diamond.lineTo(492, y);
        diamond.lineTo(480, y + 12);
        diamond.lineTo(468, y);
        diamond.closeSubpath();
        p.setBrush(gold);
        p.drawPath(diamond);
    }
    QImage today = Canvas(84, 84);
    {
        QPainter p(&today);
        p.setRenderHint(QPainter::Antialiasing);
        QRadialGradient fill(QPointF(36, 32), 46);
        fill.setColorAt(0, gold.lighter(115));
        fill.setColorAt(1, gold.darker(112));
        p.setPen(QPen(QColor(255, 240, 200, 220), 2));
        p.setBrush(fill);
        p.drawEllipse(QRectF(3, 3, 78, 78));
    }
    return Save(bg, folder, QStringLiteral("background.png")) &&
           Save(today, folder, QStringLiteral("today.png"));
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-theme-pictures OUTDIR\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const bool ok = DrawDefault(out + QStringLiteral("/Default")) &&
                    DrawLightBox(out + QStringLiteral("/Light Box")) &&
                    DrawDarkGlass(out + QStringLiteral("/Dark Glass")) &&
                    DrawLargeMonth(out + QStringLiteral("/Large Month 4K"));
    return ok ? 0 : 1;
}
