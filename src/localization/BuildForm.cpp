/*
 * Builds a window in a fixed order. The design runs first, so that the localizer created next
 * finds every control and its English texts. The language source is bound after that, and the
 * creation handler runs last so that its texts replace the translated ones.
 */
#include "localization/BuildForm.h"

#include <QWidget>

TQFormLocalizer* CreateWindowLocalizer(QWidget* window) {
    auto* localizer = new TQFormLocalizer(window);
    localizer->setObjectName(QStringLiteral("Localizer"));
    localizer->SetPropNames({QStringLiteral("Caption"), QStringLiteral("Hint"), QStringLiteral("Items"),
                             QStringLiteral("Columns")});
    localizer->SetExcluded({QStringLiteral("Localizer"), QStringLiteral("objOpenDlg")});
    return localizer;
}

TQFormLocalizer* BuildForm(QWidget* window, TQCustomLanguageSource* source,
                           const std::function<void()>& design,
                           const std::function<void()>& creationHandler) {
    if (design) design();
    TQFormLocalizer* localizer = CreateWindowLocalizer(window);
    localizer->SetSource(source);
    // Loaded runs only when this window owns the source, and only after SetSource, so the source
    // finishes loading once the design exists.
    if (source && source->parent() == window) source->Loaded();
    if (creationHandler) creationHandler();
    return localizer;
}
