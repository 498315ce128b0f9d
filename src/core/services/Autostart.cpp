/*
 * Wraps the platform's autostart calls for Qt callers. Names and data pass as std::string, and a
 * false return turns the platform's error text into ERegistryException.
 */
#include "core/services/Autostart.h"

#include "core/Exceptions.h"
#include "platform/Autostart.h"

void AddToWindowsStartup(const QString& Name, const QString& Data) {
    std::string error;
    if (!platform::AddAutostart(Name.toStdString(), Data.toStdString(), error))
        throw ERegistryException(QString::fromStdString(error));
}

void RemoveFromWindowsStartup(const QString& Name) {
    std::string error;
    if (!platform::RemoveAutostart(Name.toStdString(), error))
        throw ERegistryException(QString::fromStdString(error));
}
