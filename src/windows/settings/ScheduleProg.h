#pragma once
// The schedule of the automatic wallpaper change: on or off, every so many hours and minutes, daily
// or weekly on chosen days, ordered or random, and the popup preview shown before a change. Opened
// from the tray (one instance) and from the list window (modal).

#include "windows/support/WindowSupport.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TQFormLocalizer;

class TfrmScheduleConfig : public TDialogWindow {
    Q_OBJECT
public:
    explicit TfrmScheduleConfig(QWidget* parent = nullptr);

    QCheckBox* chkAutoChange = nullptr;
    QFrame* pnlConfig = nullptr;
    QLabel* lblChange = nullptr;
    QComboBox* cboSchedType = nullptr;
    QLabel* lblEvery = nullptr;
    QSpinBox* spHours = nullptr;
    QLabel* lblHours = nullptr;
    QSpinBox* spMinutes = nullptr;
    QLabel* lblMinutes = nullptr;
    QLabel* lblSelectDays = nullptr;
    QListWidget* lstDaysOfWeek = nullptr;
    QRadioButton* optFreqOrdered = nullptr;
    QRadioButton* optFreqRandom = nullptr;
    QCheckBox* chkShowPopupPreview = nullptr;
    QSpinBox* txtPopupSeconds = nullptr;
    QLabel* lblSeconds = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    TQFormLocalizer* Localizer = nullptr;

public slots:
    void FormCreate();
    void chkAutoChangeClick();
    void cboSchedTypeChange();
    void chkShowPopupPreviewClick();
    void cmdOkClick();
    void cmdCancelClick();

private:
    void Design();
    // The days ticked in the list: seven "1"/"0", Sunday first.
    QString DaysText() const;
};
