/*
 * Lists the skins shipped with the build, and applies one through TsSkinManager for as long as a
 * LookInEffect lives. Also computes relative luminance from linearised sRGB channels, and the
 * contrast ratio of two colours.
 */
#include "Looks.h"

#include <QDir>
#include <algorithm>
#include <cmath>

QStringList ShippedLooks() {
    // The empty first entry stands for the default look; each skin name has its ".asz" suffix
    // removed.
    QStringList looks{QString()};
    const QDir folder(QStringLiteral(KELBO_SHIPPED_DIR "/skins"));
    for (const QString& name : folder.entryList({QStringLiteral("*.asz")}, QDir::Files, QDir::Name))
        looks << name.chopped(4);
    return looks;
}

LookInEffect::LookInEffect(const QString& skin) {
    if (skin.isEmpty()) return;
    m_manager.SetSkinDirectory(QStringLiteral(KELBO_SHIPPED_DIR "/skins"));
    m_manager.SetSkinName(skin);
    m_manager.SetActive(true);
    // For "" the constructor returns early, so m_applied keeps its default of true.
    m_applied = m_manager.Active();
}

double Luminance(QColor colour) {
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

double Contrast(QColor a, QColor b) {
    const double la = Luminance(a), lb = Luminance(b);
    // Black against white gives (1 + 0.05) / (0 + 0.05) = 21; equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
