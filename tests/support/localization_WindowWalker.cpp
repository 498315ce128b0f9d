/*
 * Builds one window and checks its objectName and its direct child localizer. It then compares the
 * localizer's components with the expected names and with every key of the window's section in
 * each language file. Problems are collected one line each rather than stopping at the first. The
 * unique_ptr deletes the window on every return.
 */
#include "localization_WindowWalker.h"

#include "localization/LocalProperties.h"
#include "localization/QFormLocal.h"

#include <QWidget>
#include <memory>

QStringList CheckLocalizedWindow(const LocalizedWindowCheck& check, const QStringList& languageFiles) {
    QStringList problems;
    std::unique_ptr<QWidget> window(check.Create());
    if (!window) return {check.Section + QStringLiteral(": the window was not built")};
    if (window->objectName() != check.Section)
        problems += check.Section + QStringLiteral(": the window is named \"%1\"").arg(window->objectName());

    // Only a direct child counts, so a localizer nested deeper is reported as missing.
    auto* localizer =
        window->findChild<TQFormLocalizer*>(QStringLiteral("Localizer"), Qt::FindDirectChildrenOnly);
    if (!localizer) return problems << check.Section + QStringLiteral(": no localizer named Localizer");

    const QList<QObject*> components = localizer->Components();
    for (const QString& name : check.ExpectedNames) {
        int found = 0;
        // Counting instead of stopping lets one pass report both missing and doubled names;
        // "cmdOk" and "CMDOK" count as two holders of one name.
        for (QObject* c : components)
            if (c->objectName().compare(name, Qt::CaseInsensitive) == 0) ++found;
        if (found == 0) problems += check.Section + QStringLiteral(": no object named %1").arg(name);
        if (found > 1)
            problems += check.Section + QStringLiteral(": %1 objects named %2").arg(found).arg(name);
    }

    for (const QString& fileName : languageFiles) {
        const TQLanguageFile file(fileName);
        for (const QString& key : file.ReadSection(check.Section)) {
            const QString where = QStringLiteral("%1 [%2] %3").arg(fileName, check.Section, key);
            // The key is copied into path before the lookup, and the first dot-separated part of
            // path afterwards is the property name, e.g. "Caption.Sub" gives "Caption".
            QString path = key;
            QObject* object = localizer->FindKeyObject(path);
            if (!object) {
                problems += where + QStringLiteral(": reaches no object");
                continue;
            }
            const QString head = path.section(QLatin1Char('.'), 0, 0);
            const auto property = FindLocalProperty(object, window.get(), head);
            if (!property) {
                problems += where + QStringLiteral(": the object has no such property");
                continue;
            }
            // Only string properties are checked for an empty design value; other kinds pass once
            // they are found.
            if (property->Kind == TQPropKind::String && property->Get().isEmpty())
                problems += where + QStringLiteral(": the design text is empty");
        }
    }
    return problems;
}
