/*
 * Three scenes from the list windows: the list window on six sample pictures, the folder picker on
 * a tree of sample folders, and the adding window caught part-way. Each scene fills the stage's
 * settings, pictures or AppConfig fields before it constructs its window.
 */
#include "windows/list/Config.h"
#include "Screenshots.h"
#include "core/data/tConfig.h"
#include "windows/list/AddingFiles.h"
#include "windows/list/SelectFolder.h"

#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QTableView>

namespace {
// The adding window as it looks half-way: its adding search is never started, so it stays open.
class StillAddingWindow : public TfrmAddingFiles {
protected:
    // Goes straight to QDialog's showEvent and skips TfrmAddingFiles' own, so whatever that window
    // starts on show never runs, and the label and progress bar the scene sets stay as set.
    void showEvent(QShowEvent* event) override { QDialog::showEvent(event); }
};

// The list window on a short list whose second picture is the current one.
QWidget* ListWindow(ScreenshotStage& stage) {
    stage.Store(Setting::WallpaperPosition, QStringLiteral("4"));
    stage.Store(Setting::WallpaperResample, QStringLiteral("7"));
    stage.Store(Setting::HkUseHotkeys, QStringLiteral("T"));
    stage.Store(Setting::MonitorActive, QStringLiteral("T"));
    stage.Store(Setting::SchedActive, QStringLiteral("F"));
    stage.Store(Setting::AppChangeAtStart, QStringLiteral("T"));
    const char* names[] = {"Lake at dawn.jpg", "Hills in autumn.jpg", "Coast.png",
                           "Meadow.jpg",       "Old harbour.bmp",     "Valley.jpg"};
    int current = 0;
    // Picture 1 (Hills in autumn) is drawn at 1920x1200 and the others at 800x500, each seeded
    // with its index so they look different; only picture 1's row id is kept.
    for (int i = 0; i < 6; ++i) {
        const QString name = QString::fromLatin1(names[i]);
        stage.MakePicture(name, i == 1 ? QSize(1920, 1200) : QSize(800, 500), i);
        const int id = stage.AddRow(stage.PicturesFolder(), name);
        if (i == 1) current = id;
    }
    // Stored after the rows exist, since the id only comes back from AddRow; this makes picture 1
    // the current one.
    stage.Store(Setting::WallpaperLastId, QString::number(current));
    return new TfrmConfig();
}

} // namespace

KELBO_SCREENSHOT("frmConfig", ListWindow);

KELBO_SCREENSHOT("frmSelFolder", [](ScreenshotStage& stage) -> QWidget* {
    // mkpath also makes the folders in between, so Pictures and Pictures/Holidays exist without
    // entries of their own.
    for (const char* folder :
         {"Pictures/Family", "Pictures/Holidays/Spring", "Pictures/Holidays/Summer",
          "Pictures/Holidays/Winter", "Pictures/Landscapes", "Pictures/Travel", "Pictures/Wallpapers"})
        QDir(stage.PicturesFolder()).mkpath(QString::fromLatin1(folder));
    // PicturesFolder ends in "/", so this joins to one of the folders just made.
    AppConfig.LastFolder = stage.PicturesFolder() + QStringLiteral("Pictures/Holidays/Summer");
    return new TfrmSelFolder();
});

KELBO_SCREENSHOT("frmAddingFiles", [](ScreenshotStage& stage) -> QWidget* {
    AppConfig.SelectedPath = stage.PicturesFolder();
    AppConfig.FileMask = QStringLiteral("*.jpg;*.jpeg;*.png;*.bmp");
    AppConfig.IncludeSubfolders = QStringLiteral("1");
    AppConfig.AllowDuplicates = QStringLiteral("0");
    auto* window = new StillAddingWindow();
    // Set on the window's own label and bar after construction: a file part-way down the tree,
    // with the bar at 42.
    window->lblFile->setText(stage.PicturesFolder() + QStringLiteral("Holidays/Summer/Beach 014.jpg"));
    window->prgProgress->setValue(42);
    return window;
});
