#pragma once
// Pictures of the program's windows for the README and for people to look at: each window registers a
// scene (KELBO_SCREENSHOT below, one file per window unit in this folder) that puts a fresh program
// folder into a telling state, opens the window and returns it. window-screenshots renders every
// scene with the default look and with each shipped skin.

#include "core/data/SettingsKeys.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <functional>

class QWidget;

// The program folder a scene runs in: its own data.db with the shipped settings loaded, the English
// texts, and a folder of sample pictures.
class ScreenshotStage {
public:
    // The program folder, ending in "/".
    QString ProgramFolder() const;
    // A folder of sample pictures, ending in "/".
    QString PicturesFolder() const;
    // Writes a sample picture (a drawn landscape, varied by seed) into the pictures folder; its kind
    // follows the extension of name. Returns its full path.
    QString MakePicture(const QString& name, QSize size, int seed = 0) const;
    // Appends a row to the wallpaper list; returns its id.
    int AddRow(const QString& folder, const QString& filename) const;
    // Stores a setting and reloads the settings record.
    void Store(Setting key, const QString& value) const;
};

struct ScreenshotScene {
    // The picture's file name without ".png": the window name, with a suffix for a second state.
    QString Name;
    // Opens the window on the stage and returns what to photograph (shown; it is closed afterwards).
    std::function<QWidget*(ScreenshotStage&)> Show;
};

bool RegisterScreenshot(ScreenshotScene scene);

#define KELBO_SCREENSHOT_CAT2(a, b) a##b
#define KELBO_SCREENSHOT_CAT(a, b) KELBO_SCREENSHOT_CAT2(a, b)
// KELBO_SCREENSHOT("frmConfig", [](ScreenshotStage& stage) -> QWidget* { ... });
#define KELBO_SCREENSHOT(name, show)                                                                         \
    static const bool KELBO_SCREENSHOT_CAT(screenshotRegistered, __LINE__) =                                 \
        RegisterScreenshot(ScreenshotScene{QStringLiteral(name), show})
