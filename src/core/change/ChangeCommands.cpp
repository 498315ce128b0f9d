/*
 * Runs the wallpaper change commands on the shared cursor of the wallpaper table.
 * ChooseWallpaperRow moves the cursor to the row a command wants. ApplyCurrentRow hands that row's
 * folder plus filename to the changer and records its id as the last wallpaper. Reschedule stamps
 * LastChange and recomputes NextChange. RunChangeCommand chains these on AppConfig, and it
 * reschedules even when a database error escapes.
 */
#include "core/change/ChangeCommands.h"

#include "core/Messages.h"
#include "core/TrayBalloon.h"
#include "core/change/ScheduleCalc.h"
#include "core/data/ConfigStore.h"
#include "core/data/uData.h"
#include "core/types/DateTime.h"

namespace {
const QString kId = QStringLiteral("id");

void ApplyCurrentRow(TTable& files, const WallpaperChanger& change) {
    const QString path =
        files.FieldAsString(QStringLiteral("folder")) + files.FieldAsString(QStringLiteral("filename"));
    const int32_t id = files.FieldAsInteger(kId);
    // An empty changer applies nothing and counts as success, and the row is still remembered
    // below.
    const QString error = change ? change(path, AppConfig) : QString();
    if (!error.isEmpty()) ShowTrayBalloon(error, BalloonIcon::Error);
    RememberLastWallpaper(id);
}

void Reschedule(ChangeKind kind) {
    AppConfig.LastChange = Now();
    // Clearing the pending id keeps later ticks from applying the popup's choice again.
    if (kind == ChangeKind::PendingId) AppConfig.PendingWallpaperId = 0;
    CalcNextChange();
}
} // namespace

void ChooseWallpaperRow(TTable& files, ChangeKind kind, const tConfig& config) {
    switch (kind) {
    case ChangeKind::Next:
        if (config.WallpaperLastId <= 0) return;
        files.Locate(kId, config.WallpaperLastId);
        files.Next();
        // Stepping past the last row wraps around to the first.
        if (files.Eof()) files.First();
        return;
    case ChangeKind::Previous:
        if (config.WallpaperLastId <= 0) return;
        files.Locate(kId, config.WallpaperLastId);
        files.Prior();
        if (files.Bof()) files.Last();
        return;
    case ChangeKind::Random: {
        const int count = files.RecordCount();
        const int current = files.RecNo();
        // Positions are 1-based: with 5 rows, a draw of 3 goes to First and then MoveBy(2). With a
        // single row the redraw loop is skipped and row 1 stays.
        int drawn = Random().Between(1, count);
        while (drawn == current && count >= 2) drawn = Random().Between(1, count);
        files.First();
        files.MoveBy(drawn - 1);
        return;
    }
    case ChangeKind::PendingId:
        if (config.PendingWallpaperId <= 0) return;
        files.Locate(kId, config.PendingWallpaperId);
        // A failed search leaves the cursor, and its end flag, as they were.
        if (files.Eof()) files.First();
        return;
    }
}

void RunChangeCommand(ChangeKind kind, const WallpaperChanger& change) {
    TTable& files = dataMod->tabFiles;
    try {
        if (files.RecordCount() <= 0) {
            ShowTrayBalloon(strNoItemsInList, BalloonIcon::Info);
        } else {
            ChooseWallpaperRow(files, kind, AppConfig);
            ApplyCurrentRow(files, change);
        }
    } catch (...) {
        // The error goes on to the event's error box, but the schedule still moves on: a scheduled
        // change that failed this way would otherwise be tried, and fail, every second.
        try {
            Reschedule(kind);
        } catch (...) {
        }
        throw;
    }
    Reschedule(kind);
}
