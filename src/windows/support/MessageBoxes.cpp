/*
 * Implements IMessageBoxes with a modal QMessageBox. Show maps MsgIcon and the button flags onto
 * the Qt box, runs it, and maps the clicked button back to a MsgButton. InstallWidgetMessageBoxes
 * registers one lasting instance as the program's default.
 */
#include "windows/support/MessageBoxes.h"

#include <QMessageBox>

MsgButton WidgetMessageBoxes::Show(const QString& caption, const QString& text, MsgIcon icon,
                                   uint32_t buttons) {
    QMessageBox box;
    box.setWindowTitle(caption);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    switch (icon) {
    case MsgIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MsgIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MsgIcon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case MsgIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case MsgIcon::None:
        break;
    }
    QMessageBox::StandardButtons standard;
    if (buttons & mbOK) standard |= QMessageBox::Ok;
    if (buttons & mbYes) standard |= QMessageBox::Yes;
    if (buttons & mbNo) standard |= QMessageBox::No;
    if (buttons & mbCancel) standard |= QMessageBox::Cancel;
    // When no flag is set, the box offers OK alone, so it can still be answered.
    box.setStandardButtons(standard ? standard : QMessageBox::Ok);
    // The program's questions are the system's Yes/No box: Yes first and the default, so that Enter
    // answers Yes, whatever order the desktop's own boxes or a skin would give the buttons.
    box.setStyleSheet(QStringLiteral("QDialogButtonBox { button-layout: 0; }"));
    if (standard & QMessageBox::Yes) box.setDefaultButton(QMessageBox::Yes);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return mbYes;
    case QMessageBox::No:
        return mbNo;
    case QMessageBox::Cancel:
        return mbCancel;
    default:
        // Ok, and any other result, is reported as mbOK.
        return mbOK;
    }
}

void InstallWidgetMessageBoxes() {
    // The static instance lives until the program ends, so the registered pointer stays valid.
    // Repeated calls register the same object.
    static WidgetMessageBoxes boxes;
    SetDefaultMessageBoxes(&boxes);
}
