/*
 * Builds the schedule dialog, loads the stored schedule into it, and writes it back when OK is
 * pressed. Design lays out the controls and wires their handlers; FormCreate fills them from
 * AppConfig; the click handlers keep the enabled states consistent with the auto-change box, the
 * schedule type and the popup box. cmdOkClick either switches the schedule off and stops the
 * tray's change alarm, or stores every value, recalculates the next change and restarts the alarm.
 * Every path through it that stores settings closes the window.
 */
#include "windows/settings/ScheduleProg.h"

#include "core/Messages.h"
#include "core/change/ScheduleCalc.h"
#include "core/data/ConfigStore.h"
#include "core/data/tConfig.h"
#include "core/types/DateTime.h"
#include "windows/support/TrayServices.h"
#include "windows/support/WindowSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Days in the list and characters of the stored day string, Sunday first.
constexpr int kDays = 7;
} // namespace

TfrmScheduleConfig::TfrmScheduleConfig(QWidget* parent)
    : TDialogWindow(parent, &TfrmScheduleConfig::cmdCancelClick) {
    setObjectName(QStringLiteral("frmScheduleConfig"));
    Localizer = BuildWindow(
        this, [this] { Design(); }, [this] { FormCreate(); });
}

void TfrmScheduleConfig::Design() {
    setWindowTitle(QStringLiteral("Schedule configuration"));
    setWindowFlags(kDialogFlags);

    // The range is set before the value, so an initial value outside it is clamped by QSpinBox.
    auto spin = [](QWidget* parent, const char* name, int low, int high, int value) {
        auto* s = NewControl<QSpinBox>(parent, name);
        s->setRange(low, high);
        s->setValue(value);
        s->setMinimumWidth(64);
        return s;
    };

    auto* layout = new QVBoxLayout(this);
    // The window takes its layout's size and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);

    chkAutoChange = NewCheck(this, "chkAutoChange", QStringLiteral("Automatically change wallpaper"));
    layout->addWidget(chkAutoChange);

    // The type, the time and the days.
    pnlConfig = NewControl<QFrame>(this, "pnlConfig");
    pnlConfig->setFrameShape(QFrame::StyledPanel);
    auto* config = new QGridLayout(pnlConfig);
    config->setContentsMargins(10, 10, 10, 10);
    config->setHorizontalSpacing(8);
    config->setVerticalSpacing(8);
    lblChange = NewLabel(pnlConfig, "lblChange", "Change");
    cboSchedType = NewList(
        pnlConfig, "cboSchedType",
        {QStringLiteral("At specific time interval"), QStringLiteral("Daily"), QStringLiteral("Weekly")});
    // The design starts on the interval type; FormCreate selects the stored type afterwards.
    cboSchedType->setCurrentIndex(0);
    lblChange->setBuddy(cboSchedType);
    config->addWidget(lblChange, 0, 0);
    config->addWidget(cboSchedType, 0, 1);

    lblEvery = NewLabel(pnlConfig, "lblEvery", "Change wallpaper every");
    config->addWidget(lblEvery, 1, 0, 1, 2);
    auto* time = new QHBoxLayout();
    time->setSpacing(6);
    // Hours run from 0 to 12 and minutes from 0 to 59, so the longest interval is 12:59.
    spHours = spin(pnlConfig, "spHours", 0, 12, 0);
    lblHours = NewLabel(pnlConfig, "lblHours", "hours");
    spMinutes = spin(pnlConfig, "spMinutes", 0, 59, 0);
    lblMinutes = NewLabel(pnlConfig, "lblMinutes", "minutes");
    time->addWidget(spHours);
    time->addWidget(lblHours);
    time->addSpacing(12);
    time->addWidget(spMinutes);
    time->addWidget(lblMinutes);
    time->addStretch();
    config->addLayout(time, 2, 0, 1, 2);

    lblSelectDays = NewLabel(pnlConfig, "lblSelectDays", "Select days");
    config->addWidget(lblSelectDays, 3, 0, 1, 2);
    lstDaysOfWeek = NewControl<QListWidget>(pnlConfig, "lstDaysOfWeek");
    // The order here fixes the item indexes that FormCreate and DaysText pair with the stored day
    // characters.
    for (const char* day : {"Sunday", "Monday", "Tuesday", "Wednesday", "Thrusday", "Friday", "Saturday"}) {
        auto* item = new QListWidgetItem(QString::fromLatin1(day), lstDaysOfWeek);
        // User-checkable items, so each day is ticked by its check box rather than by selection.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
    }
    // Every day in sight, without a scroll bar.
    const int rows = lstDaysOfWeek->sizeHintForRow(0) * kDays;
    // Example: rows 18 pixels high and a 1-pixel frame give 126 + 2 + 2 = 130 pixels.
    lstDaysOfWeek->setFixedHeight(rows + 2 * lstDaysOfWeek->frameWidth() + 2);
    // The days stay disabled until the weekly type is chosen (cboSchedTypeChange).
    lstDaysOfWeek->setEnabled(false);
    lblSelectDays->setBuddy(lstDaysOfWeek);
    config->addWidget(lstDaysOfWeek, 4, 0, 1, 2);
    config->setColumnStretch(1, 1);
    layout->addWidget(pnlConfig);

    auto* order = new QHBoxLayout();
    // Ordered is checked by default; both radios stay disabled in the design.
    optFreqOrdered = NewRadio(this, "optFreqOrdered", QStringLiteral("Ordered"), true);
    optFreqOrdered->setEnabled(false);
    optFreqRandom = NewRadio(this, "optFreqRandom", QStringLiteral("Random"));
    optFreqRandom->setEnabled(false);
    order->addWidget(optFreqOrdered);
    order->addSpacing(16);
    order->addWidget(optFreqRandom);
    order->addStretch();
    layout->addLayout(order);

    chkShowPopupPreview =
        NewCheck(this, "chkShowPopupPreview",
                 QStringLiteral("Show a popup window with a preview of the next wallpaper"));
    chkShowPopupPreview->setEnabled(false);
    layout->addWidget(chkShowPopupPreview);
    auto* popup = new QHBoxLayout();
    popup->setContentsMargins(22, 0, 0, 0);
    popup->setSpacing(6);
    // The popup lead time runs from 10 to 59 seconds and starts at 30.
    txtPopupSeconds = spin(this, "txtPopupSeconds", 10, 59, 30);
    txtPopupSeconds->setEnabled(false);
    lblSeconds = NewLabel(this, "lblSeconds", "seconds before change");
    popup->addWidget(txtPopupSeconds);
    popup->addWidget(lblSeconds);
    popup->addStretch();
    layout->addLayout(popup);

    layout->addSpacing(4);
    layout->addLayout(NewOkCancelRow(this, cmdOk, cmdCancel));

    OnStateClick(chkAutoChange, this, &TfrmScheduleConfig::chkAutoChangeClick);
    OnUserChange(cboSchedType, this, &TfrmScheduleConfig::cboSchedTypeChange);
    OnStateClick(chkShowPopupPreview, this, &TfrmScheduleConfig::chkShowPopupPreviewClick);
    OnClick(cmdOk, this, &TfrmScheduleConfig::cmdOkClick);
    OnClick(cmdCancel, this, &TfrmScheduleConfig::cmdCancelClick);
}

void TfrmScheduleConfig::FormCreate() {
    cboSchedType->setCurrentIndex(0);
    // A disabled panel also disables every control inside it, whatever their own enabled flags
    // are.
    pnlConfig->setEnabled(AppConfig.SchedActive);
    // Switched off, the window shows its design values, not the stored ones.
    if (!AppConfig.SchedActive) return;
    chkAutoChange->setChecked(true);
    // A stored type that is not in the list selects none.
    cboSchedType->setCurrentIndex(AppConfig.SchedType);
    // Called directly so the days list follows the loaded type.
    cboSchedTypeChange();
    spHours->setValue(AppConfig.SchedHours);
    spMinutes->setValue(AppConfig.SchedMinutes);
    // A stored string shorter than seven characters leaves the remaining days unticked; any
    // character other than '1' counts as unticked.
    for (int day = 0; day < kDays && day < AppConfig.SchedDays.size(); ++day)
        if (AppConfig.SchedDays.at(day) == QLatin1Char('1'))
            lstDaysOfWeek->item(day)->setCheckState(Qt::Checked);
    (AppConfig.WallpaperOrdered ? optFreqOrdered : optFreqRandom)->setChecked(true);
    chkShowPopupPreview->setChecked(AppConfig.AppShowPopup);
    txtPopupSeconds->setValue(AppConfig.AppShowPopupTime);
    // The seconds field is usable only when the stored popup flag is on.
    txtPopupSeconds->setEnabled(AppConfig.AppShowPopup);
}

void TfrmScheduleConfig::chkAutoChangeClick() {
    const bool on = chkAutoChange->isChecked();
    // The days list and the popup seconds are not in this list; the days list follows pnlConfig,
    // its parent.
    for (QWidget* w : std::initializer_list<QWidget*>{pnlConfig, spHours, spMinutes, cboSchedType,
                                                      optFreqOrdered, optFreqRandom, chkShowPopupPreview})
        w->setEnabled(on);
    // Re-applies the weekly rule to the days list after the panel's state changes.
    cboSchedTypeChange();
}

void TfrmScheduleConfig::cboSchedTypeChange() {
    // Only the type whose index equals kSchedWeekly uses the chosen days.
    lstDaysOfWeek->setEnabled(cboSchedType->currentIndex() == kSchedWeekly);
}

void TfrmScheduleConfig::chkShowPopupPreviewClick() {
    txtPopupSeconds->setEnabled(chkShowPopupPreview->isChecked());
}

QString TfrmScheduleConfig::DaysText() const {
    QString days;
    // Example: Monday and Friday ticked give "0100010".
    for (int day = 0; day < kDays; ++day)
        days += lstDaysOfWeek->item(day)->checkState() == Qt::Checked ? QLatin1Char('1') : QLatin1Char('0');
    return days;
}

void TfrmScheduleConfig::cmdOkClick() {
    // Read before any write, so the test at the end sees the state from before this OK.
    const bool wasActive = AppConfig.SchedActive;
    if (!chkAutoChange->isChecked()) {
        // Only the active flag is written; the stored type, time and days are kept for the next
        // time the schedule is switched on.
        SetConfigValue(Setting::SchedActive, false);
        AppConfig.SchedActive = false;
        // Switched off at once, not only at the next start.
        if (TrayServices()) TrayServices()->ChangeAlarm()->stop();
        close();
        return;
    }
    // A change at every tick is no schedule (0:00 is refused for the daily and weekly types too).
    if (spHours->value() == 0 && spMinutes->value() == 0) {
        // The window stays open so the time can be corrected.
        ShowErrorBox(strMsgErrorSchedule);
        return;
    }
    // All the schedule values are stored in one StoreSettingsTogether call.
    StoreSettingsTogether([this] {
        SetConfigValue(Setting::SchedActive, true);
        SetConfigValue(Setting::SchedType, cboSchedType->currentIndex());
        SetConfigValue(Setting::SchedHours, spHours->value());
        SetConfigValue(Setting::SchedMinutes, spMinutes->value());
        // For the daily and interval types the stored day string is left as it was.
        if (cboSchedType->currentIndex() == kSchedWeekly) SetConfigValue(Setting::SchedDays, DaysText());
        SetConfigValue(Setting::WallpaperOrdered, optFreqOrdered->isChecked());
        if (chkShowPopupPreview->isChecked()) {
            SetConfigValue(Setting::AppShowPopup, true);
            // Without the popup only its flag is written, so the stored lead time is kept.
            SetConfigValue(Setting::AppShowPopupTime, txtPopupSeconds->value());
        } else {
            SetConfigValue(Setting::AppShowPopup, false);
        }
    });
    // Runs after all the writes and before the next change is calculated.
    LoadConfiguration();
    // The new schedule takes effect at once: switched on here, it counts from now.
    if (!wasActive) AppConfig.LastChange = Now();
    CalcNextChange();
    // The alarm is started only when tray services exist.
    if (TrayServices()) TrayServices()->ChangeAlarm()->start();
    close();
}

void TfrmScheduleConfig::cmdCancelClick() {
    // Closes without writing anything.
    close();
}
