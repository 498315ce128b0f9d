#include "windows/previews/Transitions.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPixmap>
#include <QVariantAnimation>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {

int duration = 1500;

const char kOverlayName[] = "showTransition";

enum class Kind { Pixelate, PushUp };

// Lies over the whole window, drawing the transition's frame; lets every mouse click through to the
// controls beneath and goes away by itself at the end.
class TransitionOverlay final : public QWidget {
public:
    TransitionOverlay(QWidget* window, Kind kind, int boxSize)
        : QWidget(window), m_kind(kind), m_boxSize(std::max(1, boxSize)),
          m_background(window->palette().color(window->backgroundRole())) {
        setObjectName(QString::fromLatin1(kOverlayName));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setGeometry(window->rect());
        // The window's face as it will look, taken before this overlay covers it.
        m_face = window->grab();
        m_animation = new QVariantAnimation(this);
        m_animation->setStartValue(0.0);
        m_animation->setEndValue(1.0);
        m_animation->setDuration(duration);
        connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            m_progress = value.toReal();
            update();
        });
        connect(m_animation, &QVariantAnimation::finished, this, &QObject::deleteLater);
        raise();
        show();
        m_animation->start();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (m_kind == Kind::Pixelate)
            PaintPixelate(p);
        else
            PaintPushUp(p);
    }

private:
    // The face in blocks of box device pixels, drawn over the whole overlay.
    void DrawBlocks(QPainter& p, int box) {
        if (box <= 1) {
            p.drawPixmap(rect(), m_face);
            return;
        }
        const QSize blocks(std::max(1, m_face.width() / box), std::max(1, m_face.height() / box));
        const QImage small = m_face.toImage().scaled(blocks, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        p.save();
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        p.drawImage(rect(), small);
        p.restore();
    }

    void PaintPixelate(QPainter& p) {
        if (m_progress < 0.5) {
            // First pass: from the window's plain colour into the coarsest blocks.
            p.fillRect(rect(), m_background);
            p.setOpacity(m_progress * 2);
            DrawBlocks(p, m_boxSize);
            return;
        }
        // Second pass, without the plain colour: the blocks shrink to single pixels.
        const double left = 1.0 - (m_progress - 0.5) * 2;
        DrawBlocks(p, std::max(1, static_cast<int>(std::lround(m_boxSize * left))));
    }

    void PaintPushUp(QPainter& p) {
        const double eased = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(m_progress);
        const int offset = static_cast<int>(std::lround(height() * (1.0 - eased)));
        p.fillRect(rect(), m_background);
        p.drawPixmap(QRect(0, offset, width(), height()), m_face);
    }

    Kind m_kind;
    int m_boxSize;
    QColor m_background;
    QPixmap m_face;
    QVariantAnimation* m_animation = nullptr;
    double m_progress = 0;
};

void Play(QWidget* window, Kind kind, int boxSize) {
    if (!window || duration <= 0 || window->width() <= 0 || window->height() <= 0) return;
    if (TransitionPlaying(window)) return;
    new TransitionOverlay(window, kind, boxSize);
}

} // namespace

void SetTransitionDuration(int milliseconds) {
    duration = std::max(0, milliseconds);
}

void PlayPixelateTransition(QWidget* window, int boxSize) {
    Play(window, Kind::Pixelate, boxSize);
}

void PlayPushUpTransition(QWidget* window) {
    Play(window, Kind::PushUp, 0);
}

bool TransitionPlaying(const QWidget* window) {
    return window &&
           window->findChild<QWidget*>(QString::fromLatin1(kOverlayName), Qt::FindDirectChildrenOnly);
}
