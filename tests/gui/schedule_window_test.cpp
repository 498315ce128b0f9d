// The schedule window on a real database: what it shows for stored values, what OK stores, the
// refusal of 0 hours 0 minutes, which controls each box enables, and OK switching the scheduler at
// once.
#include "WindowTesting.h"
#include "core/Messages.h"
#include "core/data/ConfigStore.h"
#include "core/data/tConfig.h"
#include "core/types/DateTime.h"
#include "localization/LanguageSetup.h"
#include "localization/QLocalSource.h"
#include "tray/Schedule.h"
#include "windows/settings/ScheduleProg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <functional>

namespace {

const QList<Setting> kKeys{Setting::SchedActive,  Setting::SchedType,       Setting::SchedHours,
                           Setting::SchedMinutes, Setting::SchedDays,       Setting::WallpaperOrdered,
                           Setting::AppShowPopup, Setting::AppShowPopupTime};

class ScheduleWindow : public WindowTest {
protected:
    // Stores the schedule keys in kKeys order ("" leaves a key as shipped).
    void StoreSchedule(const QStringList& values) {
        for (int i = 0; i < kKeys.size(); ++i)
            if (!values.value(i).isEmpty()) Store(kKeys[i], values[i]);
    }
    QStringList StoredSchedule() const {
        QStringList values;
        for (const Setting key : kKeys) values << Stored(key);
        return values;
    }
    // What the window shows: on, type, hours, minutes, days ticked, order, popup, seconds.
    static QStringList Shown(TfrmScheduleConfig* w) {
        QString days;
        for (int i = 0; i < w->lstDaysOfWeek->count(); ++i)
            days += w->lstDaysOfWeek->item(i)->checkState() == Qt::Checked ? '1' : '0';
        return {w->chkAutoChange->isChecked() ? "T" : "F",
                QString::number(w->cboSchedType->currentIndex()),
                QString::number(w->spHours->value()),
                QString::number(w->spMinutes->value()),
                days,
                w->optFreqOrdered->isChecked() ? "T" : (w->optFreqRandom->isChecked() ? "F" : "?"),
                w->chkShowPopupPreview->isChecked() ? "T" : "F",
                QString::number(w->txtPopupSeconds->value())};
    }
    // Which controls can be used: panel, type, hours, minutes, days, radios, popup box, seconds.
    static QString Usable(TfrmScheduleConfig* w) {
        QString usable;
        for (QWidget* c : std::initializer_list<QWidget*>{w->pnlConfig, w->cboSchedType, w->spHours,
                                                          w->spMinutes, w->lstDaysOfWeek, w->optFreqOrdered,
                                                          w->chkShowPopupPreview, w->txtPopupSeconds})
            usable += c->isEnabled() ? '1' : '0';
        return usable;
    }
};

TEST_F(ScheduleWindow, StoredValuesShownAndStoredAgainByOk) {
    const struct {
        const char* what;
        QStringList stored; // kKeys order
        QStringList shown;  // Shown() order
        QStringList afterOk;
    } cases[] = {
        {"weekly, random, popup",
         {"T", "2", "7", "30", "0111110", "F", "T", "20"},
         {"T", "2", "7", "30", "0111110", "F", "T", "20"},
         {"T", "2", "7", "30", "0111110", "F", "T", "20"}},
        {"weekly with no day: accepted as seven zeros",
         {"T", "2", "9", "0", "0000000", "T", "F", "45"},
         {"T", "2", "9", "0", "0000000", "T", "F", "45"},
         {"T", "2", "9", "0", "0000000", "T", "F", "45"}},
        {"daily",
         {"T", "1", "8", "15", "1000001", "T", "F", "30"},
         {"T", "1", "8", "15", "1000001", "T", "F", "30"},
         {"T", "1", "8", "15", "1000001", "T", "F", "30"}},
        // Out of range: a type of 7 selects none and OK stores -1; hours 99 show as 12; a day string
        // of three ticks its three days; a popup time of 200 reads as -56 and shows as 10.
        {"out of range",
         {"T", "7", "99", "5", "101", "T", "T", "200"},
         {"T", "-1", "12", "5", "1010000", "T", "T", "10"},
         {"T", "-1", "12", "5", "101", "T", "T", "10"}},
        // Switched off the window shows its design values whatever is stored.
        {"off",
         {"F", "2", "5", "10", "1010101", "F", "T", "45"},
         {"F", "0", "0", "0", "0000000", "T", "F", "30"},
         {"F", "2", "5", "10", "1010101", "F", "T", "45"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StoreSchedule(c.stored);
        auto* w = new TfrmScheduleConfig();
        const QPointer<QWidget> alive(w);
        w->show();
        EXPECT_EQ(Shown(w), c.shown);
        Click(w->cmdOk);
        FreeClosedWindows();
        EXPECT_TRUE(alive.isNull()) << "OK closes the window";
        EXPECT_EQ(StoredSchedule(), c.afterOk);
        EXPECT_TRUE(boxes.Boxes.isEmpty());
    }
}

// Each control moved away from its stored value by the user: OK stores that control's key, and only it.
TEST_F(ScheduleWindow, OkStoresEachControlsChange) {
    StoreSchedule({"T", "2", "3", "10", "0111110", "T", "T", "30"});
    using W = TfrmScheduleConfig;
    ExpectOkStoresEachChange<W>({
        {Setting::SchedActive, "F", [](W* w) { Click(w->chkAutoChange); }},
        {Setting::SchedType, "1", [](W* w) { Pick(w->cboSchedType, 1); }},
        {Setting::SchedHours, "5", [](W* w) { w->spHours->setValue(5); }},
        {Setting::SchedMinutes, "45", [](W* w) { w->spMinutes->setValue(45); }},
        {Setting::SchedDays, "1111110", [](W* w) { w->lstDaysOfWeek->item(0)->setCheckState(Qt::Checked); }},
        {Setting::WallpaperOrdered, "F", [](W* w) { Click(w->optFreqRandom); }},
        {Setting::AppShowPopup, "F", [](W* w) { Click(w->chkShowPopupPreview); }},
        {Setting::AppShowPopupTime, "45", [](W* w) { w->txtPopupSeconds->setValue(45); }},
    });
    EXPECT_TRUE(boxes.Boxes.isEmpty());
}

// OK after the switches are turned: what is stored (in kKeys order) and what the settings record
// holds afterwards.
TEST_F(ScheduleWindow, OkAfterTheSwitchesStoresWhatTheyLeave) {
    using W = TfrmScheduleConfig;
    const struct {
        const char* what;
        QStringList stored;
        std::function<void(W*)> turn;
        QStringList after;
        std::function<void()> record;
    } cases[] = {
        // The stored order and popup settings are replaced by the design's Ordered and no popup; the
        // popup's seconds and the days of a non-weekly type stay as stored.
        {"switched on from off",
         {"F", "2", "5", "10", "1010101", "F", "T", "45"},
         [](W* w) {
             Click(w->chkAutoChange);
             w->spMinutes->setValue(40);
         },
         {"T", "0", "0", "40", "1010101", "T", "F", "45"},
         [] {
             EXPECT_TRUE(AppConfig.SchedActive);
             EXPECT_EQ(AppConfig.SchedMinutes, 40);
         }},
        // Switching off writes only the switch and reloads nothing: a value written behind the
        // record's back stays out of it.
        {"switched off",
         {"T", "1", "8", "15", "1000001", "F", "T", "25"},
         [](W* w) {
             w->spHours->setValue(3);
             Click(w->chkShowPopupPreview);
             SetConfigValue(SettingName(Setting::SchedHours), "11");
             Click(w->chkAutoChange);
         },
         {"F", "1", "11", "15", "1000001", "F", "T", "25"},
         [] {
             EXPECT_FALSE(AppConfig.SchedActive);
             EXPECT_EQ(AppConfig.SchedHours, 8);
         }},
        // The popup switched off keeps its seconds.
        {"popup switched off",
         {"T", "0", "1", "0", "1111111", "T", "T", "25"},
         [](W* w) {
             w->txtPopupSeconds->setValue(50);
             Click(w->chkShowPopupPreview);
         },
         {"T", "0", "1", "0", "1111111", "T", "F", "25"},
         [] {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StoreSchedule(c.stored);
        auto* w = new W();
        w->show();
        c.turn(w);
        Click(w->cmdOk);
        FreeClosedWindows();
        EXPECT_EQ(StoredSchedule(), c.after);
        c.record();
    }
}

TEST_F(ScheduleWindow, ZeroHoursZeroMinutesRefusedForEveryType) {
    for (const char* type : {"0", "1", "2"}) {
        SCOPED_TRACE(type);
        StoreSchedule({"T", type, "2", "0", "0100000", "T", "F", "30"});
        const QStringList before = StoredSchedule();
        auto* w = new TfrmScheduleConfig();
        w->show();
        w->spHours->setValue(0);
        w->optFreqRandom->setChecked(true);
        boxes.Boxes.clear();
        Click(w->cmdOk);
        FreeClosedWindows();
        ASSERT_EQ(boxes.Boxes.size(), 1);
        EXPECT_EQ(boxes.Boxes[0].Caption, "Kelbo Wallpaper Vozirid");
        EXPECT_EQ(boxes.Boxes[0].Text, "There are invalid parameters in the configuration.");
        EXPECT_EQ(boxes.Boxes[0].Icon, MsgIcon::Error);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(StoredSchedule(), before);
        // Mended, the same window stores.
        w->spMinutes->setValue(1);
        Click(w->cmdOk);
        FreeClosedWindows();
        EXPECT_EQ(Stored(Setting::SchedMinutes), "1");
        EXPECT_EQ(Stored(Setting::WallpaperOrdered), "F");
    }
}

TEST_F(ScheduleWindow, EnablingChains) {
    Store(Setting::SchedActive, "F");
    auto* w = new TfrmScheduleConfig();
    w->show();
    EXPECT_EQ(Usable(w), "00000000");
    Click(w->chkAutoChange);
    EXPECT_EQ(Usable(w), "11110110"); // the days only for the weekly type; the seconds keep their state
    // Only the user's pick of a type runs its handler.
    w->cboSchedType->setCurrentIndex(2);
    EXPECT_FALSE(w->lstDaysOfWeek->isEnabled());
    w->cboSchedType->setCurrentIndex(1);
    QTest::keyClick(w->cboSchedType, Qt::Key_Down);
    ASSERT_EQ(w->cboSchedType->currentIndex(), 2);
    EXPECT_TRUE(w->lstDaysOfWeek->isEnabled());
    Click(w->chkShowPopupPreview);
    EXPECT_EQ(Usable(w), "11111111");
    // Off again: everything but the seconds goes; the days go with their panel.
    Click(w->chkAutoChange);
    EXPECT_EQ(Usable(w), "00000001");
    w->chkAutoChange->setChecked(true); // a change by code runs the handler too
    EXPECT_EQ(Usable(w), "11111111");
    Click(w->chkShowPopupPreview);
    EXPECT_EQ(Usable(w), "11111110");
    w->close();

    // Opened with the schedule on: the seconds follow the stored popup setting.
    StoreSchedule({"T", "2", "1", "0", "", "T", "F", ""});
    auto* on = new TfrmScheduleConfig();
    EXPECT_EQ(Usable(on), "11111110");
    on->close();
}

TEST_F(ScheduleWindow, CancelEscAndCloseStoreNothing) {
    StoreSchedule({"T", "0", "2", "0", "1111111", "T", "F", "30"});
    const QStringList before = StoredSchedule();
    for (const char* closing : kClosingsWithoutOk) {
        auto* w = new TfrmScheduleConfig();
        const QPointer<QWidget> alive(w);
        w->show();
        w->spHours->setValue(5);
        Click(w->chkAutoChange);
        CloseWithoutOk(w, closing);
        FreeClosedWindows();
        EXPECT_TRUE(alive.isNull()) << closing;
        EXPECT_EQ(StoredSchedule(), before) << closing;
        EXPECT_TRUE(AppConfig.SchedActive) << closing;
    }
}

// Translated, the lists keep their places: the stored type and days show and are stored as they were.
TEST_F(ScheduleWindow, TranslatedWindowKeepsTypesAndDays) {
    TQLanguageSource spanish;
    AddDefaultLanguage(spanish);
    spanish.AddLanguage(QStringLiteral("Español"),
                        QStringLiteral(KELBO_SOURCE_DIR "/data/languages/spanish.lng"));
    spanish.SetActiveLanguage(1);
    SetWindowLanguageSource(&spanish);
    StoreSchedule({"T", "2", "6", "5", "0010011", "T", "F", "30"});
    auto* w = new TfrmScheduleConfig();
    w->show();
    EXPECT_EQ(w->windowTitle(), "Configuración de la programación");
    EXPECT_EQ(w->cboSchedType->currentText(), "Semanalmente");
    EXPECT_EQ(w->lstDaysOfWeek->item(3)->text(), "Miércoles");
    EXPECT_EQ(Shown(w), QStringList({"T", "2", "6", "5", "0010011", "T", "F", "30"}));
    EXPECT_TRUE(w->lstDaysOfWeek->isEnabled());
    w->lstDaysOfWeek->item(1)->setCheckState(Qt::Checked);
    Click(w->cmdOk);
    FreeClosedWindows();
    SetWindowLanguageSource(nullptr);
    EXPECT_EQ(Stored(Setting::SchedDays), "0110011");
    EXPECT_EQ(Stored(Setting::SchedType), "2");
}

// OK switches the running scheduler at once: the alarm follows the switch, and the next change is
// computed from the new settings (switched on, the interval counts from now).
TEST_F(ScheduleWindow, OkSwitchesTheSchedulerAtOnce) {
    FixedClock clock(QDateTime(QDate(2024, 3, 4), QTime(10, 0)));
    Store(Setting::SchedActive, "F");
    TestMainForm form;
    ASSERT_FALSE(form->objAlarm->isActive());
    AppConfig.LastChange = DateTimeToTDateTime(QDateTime(QDate(2024, 3, 4), QTime(6, 0)));

    auto* w = new TfrmScheduleConfig();
    w->show();
    Click(w->chkAutoChange);
    w->spHours->setValue(2);
    w->spMinutes->setValue(30);
    Click(w->cmdOk);
    FreeClosedWindows();
    EXPECT_TRUE(form->objAlarm->isActive());
    EXPECT_EQ(TDateTimeToDateTime(AppConfig.NextChange), QDateTime(QDate(2024, 3, 4), QTime(12, 30)));

    // Already on: the interval counts from the last change.
    clock.At = clock.At.addSecs(600);
    auto* again = new TfrmScheduleConfig();
    again->show();
    again->spHours->setValue(1);
    Click(again->cmdOk);
    FreeClosedWindows();
    EXPECT_TRUE(form->objAlarm->isActive());
    EXPECT_EQ(TDateTimeToDateTime(AppConfig.NextChange), QDateTime(QDate(2024, 3, 4), QTime(11, 30)));

    auto* off = new TfrmScheduleConfig();
    off->show();
    Click(off->chkAutoChange);
    Click(off->cmdOk);
    FreeClosedWindows();
    EXPECT_FALSE(form->objAlarm->isActive());
}

} // namespace
