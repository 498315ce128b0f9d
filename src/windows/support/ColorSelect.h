#pragma once
// A colour picker button: it shows a swatch of its colour and opens the colour chooser when clicked.
// The colour is kept as the settings store it (TColor): a stored system colour stays that same
// number until the user picks another one; it is turned into RGB only for drawing.

#include "core/types/TColor.h"

#include <QPushButton>

class TsColorSelect : public QPushButton {
    Q_OBJECT
public:
    explicit TsColorSelect(QWidget* parent = nullptr);

    TColor ColorValue() const { return m_color; }
    // Sets the colour without a change notice, as a window's creation handler does.
    void SetColorValue(TColor color);

signals:
    // The user picked a colour.
    void ColorChanged();

private:
    void Pick();
    void UpdateSwatch();
    TColor m_color = clBlack;
};
