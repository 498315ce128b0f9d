/*
 * Runs work and turns any exception it throws into an error box titled with the application title,
 * returning whether the work finished.
 */
#include "core/ErrorGuard.h"

#include "core/Exceptions.h"
#include "core/Seams.h"
#include "core/data/tConfig.h"

namespace {
void ShowError(const QString& text) {
    MessageBoxes().Show(AppConfig.AppTitle, text, MsgIcon::Error, mbOK);
}
} // namespace

bool Guarded(const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (const Exception& e) {
        ShowError(e.Message());
    } catch (const std::exception& e) {
        ShowError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        ShowError(QStringLiteral("Unknown error"));
    }
    return false;
}
