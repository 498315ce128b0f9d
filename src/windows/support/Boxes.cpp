/*
 * Each box hands its caption, icon and buttons to MessageBoxes().Show; the first four use
 * AppConfig.AppTitle as caption, the last two fixed captions.
 */
#include "windows/support/Boxes.h"

#include "core/Seams.h"
#include "core/data/tConfig.h"

void ShowErrorBox(const QString& text) {
    MessageBoxes().Show(AppConfig.AppTitle, text, MsgIcon::Error, mbOK);
}

void ShowWarningBox(const QString& text) {
    MessageBoxes().Show(AppConfig.AppTitle, text, MsgIcon::Warning, mbOK);
}

void ShowInformationBox(const QString& text) {
    MessageBoxes().Show(AppConfig.AppTitle, text, MsgIcon::Information, mbOK);
}

bool AskYesNo(const QString& text) {
    // Any result other than mbYes counts as No.
    return MessageBoxes().Show(AppConfig.AppTitle, text, MsgIcon::Question, mbYes | mbNo) == mbYes;
}

void ShowStandardError(const QString& text) {
    // The caption is fixed here, not taken from AppConfig.
    MessageBoxes().Show(QStringLiteral("Error"), text, MsgIcon::Error, mbOK);
}

void ShowStandardInformation(const QString& text) {
    MessageBoxes().Show(QStringLiteral("Information"), text, MsgIcon::Information, mbOK);
}
