// The program's picture (the tray icon and the windows' icon), drawn at each size a tray or a window
// asks for: the whole framed landscape fills the square at every size.
#include "tray/Schedule.h"

#include <QIcon>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// The box around the pixels that are more than half opaque; empty when there is none.
QRect DrawnPart(const QImage& image) {
    QRect drawn;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 128) drawn |= QRect(x, y, 1, 1);
    return drawn;
}

TEST(ApplicationIcon, TheWholePictureIsDrawnAtEverySize) {
    const QIcon icon = TfrmMain::ApplicationIcon();
    for (const int size : {16, 22, 24, 32, 48, 64, 128}) {
        SCOPED_TRACE(size);
        const QImage image =
            icon.pixmap(QSize(size, size), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(size, size));
        // The frame runs from side to side, and from a seventh below the top to a seventh above the
        // bottom: the picture is wider than high.
        const QRect drawn = DrawnPart(image);
        EXPECT_LE(drawn.left(), size / 10);
        EXPECT_GE(drawn.right(), size - 1 - size / 10);
        EXPECT_LE(drawn.top(), size / 5);
        EXPECT_GE(drawn.bottom(), size - 1 - size / 5);
        // Sky, sun and hill: the sky's blue fills the middle of the upper half.
        const QColor sky = image.pixelColor(size / 4, size / 3);
        EXPECT_GT(sky.blue(), sky.red() + 60) << sky.name().toStdString();
    }
}

} // namespace
