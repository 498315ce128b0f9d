#pragma once
// The start-up steps before the main form (the data module, the program folder, the database) and
// the program's end.

#include <QString>

// The text and caption of the box shown when data.db cannot be opened.
extern const char* const kStartupErrorText;
extern const char* const kStartupErrorCaption;

// Creates dataMod, sets AppPath from programFolder (ending in exactly one separator), points the
// database at AppPath + "data.db" with the configured password and opens it. When opening fails,
// shows the start-up error box and returns false; dataMod stays, closed.
bool OpenDataModule(const QString& programFolder);

// The screen scale stored in DpiScale: dpi / 96 rounded to two decimals.
float ComputeDpiScale(double dpi);

// Ends the program: its event loop and every local loop running inside it (a modal window, a box, a
// download waiting for its server, whose transfer is then broken off) end, and a box or download
// begun afterwards returns at once. Unlike a quit, it asks no window to close first: a window that
// waits for a download refuses to close until the download has returned, and would keep the program
// running.
void EndProgram();
