#pragma once
// The month calendar drawn onto the wallpaper (and onto the calendar settings window's preview): an
// optional background picture, an optional header with the month's name, the weekday names, the day
// numbers in a seven-column grid, today's number in its own font on an optional picture, and a black
// shadow copy under every text.

#include "core/data/tConfig.h"
#include "core/types/TFont.h"

#include <QDate>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <future>
#include <vector>

// One text of the calendar, in drawing order.
struct CalendarText {
    enum Kind { Header, WeekDay, Day, Today };
    Kind kind = Day;
    QString Text;
    QPoint Position;             // top-left corner of the text
    const TFont* Font = nullptr; // font the text is drawn with
    QPoint CellCentre;           // centre of the text's cell (today's picture is centred on it)
};

// Where everything lands; computed before anything is drawn.
struct CalendarLayout {
    QPoint Origin; // the calendar's top-left corner (its background picture goes there)
    QPoint Grid;   // the text grid's top-left corner (CalLeft, CalTop)
    int Rows = 7;  // 8 with a header row
    int ColumnWidth = 0;
    int RowHeight = 0;
    QPoint Shadow; // offset of the black copy of each text
    std::vector<CalendarText> Texts;
};

// The layout for the given screen and date, from the calendar fields of config.
CalendarLayout LayoutCalendar(const tConfig& config, const QSize& screen, const QDate& today);

// The calendar's pictures (background and today's), loaded on threads of their own while the caller
// does other work; a picture that is not set has no future.
struct CalendarPictures {
    std::future<QImage> Background;
    std::future<QImage> Today;
};
CalendarPictures LoadCalendarPicturesAhead(const tConfig& config);

// Draws the current month onto bitmap from the calendar fields of config, placed on the primary
// screen (ScreenSize()), and stores the text grid's origin in config.CalLeft / config.CalTop. A picture
// that cannot be loaded raises Exception; what was drawn up to then stays on the bitmap. The pictures
// come from ahead when given (loaded from the same fields of config), else they are loaded here.
// Below a scale of 1 the calendar is drawn that much smaller, every position and size with it (the
// pictures smoothed), on a bitmap that stands for a larger one.
void DrawCalendar(QImage& bitmap, tConfig& config, CalendarPictures* ahead = nullptr, double scale = 1);

// A calendar picture loaded by its extension, with transparency on: a BMP's bottom-left pixel colour
// becomes transparent, formats with an alpha channel keep theirs. Raises Exception when it cannot be
// loaded.
QImage LoadCalendarPicture(const QString& fileName);
