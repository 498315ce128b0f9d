#pragma once
// The entry that starts the program with the session. Errors reach the caller as ERegistryException.

#include <QString>

// Registers Data (the program's full path) to start with the session under Name; adding a name again
// replaces its data. Raises ERegistryException when the entry cannot be written.
void AddToWindowsStartup(const QString& Name, const QString& Data);
// Removes the entry; an absent one is no error. Raises ERegistryException when it cannot be deleted.
void RemoveFromWindowsStartup(const QString& Name);
