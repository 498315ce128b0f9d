/*
 * Appends names to AppPath, which already ends in the separator.
 */
#include "core/ProgramPaths.h"

#include "core/Paths.h"
#include "core/data/tConfig.h"

QString ProgramPath(const char* name) {
    return AppConfig.AppPath + QLatin1String(name);
}

QString ProgramSubfolder(const char* name) {
    return ProgramPath(name) + PathDelim();
}
