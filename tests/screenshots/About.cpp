/*
 * Two scenes of the About box photographed after an update check: one where the sample site has no
 * version file, one where it answers with a newer release and its comments. Both build the box
 * through CheckedAbout, which runs the box's two timer handlers and the check-version handler by
 * hand, so the panels are filled before the picture is taken.
 */
#include "windows/downloads/About.h"
#include "Screenshots.h"
#include "TestWebSite.h"
#include "core/data/tConfig.h"

namespace {

// Made on first use and kept for the whole run, so every scene reaches the same site at the same
// root, and each scene sets or forgets its own /version.xml before checking.
TestWebSite& Site() {
    static TestWebSite site;
    return site;
}

// The box with both panels in, after an update check against the sample site.
TfrmAbout* CheckedAbout(ScreenshotStage& stage) {
    AddDownloadFolders(stage.ProgramFolder());
    AppConfig.WebUrl = Site().Root();
    // A zero duration puts the panels straight into their end place, so they are not caught in
    // mid-slide.
    SetPanelTransitionDuration(0);
    auto* w = new TfrmAbout();
    w->objTimerTimer();
    w->objTimer2Timer();
    w->imgCheckVersionClick();
    return w;
}

} // namespace

KELBO_SCREENSHOT("frmAbout", [](ScreenshotStage& stage) -> QWidget* {
    Site().Forget(QStringLiteral("/version.xml"));
    return CheckedAbout(stage);
});

KELBO_SCREENSHOT("frmAbout-NewVersion", [](ScreenshotStage& stage) -> QWidget* {
    Site().Answer(QStringLiteral("/version.xml"),
                  "<?xml version=\"1.0\"?><versions><release><version>1.7</version>"
                  "<url>http://www.kelbowallpaper.example/download.html</url><comments>Version 1.7 brings "
                  "calendar themes with their own fonts, faster previews of large photos and a Dutch "
                  "translation.</comments></release></versions>");
    return CheckedAbout(stage);
});
