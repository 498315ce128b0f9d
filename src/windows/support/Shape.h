#pragma once
// A filled rectangle drawn by itself (the design's shapes: a sample screen, the black frame behind a
// thumbnail). Its colours hold under any skin, as a style sheet never reaches its painting.

#include <QColor>
#include <QWidget>

class TShape : public QWidget {
    Q_OBJECT
public:
    explicit TShape(QWidget* parent = nullptr);

    // The fill (tests read the colour a window gave it).
    QColor BrushColor() const { return m_brush; }
    void SetBrushColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_brush = Qt::white;
};
