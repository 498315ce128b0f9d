/*
 * The button keeps a TColor and redraws its icon as a bordered swatch whenever the colour is set;
 * a click opens the prompt's colour chooser, and only a picked colour changes it and emits
 * ColorChanged.
 */
#include "windows/support/ColorSelect.h"

#include "windows/support/WindowSeams.h"

#include <QPainter>
#include <QPixmap>

TsColorSelect::TsColorSelect(QWidget* parent) : QPushButton(parent) {
    // Not auto-default, so Enter in a dialog does not open the chooser.
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, &TsColorSelect::Pick);
    UpdateSwatch();
}

void TsColorSelect::SetColorValue(TColor color) {
    m_color = color;
    UpdateSwatch();
}

void TsColorSelect::Pick() {
    QColor color = TColorToQColor(m_color);
    // A cancelled chooser leaves the colour unchanged and emits nothing.
    if (!Prompts().ChooseColor(this, color)) return;
    SetColorValue(QColorToTColor(color));
    emit ColorChanged();
}

void TsColorSelect::UpdateSwatch() {
    QPixmap swatch(28, 14);
    swatch.fill(TColorToQColor(m_color));
    QPainter p(&swatch);
    p.setPen(QColor(96, 96, 96));
    // Shrunk by one pixel so the right and bottom border lines fall inside the pixmap.
    p.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    p.end();
    setIcon(QIcon(swatch));
    setIconSize(swatch.size());
}
