/*
 * Two scenes of the calendar settings window: one on the Default theme, one on Light Box after a
 * click on its toggle button. Both go through Open, which first copies the source tree's shipped
 * themes into the stage's program folder, then stores the theme and turns the calendar on.
 */
#include "windows/calendar/ConfigCalendar.h"
#include "Screenshots.h"

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QToolButton>

namespace {

// The program's shipped themes in the stage's program folder, as a build puts them there.
void CopyShippedThemes(const ScreenshotStage& stage) {
    const QString source = QStringLiteral(KELBO_SOURCE_DIR "/data/themes");
    // Walks the subfolders too and keeps each file's path relative to data/themes, so each theme's
    // folder layout is rebuilt under themes/.
    QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target =
            stage.ProgramFolder() + QStringLiteral("themes/") + QDir(source).relativeFilePath(file);
        // The target's folder is made before the copy, as QFile::copy does not create it.
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(file, target);
    }
}

TfrmCalendarSettings* Open(const ScreenshotStage& stage, const QString& theme) {
    CopyShippedThemes(stage);
    stage.Store(Setting::CalThemeName, theme);
    stage.Store(Setting::WallpaperShowCalendar, QStringLiteral("T"));
    return new TfrmCalendarSettings();
}

} // namespace

KELBO_SCREENSHOT("frmCalendarSettings",
                 [](ScreenshotStage& stage) -> QWidget* { return Open(stage, QStringLiteral("Default")); });

KELBO_SCREENSHOT("frmCalendarSettings-advanced", [](ScreenshotStage& stage) -> QWidget* {
    TfrmCalendarSettings* window = Open(stage, QStringLiteral("Light Box"));
    window->cmdToggle->click();
    return window;
});
