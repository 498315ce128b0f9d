#pragma once
// The real program, started as its own process from a temporary program folder, and the X tools
// that look at and press on its windows.

#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

// Copies the built program into folder (which then is its program folder).
void InstallProgramInto(const QString& folder);

// Starts the program of folder; the process inherits the test's environment and display.
void StartProgram(QProcess& process, const QString& folder, const QStringList& extraEnvironment = {});

// Runs xdotool with the arguments; returns its standard output (trimmed), empty on failure.
QString Xdotool(const QStringList& arguments, int timeoutMs = 10000);

// Waits for a top-level window whose title is exactly title; returns its id or 0.
QString WaitForWindow(const QString& title, int timeoutMs = 10000);

// The readiness of a started program, each waited for until it holds or the time is up:
//  - it holds the lock on its database file (it opened data.db; another copy is refused);
bool WaitForDatabaseLock(qint64 pid, const QString& databaseFile, int timeoutMs = 20000);
//  - its icon shows in the tray (its main form is made: the end of the session reaches it, and it
//    answers a later copy);
bool WaitForTrayIcon(qint64 pid, int timeoutMs = 20000);
//  - it watches folder for changes (its start-up has run to the end: the folder monitor is its last
//    step).
bool WaitForFolderWatch(qint64 pid, const QString& folder, int timeoutMs = 20000);

// The program's windows that are viewable now (their ids).
QStringList VisibleWindows(qint64 pid);
// Waits until the program's icon is in the tray and the tray host has stopped moving it (the same
// place twice running); returns its id and, in place, its place on the screen; empty when the time
// is up.
QString WaitForPlacedTrayIcon(qint64 pid, QRect* place = nullptr, int timeoutMs = 20000);
// Waits until the program shows a viewable window that is not among before (a menu it opened);
// returns its id, empty when the time is up.
QString WaitForNewWindow(qint64 pid, const QStringList& before, int timeoutMs = 10000);
// Right-clicks the program's placed tray icon and waits for its menu; returns the menu's id, empty
// (with the reason in `why`) when there is no icon or no menu. `before` receives the windows that
// were viewable before the menu opened.
QString OpenTrayMenu(qint64 pid, QStringList* before = nullptr, QString* why = nullptr);
