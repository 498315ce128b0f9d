/*
 * Reads pixels off the primary screen and builds program folders whose file list holds one-colour
 * pictures, so a test can tell which picture is the wallpaper from a single pixel.
 * DesktopColorBecomes polls DesktopColor until the expected colour shows or the time runs out.
 * FolderWithPictures writes each picture into the folder and appends a row for it to
 * dataMod->tabFiles, which OpenDataModule(false) must have opened first.
 */
#include "DesktopPictures.h"

#include "Waits.h"
#include "core/data/uData.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>

QColor DesktopColor(QPoint at) {
    const QImage root = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    // The default point (-1, -1) becomes one pixel below and right of the centre: for a 1920x1080
    // grab center() is (959, 539), so (960, 540) is read.
    if (at.x() < 0) at = root.rect().center() + QPoint(1, 1);
    return root.pixelColor(at);
}

QColor DesktopColorBecomes(const QColor& expected, int waitMs, QPoint at) {
    QColor shown;
    // Assigning inside the predicate keeps the last colour seen, so on timeout the caller gets
    // that colour rather than an invalid one.
    WaitUntil([&] { return (shown = DesktopColor(at)) == expected; }, waitMs, 100);
    return shown;
}

std::unique_ptr<TestProgramFolder> FolderWithPictures(DatabaseRecipe recipe,
                                                      const QList<QPair<QString, QColor>>& pictures) {
    // The settings go into the recipe before the folder exists, because the folder's database is
    // built from the recipe in its constructor.
    recipe.Change(Setting::WallpaperPosition, "3");
    recipe.Change(Setting::WallpaperResample, "1");
    recipe.Change(Setting::WallpaperShowCalendar, "F");
    recipe.Change(Setting::WallpaperOrdered, "T");
    auto folder = std::make_unique<TestProgramFolder>(recipe);
    folder->OpenDataModule(false);
    for (const auto& [name, color] : pictures) {
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(color);
        EXPECT_TRUE(picture.save(folder->Path() + name));
        dataMod->tabFiles.Append();
        dataMod->tabFiles.SetField("folder", folder->Path());
        dataMod->tabFiles.SetField("filename", name);
        dataMod->tabFiles.Post();
    }
    // Leaves the table on its first row, which is the first picture given.
    dataMod->tabFiles.First();
    return folder;
}
