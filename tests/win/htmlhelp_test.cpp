// The system's help viewer, reached at run time through hhctrl.ocx.
#include "platform/win/HtmlHelp.h"

#include <gtest/gtest.h>

namespace {

TEST(HtmlHelp, AMissingHelpFileIsReportedAndNothingIsShown) {
    EXPECT_FALSE(
        platform::win::ShowHtmlHelpTopic(0, "C:\\no such folder\\Kelbo_wallpaper_vozirid.chm", "index.html"));
}

} // namespace
