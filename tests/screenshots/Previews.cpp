/*
 * Three preview scenes: the preview window on one drawn picture, the popup preview on three
 * ordered pictures, and the exit popup. Both popups have their close timers stopped before they
 * are returned, so they are still up when the picture is taken.
 */
#include "Screenshots.h"
#include "core/data/tConfig.h"
#include "windows/previews/PopupExit.h"
#include "windows/previews/PopupPreview.h"
#include "windows/previews/Preview.h"

#include <QTimer>

KELBO_SCREENSHOT("frmPreview", [](ScreenshotStage& stage) -> QWidget* {
    stage.Store(Setting::WallpaperBackground, QStringLiteral("3355443")); // a dark grey
    stage.MakePicture(QStringLiteral("Evening hills.jpg"), QSize(1000, 750), 3);
    stage.AddRow(stage.PicturesFolder(), QStringLiteral("Evening hills.jpg"));
    // Here SelectedPath names the picture file itself, not a folder.
    AppConfig.SelectedPath = stage.PicturesFolder() + QStringLiteral("Evening hills.jpg");
    return new TfrmPreview();
});

KELBO_SCREENSHOT("frmPopupPreview", [](ScreenshotStage& stage) -> QWidget* {
    stage.Store(Setting::WallpaperOrdered, QStringLiteral("T"));
    stage.Store(Setting::AppShowPopupTime, QStringLiteral("30"));
    int first = 0;
    for (int i = 0; i < 3; ++i) {
        const QString name = QStringLiteral("Lakeside %1.jpg").arg(i + 1);
        stage.MakePicture(name, QSize(1600, 1000), i + 1);
        const int id = stage.AddRow(stage.PicturesFolder(), name);
        if (i == 0) first = id;
    }
    // The first picture's id is kept and stored as the last one, with ordered changes on.
    stage.Store(Setting::WallpaperLastId, QString::number(first));
    AppConfig.PopupShowing = true;
    auto* popup = new TfrmPopupPreview();
    // Stopped so the popup does not close on its own, after its stored show time, before the
    // picture is taken.
    popup->tmrClose->stop();
    return popup;
});

KELBO_SCREENSHOT("frmPopupExit", [](ScreenshotStage&) -> QWidget* {
    auto* exitWindow = new TfrmPopupExit();
    exitWindow->tmrClose->stop(); // it would end the program that takes the pictures
    return exitWindow;
});
