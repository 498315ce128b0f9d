#pragma once
// The desktop as the X server shows it, and program folders whose list holds flat pictures of one
// colour each, so that what the desktop shows tells which picture is the wallpaper.

#include "ProgramFolder.h"

#include <QColor>
#include <QList>
#include <QPair>
#include <QPoint>
#include <memory>

// The colour the screen shows at a point (the middle of the screen unless given).
QColor DesktopColor(QPoint at = {-1, -1});
// The colour at the point once it is expected, or the last one seen when waitMs has passed.
QColor DesktopColorBecomes(const QColor& expected, int waitMs = 8000, QPoint at = {-1, -1});

// A program folder whose list holds the pictures (file name, colour), in that order, stretched over
// the screen without a calendar; its data module is open (the settings not loaded).
std::unique_ptr<TestProgramFolder> FolderWithPictures(DatabaseRecipe recipe,
                                                      const QList<QPair<QString, QColor>>& pictures);
