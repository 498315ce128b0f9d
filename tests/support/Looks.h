#pragma once
// The looks a user can give the program: the default look and each skin the program ships, and the
// contrast between two colours as the web's accessibility rules measure it.

#include "windows/support/SkinManager.h"

#include <QColor>
#include <QString>
#include <QStringList>

// "" (the default look), then the name of each skin of the built program folder.
QStringList ShippedLooks();

// The look in effect while the object lives; "" leaves the default look.
class LookInEffect {
public:
    explicit LookInEffect(const QString& skin);
    // False when the skin could not be applied; Error() says why.
    bool Applied() const { return m_applied; }
    QString Error() const { return m_manager.LastError(); }

private:
    TsSkinManager m_manager;
    bool m_applied = true;
};

// Relative luminance and contrast ratio (1 to 21).
double Luminance(QColor colour);
double Contrast(QColor a, QColor b);
