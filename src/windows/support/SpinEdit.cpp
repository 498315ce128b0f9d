/*
 * QSpinBox with range 0 to INT_MAX, where an emptied field counts as the minimum and is filled
 * with it by fixup.
 */
#include "windows/support/SpinEdit.h"

#include <climits>

TSpinEdit::TSpinEdit(QWidget* parent) : QSpinBox(parent) {
    setRange(0, INT_MAX);
}

int TSpinEdit::Number() const {
    if (cleanText().trimmed().isEmpty()) return minimum();
    return value();
}

void TSpinEdit::fixup(QString& input) const {
    if (input.trimmed().isEmpty())
        input = QString::number(minimum());
    else
        QSpinBox::fixup(input);
}
