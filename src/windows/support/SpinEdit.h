#pragma once
// A number field with arrows that takes digits only. Emptied by the user, it stands for its lower
// bound, and shows that bound once it loses the focus (a plain spin box would bring back its last
// number instead).

#include <QSpinBox>

class TSpinEdit : public QSpinBox {
    Q_OBJECT
public:
    // Bounds 0 to the largest number: the field starts without an upper bound.
    explicit TSpinEdit(QWidget* parent = nullptr);

    // The number the field shows; its lower bound while it is empty.
    int Number() const;

protected:
    void fixup(QString& input) const override;
};
