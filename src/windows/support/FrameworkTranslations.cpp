/*
 * Keeps at most one translator for the framework's own texts installed, replacing any earlier one
 * with a translator for the given locale.
 */
#include "windows/support/FrameworkTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace {
QPointer<QTranslator> installed;
} // namespace

bool InstallFrameworkTranslations(const QLocale& locale) {
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) return false;
    // The earlier translator is removed and deleted before loading, so a failed load leaves none
    // installed.
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed.data();
    }
    // Owned by the application; the QPointer clears itself if the translator is deleted elsewhere.
    auto* translator = new QTranslator(application);
    // qtbase_es.qm for a Spanish locale (qtbase_es_ES.qm first, where one exists).
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}
