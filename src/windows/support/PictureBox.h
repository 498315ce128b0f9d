#pragma once
// A picture drawn from the control's top-left corner pixel for pixel: one pixel of the picture is one
// pixel of the screen, whatever the screen's scale, and the picture is neither stretched nor centred.
// Where it does not reach, the control shows its own background.

#include <QImage>
#include <QWidget>

class TPictureBox : public QWidget {
    Q_OBJECT
public:
    explicit TPictureBox(QWidget* parent = nullptr);

    const QImage& Picture() const { return m_picture; }
    void SetPicture(QImage picture);
    void Clear();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
};
