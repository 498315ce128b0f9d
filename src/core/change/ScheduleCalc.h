#pragma once
// The schedule: when the next automatic change is due, and what the once-a-second scheduler tick
// does about it (show the popup preview, change the wallpaper, or nothing).

#include "core/data/tConfig.h"
#include "core/types/DateTime.h"

#include <functional>

// The change commands (ChangeCommands.h): not included here, so that the windows, which reach the
// wallpaper change through their own seam of the same name, can compute the schedule too.
enum class ChangeKind;

// Sets config.NextChange from the schedule settings as seen at the local time now:
//   type 0  LastChange plus the interval (parts of 0 or below add nothing);
//   type 1  today at the set time, or tomorrow when now is already later than that;
//   type 2  the first chosen weekday at the set time later than now, searched over the 14 days that
//           start with this week's Sunday (SchedDays: "0"/"1" per day, Sunday first; missing
//           positions count as "0"); nothing found leaves NextChange as it was;
//   other   NextChange is left as it was.
// For types 1 and 2 an hour outside 0..23 or a minute outside 0..59 raises EConvertError.
void CalcNextChange(tConfig& config, TDateTime now);
// The same on AppConfig at the clock's current time.
void CalcNextChange();

// False when the schedule can never come due again by itself: weekly with no day chosen, a type
// above 2, or an interval of 0 hours 0 minutes. Such a schedule makes no automatic change (otherwise
// a NextChange that stays in the past would change the wallpaper at every tick).
bool ScheduleHasNextOccurrence(const tConfig& config);
// False when a value the tick would have to turn into a time is outside its range: for the daily
// and weekly types the hour or minute, and with popups on the popup's lead time (0..59 seconds).
bool ScheduleValuesInRange(const tConfig& config);

enum class TickAction {
    None,         // nothing this second
    ShowPopup,    // open the popup preview (no change in the same tick)
    ApplyPending, // apply the entry the popup preview chose
    Next,         // apply the next entry
    Random,       // apply a random entry
};

// What one tick does first, given the settings, the local time and the number of list entries.
// ShowPopup means: open the popup and make no change this tick; any other answer is the change to
// make (or None). Never raises.
TickAction DecideTick(const tConfig& config, TDateTime now, int recordCount);
// Only the change step of the tick: what to apply when the change is due and no popup is showing.
TickAction DecideChange(const tConfig& config, TDateTime now);

// What the tick needs from the tray form.
struct TickHooks {
    // Shows the popup preview without blocking. Returns false (or raises) when it could not be shown;
    // left empty, the popup step is skipped as if popups were off.
    std::function<bool()> ShowPopup;
    // Runs one of the change commands (next, random, by pending id).
    std::function<void(ChangeKind)> RunChange;
};

// One scheduler tick on config at the local time now. Sets PopupShowing before the popup is shown and
// clears it again when the popup could not be shown. Errors of the popup are not passed on; a
// database error of a change command is (the command has already rescheduled, so it is not repeated
// at the next tick). A tick started while another one is still running does nothing.
void SchedulerTick(tConfig& config, TDateTime now, int recordCount, const TickHooks& hooks);
