/*
 * Two scenes of the downloads window against the sample web site: kind 1 with its first row
 * chosen, and kind 2 with its second row chosen and its install action run.
 */
#include "windows/downloads/Downloads.h"
#include "Screenshots.h"
#include "TestWebSite.h"
#include "core/data/tConfig.h"

#include <QTableView>

namespace {

// The sample web site, for every scene of the run.
TestWebSite& Site() {
    static TestWebSite site;
    return site;
}

TfrmDownloads* OpenDownloads(ScreenshotStage& stage, int kind, int row) {
    AddDownloadFolders(stage.ProgramFolder());
    AppConfig.WebUrl = Site().Root();
    AppConfig.DownloadKind = static_cast<uint8_t>(kind);
    auto* w = new TfrmDownloads();
    // The current index is set first, then the cell-click handler is called by hand so that it
    // works on that row.
    w->grdFiles->setCurrentIndex(w->grdFiles->model()->index(row, 0));
    w->grdFilesCellClick();
    return w;
}

} // namespace

KELBO_SCREENSHOT("frmDownloads",
                 [](ScreenshotStage& stage) -> QWidget* { return OpenDownloads(stage, 1, 0); });

KELBO_SCREENSHOT("frmDownloads-Themes", [](ScreenshotStage& stage) -> QWidget* {
    TfrmDownloads* w = OpenDownloads(stage, 2, 1);
    w->cmdInstallClick();
    return w;
});
