#include "core/change/ScheduleCalc.h"

#include "core/Exceptions.h"
#include "core/change/ChangeCommands.h"
#include "core/data/SettingsKeys.h"

#include <QtGlobal>

namespace {
constexpr double kMsecPerDay = 86400000.0;

bool DayChosen(const QString& days, int position) {
    return position <= days.size() && days.at(position - 1) == QLatin1Char('1');
}

bool AnyDayChosen(const QString& days) {
    for (int position = 1; position <= 7; ++position)
        if (DayChosen(days, position)) return true;
    return false;
}

bool TimeOfDayInRange(const tConfig& config) {
    return config.SchedHours >= 0 && config.SchedHours <= 23 && config.SchedMinutes >= 0 &&
           config.SchedMinutes <= 59;
}

ChangeKind KindOf(TickAction action) {
    switch (action) {
    case TickAction::ApplyPending:
        return ChangeKind::PendingId;
    case TickAction::Random:
        return ChangeKind::Random;
    default:
        return ChangeKind::Next;
    }
}
} // namespace

void CalcNextChange(tConfig& config, TDateTime now) {
    switch (config.SchedType) {
    case kSchedInterval: {
        double msec = 0;
        if (config.SchedHours > 0) msec += config.SchedHours * 3600000.0;
        if (config.SchedMinutes > 0) msec += config.SchedMinutes * 60000.0;
        config.NextChange = config.LastChange + msec / kMsecPerDay;
        break;
    }
    case kSchedDaily: {
        const TDateTime time = EncodeTime(config.SchedHours, config.SchedMinutes, 0, 0);
        const TDateTime today = DateOf(now) + time;
        config.NextChange = now > today ? DateOf(now) + 1 + time : today;
        break;
    }
    case kSchedWeekly: {
        const TDateTime time = EncodeTime(config.SchedHours, config.SchedMinutes, 0, 0);
        // Two weeks from this week's Sunday: the next occurrence of every chosen weekday lies inside,
        // including today's weekday when its time has already passed.
        const TDateTime sunday = DateOf(now) - (DayOfWeek(now) - 1);
        for (int k = 0; k < 14; ++k) {
            if (!DayChosen(config.SchedDays, k % 7 + 1)) continue;
            const TDateTime candidate = sunday + k + time;
            if (candidate > now) {
                config.NextChange = candidate;
                return;
            }
        }
        break;
    }
    default:
        // Negative: no scheduled change; anything else is not a schedule this program knows.
        break;
    }
}

void CalcNextChange() {
    CalcNextChange(AppConfig, Now());
}

bool ScheduleHasNextOccurrence(const tConfig& config) {
    switch (config.SchedType) {
    case kSchedInterval:
        return config.SchedHours > 0 || config.SchedMinutes > 0;
    case kSchedDaily:
        return true;
    case kSchedWeekly:
        return AnyDayChosen(config.SchedDays);
    default:
        return false;
    }
}

bool ScheduleValuesInRange(const tConfig& config) {
    if ((config.SchedType == kSchedDaily || config.SchedType == kSchedWeekly) && !TimeOfDayInRange(config))
        return false;
    if (config.AppShowPopup && (config.AppShowPopupTime < 0 || config.AppShowPopupTime > 59)) return false;
    return true;
}

TickAction DecideChange(const tConfig& config, TDateTime now) {
    if (config.SchedType < 0 || !ScheduleHasNextOccurrence(config) || !ScheduleValuesInRange(config))
        return TickAction::None;
    if (!(now > config.NextChange) || config.PopupShowing) return TickAction::None;
    if (config.PendingWallpaperId > 0 && config.AppShowPopup) return TickAction::ApplyPending;
    return config.WallpaperOrdered ? TickAction::Next : TickAction::Random;
}

TickAction DecideTick(const tConfig& config, TDateTime now, int recordCount) {
    if (config.SchedType < 0 || !ScheduleHasNextOccurrence(config) || !ScheduleValuesInRange(config))
        return TickAction::None;
    if (config.AppShowPopup && recordCount >= 1 && !config.PopupShowing && config.PendingWallpaperId == 0) {
        // The lead is in range here, so this cannot raise.
        const TDateTime lead = EncodeTime(0, 0, config.AppShowPopupTime, 500);
        // The user closed the popup of this very change: once it is due it is made, not offered
        // again.
        const bool dismissed = config.PopupClosedFor != 0 && config.PopupClosedFor == config.NextChange &&
                               now > config.NextChange;
        if (now + lead > config.NextChange && !dismissed) return TickAction::ShowPopup;
    }
    return DecideChange(config, now);
}

void SchedulerTick(tConfig& config, TDateTime now, int recordCount, const TickHooks& hooks) {
    // A change may run a nested event loop (an error box); the timer must not start a second tick
    // inside it.
    static bool running = false;
    if (running) return;
    running = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{running};

    TickAction action = DecideTick(config, now, recordCount);
    if (action == TickAction::ShowPopup) {
        if (hooks.ShowPopup) {
            // Set first: the popup reads it while it is being created.
            config.PopupShowing = true;
            bool shown = false;
            try {
                shown = hooks.ShowPopup();
            } catch (const std::exception& e) {
                qWarning("The popup preview could not be shown: %s", e.what());
            } catch (...) {
                qWarning("The popup preview could not be shown");
            }
            // A popup that never appeared would never clear the flag, and no change would follow.
            if (!shown) config.PopupShowing = false;
        }
        action = DecideChange(config, now);
    }
    if (action != TickAction::None && hooks.RunChange) hooks.RunChange(KindOf(action));
}
