#pragma once
// The four wallpaper change commands (next, previous, random, the entry the popup preview chose) and
// the frame they share: pick a row of the wallpaper list on its shared cursor, apply that picture,
// remember it as the last wallpaper and reschedule.

#include "core/data/tConfig.h"

#include <QString>
#include <functional>

class TTable;

enum class ChangeKind {
    Next,      // the entry after the last applied one (wrapping to the first)
    Previous,  // the entry before the last applied one (wrapping to the last)
    Random,    // any entry but the current one (when there are two or more)
    PendingId, // the entry the popup preview chose (config.PendingWallpaperId)
};

// Composes and applies the picture at path; returns an error text, empty on success.
using WallpaperChanger = std::function<QString(const QString& path, tConfig& config)>;

// Moves the cursor of files (not empty) to the row the command applies:
//   Next/Previous: to the row whose id is config.WallpaperLastId (when it is above 0 and still
//     listed), then one row forward/back, wrapping around at the end/start; with no last id the
//     current row stays;
//   Random: a uniformly drawn row (Random() seam), drawn again while it is the current row and there
//     are at least two rows;
//   PendingId: to the row whose id is config.PendingWallpaperId (when above 0 and listed); a cursor
//     left at the end of the table by an earlier move goes to the first row.
void ChooseWallpaperRow(TTable& files, ChangeKind kind, const tConfig& config);

// Runs one command on the data module's wallpaper list and AppConfig:
//   an empty list shows the information balloon strNoItemsInList and applies nothing;
//   otherwise the chosen row's folder + filename goes to change; an error text it returns is shown
//   in an error balloon, and the row still becomes the last wallpaper (WallpaperLastId and the key
//   WALLPAPER_LAST_ID), so the next command moves on from it;
//   in every case LastChange becomes now (PendingId also clears PendingWallpaperId) and the next
//   change is recomputed, also when a database error is on its way to the caller.
void RunChangeCommand(ChangeKind kind, const WallpaperChanger& change);
