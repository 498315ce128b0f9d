#pragma once
// The real program, started as its own process from a temporary program folder, and the X tools
// that look at and press on its windows.

#include <QProcess>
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
