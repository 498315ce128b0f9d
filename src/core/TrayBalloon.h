#pragma once
// Tray balloons as every part of the program shows them: the product title, the text, an icon and
// ten seconds. The tray keeps at most 63 characters of the title and 255 of the text.

#include "core/Seams.h"
#include <QString>

constexpr int kBalloonTitleLimit = 63;
constexpr int kBalloonTextLimit = 255;
constexpr int kBalloonTimeoutMs = 10000;

void ShowTrayBalloon(const QString& text, BalloonIcon icon);
