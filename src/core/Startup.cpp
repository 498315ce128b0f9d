#include "core/Startup.h"

#include "core/Paths.h"
#include "core/ProgramPaths.h"
#include "core/Seams.h"
#include "core/data/tConfig.h"
#include "core/data/uData.h"
#include "platform/Zip.h"

#include <QCoreApplication>
#include <cmath>

const char* const kStartupErrorText =
    "There is a problem with the data file, this may occur if the data file is corrupt or you are already "
    "running another instance of Kelbo Wallpaper Vozirid.";
const char* const kStartupErrorCaption = "XQB Startup Error";

bool OpenDataModule(const QString& programFolder) {
    if (!dataMod) dataMod = new TdataMod();
    AppConfig.AppPath = IncludeTrailingPathDelimiter(programFolder);
    dataMod->cnData.DatabaseFileName = ProgramPath(kDatabaseFileName);
    dataMod->cnData.Password = DatabasePassword();
    try {
        dataMod->cnData.Open();
        // The program folder is this process's alone now: what a theme install stopped halfway in an
        // earlier run left can go, and a theme it had moved aside goes back into its place.
        platform::ZipRemoveStagingFolders(ProgramPath(kThemesFolderName).toStdString());
        return true;
    } catch (const std::exception&) {
        // What went wrong stays out of the box: the engine's text could carry the file's path only,
        // and the user's remedy is the same whatever the cause.
        MessageBoxes().Show(QString::fromLatin1(kStartupErrorCaption), QString::fromLatin1(kStartupErrorText),
                            MsgIcon::Error, mbOK);
        return false;
    }
}

float ComputeDpiScale(double dpi) {
    return static_cast<float>(std::round(dpi / 96.0 * 100.0) / 100.0);
}

void EndProgram() {
    QCoreApplication::exit(0);
}
