#include "windows/support/PictureBox.h"

#include <QPaintEvent>
#include <QPainter>

TPictureBox::TPictureBox(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
}

void TPictureBox::SetPicture(QImage picture) {
    // Painted often (the panel above it moves): kept in the format the screen is painted in, so each
    // paint copies pixels instead of converting them.
    if (!picture.isNull() && picture.format() != QImage::Format_RGB32 &&
        picture.format() != QImage::Format_ARGB32_Premultiplied)
        picture.convertTo(picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                    : QImage::Format_RGB32);
    m_picture = std::move(picture);
    update();
}

void TPictureBox::Clear() {
    m_picture = QImage();
    update();
}

void TPictureBox::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QColor background = palette().color(backgroundRole());
    if (m_picture.isNull()) {
        p.fillRect(event->rect(), background);
        return;
    }
    QImage shown = m_picture;
    shown.setDevicePixelRatio(devicePixelRatioF());
    const QRect covered(QPoint(0, 0), shown.deviceIndependentSize().toSize());
    for (const QRect& uncovered : QRegion(event->rect()).subtracted(covered))
        p.fillRect(uncovered, background);
    p.drawImage(QPoint(0, 0), shown);
}
