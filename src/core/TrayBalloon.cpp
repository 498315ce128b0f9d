/*
 * Passes a balloon to the installed sink with the title and text cut to the tray's limits; without
 * a sink it does nothing.
 */
#include "core/TrayBalloon.h"

#include "core/data/tConfig.h"

void ShowTrayBalloon(const QString& text, BalloonIcon icon) {
    if (IBalloonSink* sink = BalloonSink())
        sink->ShowBalloon(AppConfig.AppTitle.left(kBalloonTitleLimit), text.left(kBalloonTextLimit), icon,
                          kBalloonTimeoutMs);
}
