/*
 * Fills its whole rectangle with one colour on each paint; SetBrushColor stores the colour and
 * asks for a repaint.
 */
#include "windows/support/Shape.h"

#include <QPainter>

TShape::TShape(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TShape::SetBrushColor(const QColor& color) {
    m_brush = color;
    update();
}

void TShape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), m_brush);
}
