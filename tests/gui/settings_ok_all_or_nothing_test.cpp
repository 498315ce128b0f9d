// Every window whose OK writes several settings stores them as one change: when the database refuses
// a write after the first key, no key is left new (neither stored nor in the table read into memory),
// the failure is reported and the window stays open; once writes are taken again, the same OK stores.
#include "WindowTesting.h"
#include "core/data/ConfigStore.h"
#include "core/data/uData.h"
#include "windows/calendar/ConfigCalendar.h"
#include "windows/list/Config.h"
#include "windows/settings/AdvancedOptions.h"
#include "windows/settings/MonitorFolders.h"
#include "windows/settings/Preferences.h"
#include "windows/settings/ScheduleProg.h"
#include "windows/support/ColorSelect.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace {

// Every key and value as the database holds them (not the table read into memory).
QMap<QString, QString> StoredInDatabase() {
    QMap<QString, QString> values;
    dataMod->qryQuery.SetSQL(QStringLiteral("select key, value from configuration"));
    dataMod->qryQuery.Open();
    for (; !dataMod->qryQuery.Eof(); dataMod->qryQuery.Next())
        values.insert(dataMod->qryQuery.FieldByName(QStringLiteral("key")).toString(),
                      dataMod->qryQuery.FieldByName(QStringLiteral("value")).toString());
    dataMod->qryQuery.Close();
    return values;
}

// Every key and value as the settings store reads them (the table read into memory).
QMap<QString, QString> StoredInMemory(const QMap<QString, QString>& keys) {
    QMap<QString, QString> values;
    for (auto it = keys.cbegin(); it != keys.cend(); ++it) values.insert(it.key(), GetConfigValue(it.key()));
    return values;
}

// The database takes one settings write, then refuses every other, as a full disk would.
void RefuseWritesAfterTheFirst() {
    dataMod->cnData.ExecuteDirect(QStringLiteral("CREATE TABLE written (n INTEGER)"));
    dataMod->cnData.ExecuteDirect(QStringLiteral("CREATE TRIGGER count_writes AFTER UPDATE ON configuration "
                                                 "BEGIN INSERT INTO written VALUES (1); END"));
    dataMod->cnData.ExecuteDirect(QStringLiteral(
        "CREATE TRIGGER refuse_writes BEFORE UPDATE ON configuration "
        "WHEN (SELECT count(*) FROM written) > 0 BEGIN SELECT RAISE(ABORT, 'disk gone'); END"));
}

void TakeWritesAgain() {
    dataMod->cnData.ExecuteDirect(QStringLiteral("DROP TRIGGER refuse_writes"));
    dataMod->cnData.ExecuteDirect(QStringLiteral("DROP TRIGGER count_writes"));
    dataMod->cnData.ExecuteDirect(QStringLiteral("DROP TABLE written"));
}

class SettingsOk : public WindowTest {};

TEST_F(SettingsOk, AWriteRefusedAfterTheFirstKeyLeavesEveryKeyAsItWas) {
    AddRow(folder.Path(), QStringLiteral("one.jpg"));
    Store(Setting::WallpaperLastId, QStringLiteral("0"));
    // Each window with a change of (at least) the first key its OK writes.
    const struct {
        const char* window;
        std::function<QWidget*()> open;
        std::function<void(QWidget*)> change;
    } windows[] = {
        {"preferences", [] { return new TfrmPreferences(); },
         [](QWidget* w) { Pick(static_cast<TfrmPreferences*>(w)->cboDblClick, 4); }},
        {"schedule", [] { return new TfrmScheduleConfig(); },
         [](QWidget* w) {
             auto* s = static_cast<TfrmScheduleConfig*>(w);
             Click(s->chkAutoChange);
             Pick(s->cboSchedType, 2);
             s->spHours->setValue(3);
         }},
        {"folder monitoring", [] { return new TfrmFoldersMonitor(); },
         [this](QWidget* w) {
             auto* m = static_cast<TfrmFoldersMonitor*>(w);
             Click(m->chkMonitor);
             m->txtFolder->setText(folder.Path());
         }},
        {"advanced options", [] { return new TfrmAdvancedOptions(); },
         [this](QWidget* w) {
             auto* a = static_cast<TfrmAdvancedOptions*>(w);
             prompts.ColorAnswers << QColor(0, 255, 0);
             Click(a->clWallBackColor);
             a->spnPrecentage->stepUp();
         }},
        {"list", [] { return new TfrmConfig(); },
         [](QWidget* w) {
             auto* l = static_cast<TfrmConfig*>(w);
             Pick(l->cboResample, 5);
             Click(l->optPosition1);
         }},
        {"calendar settings", [] { return new TfrmCalendarSettings(); },
         [](QWidget* w) {
             auto* c = static_cast<TfrmCalendarSettings*>(w);
             Click(c->chkShowCalendar);
             Pick(c->cboCalPosition, 1);
         }},
    };
    for (const auto& c : windows) {
        SCOPED_TRACE(c.window);
        const QMap<QString, QString> before = StoredInDatabase();
        QWidget* window = c.open();
        const QPointer<QWidget> alive(window);
        window->show();
        c.change(window);
        boxes.Boxes.clear();
        RefuseWritesAfterTheFirst();
        Click(Child<QAbstractButton>(window, "cmdOk"));
        TakeWritesAgain();
        EXPECT_EQ(StoredInDatabase(), before);
        EXPECT_EQ(StoredInMemory(before), before);
        ASSERT_EQ(boxes.Boxes.size(), 1);
        EXPECT_TRUE(boxes.Boxes[0].Text.contains(QStringLiteral("disk gone")))
            << boxes.Boxes[0].Text.toStdString();
        EXPECT_FALSE(dataMod->cnData.InTransaction());
        // The change was one the OK stores: now it does.
        ASSERT_FALSE(alive.isNull()) << "a failed OK keeps the window open";
        Click(Child<QAbstractButton>(window, "cmdOk"));
        FreeClosedWindows();
        EXPECT_TRUE(alive.isNull());
        EXPECT_NE(StoredInDatabase(), before);
        if (alive) alive->close();
        FreeClosedWindows();
    }
}

} // namespace
