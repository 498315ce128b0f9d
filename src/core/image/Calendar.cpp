#include "core/image/Calendar.h"

#include "core/Exceptions.h"
#include "core/Paths.h"
#include "core/ScreenSize.h"
#include "core/Seams.h"
#include "core/image/Pictures.h"

#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <limits>

namespace {

// The reader format for a picture's extension; the extension itself for any other one, which the
// reader then refuses unless a plugin knows it.
QByteArray FormatForExtension(const QString& fileName) {
    const QString ext = ExtractFileExt(fileName).mid(1).toLower();
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg")) return "jpeg";
    return ext.toLatin1();
}

struct Measure {
    int HalfWidth;
    int HalfHeight;
};

Measure MeasureText(const TFont& font, const QString& text) {
    const QFontMetrics metrics(font.ToQFont());
    return {metrics.horizontalAdvance(text) / 2, metrics.height() / 2};
}

[[noreturn]] void CannotDraw(const QString& what) {
    throw Exception(QStringLiteral("The calendar cannot be drawn: %1").arg(what));
}

// The calendar's positions are 32-bit integers. Settings near the limits of their fields can carry a
// position beyond them: computed wide, such a calendar is not drawn at all rather than at a place the
// arithmetic wrapped to.
int Coordinate(qint64 value) {
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        CannotDraw(QStringLiteral("a position lies beyond the drawing's range"));
    return static_cast<int>(value);
}

// A font Qt cannot make at its size (too large for it, or whose measures come out wrong) would be
// drawn at another size or not at all.
void CheckDrawable(const TFont& font) {
    if (font.PixelSize() > TFont::kMaxPixelSize) CannotDraw(QStringLiteral("a font is too large"));
    const QFontMetrics metrics(font.ToQFont());
    if (metrics.ascent() < 0 || metrics.descent() < 0 || metrics.height() <= 0)
        CannotDraw(QStringLiteral("a font is too large"));
}

// Whether anything of a thing drawn over rect (wide coordinates) could land on the area the bitmap
// covers, in the calendar's own units; what lies wholly outside it is not handed to the painter, which
// works on narrower coordinates.
bool Touches(const QSizeF& area, qint64 x, qint64 y, qint64 width, qint64 height) {
    return x < area.width() && y < area.height() && x + width > 0 && y + height > 0;
}

} // namespace

QImage LoadCalendarPicture(const QString& fileName) {
    const QByteArray format = FormatForExtension(fileName);
    QImage picture;
    try {
        picture = ReadPicture(fileName, format);
    } catch (const EConvertError& e) {
        throw Exception(QStringLiteral("Cannot load the picture \"%1\": %2").arg(fileName, e.Message()));
    }
    if (format == "bmp") {
        // A bitmap's transparent colour is its bottom-left pixel.
        picture = picture.convertToFormat(QImage::Format_ARGB32);
        const QRgb key = picture.pixel(0, picture.height() - 1);
        for (int y = 0; y < picture.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                if (row[x] == key) row[x] = 0;
        }
    }
    return picture;
}

CalendarLayout LayoutCalendar(const tConfig& config, const QSize& screen, const QDate& today) {
    CalendarLayout layout;
    const qint64 SW = screen.width(), SH = screen.height();
    for (const TFont* font :
         {&config.CalMonthFont, &config.CalWeekDaysFont, &config.CalMonthDaysFont, &config.CalCurrDayFont})
        CheckDrawable(*font);

    // Origin on a 3 x 3 grid of screen places; a position outside it is taken as top left.
    const int position = config.CalPosition >= 0 && config.CalPosition <= 8 ? config.CalPosition : 0;
    const int column = position % 3, row = position / 3;
    qint64 x = 0, y = 0;
    if (column == 0)
        x = config.CalMarginHorizontal;
    else if (column == 1)
        x = SW / 2 - config.CalWidth / 2;
    else
        x = SW - config.CalWidth - config.CalMarginHorizontal;
    if (row == 0)
        y = config.CalMarginVertical;
    else if (row == 1)
        y = SH / 2 - config.CalHeight / 2;
    else
        y = SH - config.CalHeight - config.CalMarginVertical;
    layout.Origin = QPoint(Coordinate(x), Coordinate(y));

    if (config.CalTextShadow) {
        const int o = config.CalTextShadowOffset;
        switch (config.CalTextShadowDirection) {
        case 0:
            layout.Shadow = QPoint(-o, -o);
            break;
        case 1:
            layout.Shadow = QPoint(o, -o);
            break;
        case 2:
            layout.Shadow = QPoint(-o, o);
            break;
        case 3:
            layout.Shadow = QPoint(o, o);
            break;
        default:
            break;
        }
    }

    const bool header = config.CalHeader > 0;
    layout.Rows = header ? 8 : 7;
    const qint64 left = Coordinate(x + config.CalInnerX);
    const qint64 top = Coordinate(y + config.CalInnerY);
    layout.Grid = QPoint(Coordinate(left), Coordinate(top));
    const int CW = config.CalTextboxWidth / 7;
    const int RH = config.CalTextboxHeight / layout.Rows;
    layout.ColumnWidth = CW;
    layout.RowHeight = RH;
    auto cellCentre = [&](int c, int r) {
        const qint64 cornerX = Coordinate(left + qint64(c) * CW), cornerY = Coordinate(top + qint64(r) * RH);
        return QPoint(Coordinate(cornerX + CW / 2), Coordinate(cornerY + RH / 2));
    };
    auto centred = [&](CalendarText::Kind kind, const QString& text, const TFont& measureFont,
                       const TFont& drawFont, int c, int r) {
        const Measure m = MeasureText(measureFont, text);
        const QPoint centre = cellCentre(c, r);
        layout.Texts.push_back({kind, text,
                                QPoint(Coordinate(qint64(centre.x()) - m.HalfWidth),
                                       Coordinate(qint64(centre.y()) - m.HalfHeight)),
                                &drawFont, centre});
    };

    const QLocale locale = QLocale::system();
    const int M = today.month(), Y = today.year();
    int r = 0;
    if (header) {
        QString text = locale.standaloneMonthName(M, QLocale::LongFormat);
        if (config.CalHeader == 2) text += QLatin1Char(' ') + QString::number(Y);
        const Measure m = MeasureText(config.CalMonthFont, text);
        const QPoint centre = cellCentre(0, 0);
        qint64 hx = left;
        if (config.CalMonthAlign == 1)
            hx = Coordinate(left + config.CalTextboxWidth / 2) - m.HalfWidth;
        else if (config.CalMonthAlign == 2)
            hx = Coordinate(left + config.CalTextboxWidth) - 2 * qint64(m.HalfWidth);
        layout.Texts.push_back({CalendarText::Header, text,
                                QPoint(Coordinate(hx), Coordinate(qint64(centre.y()) - m.HalfHeight)),
                                &config.CalMonthFont, centre});
        r = 1;
    }

    // Qt numbers the days 1 Monday .. 7 Sunday.
    const bool sundayFirst = config.CalWeekBegins == 0;
    for (int c = 0; c < 7; ++c) {
        const int qtDay = sundayFirst ? (c == 0 ? 7 : c) : c + 1;
        centred(CalendarText::WeekDay, locale.dayName(qtDay, QLocale::ShortFormat), config.CalWeekDaysFont,
                config.CalWeekDaysFont, c, r);
    }

    const QDate first(Y, M, 1);
    const int F = sundayFirst ? first.dayOfWeek() % 7 + 1 : first.dayOfWeek();
    const int D = first.daysInMonth();
    int n = 1;
    for (int week = 0; week < 6; ++week) {
        ++r;
        for (int c = 0; c < 7; ++c) {
            if (week == 0 && c + 1 < F) continue;
            if (n > D) break;
            const bool isToday = n == today.day();
            centred(isToday ? CalendarText::Today : CalendarText::Day, QString::number(n),
                    config.CalMonthDaysFont, isToday ? config.CalCurrDayFont : config.CalMonthDaysFont, c, r);
            ++n;
        }
    }
    return layout;
}

CalendarPictures LoadCalendarPicturesAhead(const tConfig& config) {
    CalendarPictures pictures;
    if (!config.CalBackground.isEmpty())
        pictures.Background = std::async(std::launch::async, LoadCalendarPicture, config.CalBackground);
    if (!config.CalCurrDayBackground.isEmpty())
        pictures.Today = std::async(std::launch::async, LoadCalendarPicture, config.CalCurrDayBackground);
    return pictures;
}

void DrawCalendar(QImage& bitmap, tConfig& config, CalendarPictures* ahead, double scale) {
    // The date is read once, so that a call around midnight cannot mark two days or none.
    const QDate today = SystemClock().now().date();
    const CalendarLayout layout = LayoutCalendar(config, ScreenSize(), today);

    QPainter painter(&bitmap);
    if (!painter.isActive()) throw Exception(QStringLiteral("Cannot draw on the wallpaper bitmap"));
    if (scale != 1) {
        painter.scale(scale, scale);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    }
    const QSizeF area = QSizeF(bitmap.size()) / scale;
    // Pictures are loaded (and can fail) even where they would not be seen, as everywhere else.
    if (!config.CalBackground.isEmpty()) {
        const QImage picture = ahead && ahead->Background.valid() ? ahead->Background.get()
                                                                  : LoadCalendarPicture(config.CalBackground);
        if (Touches(area, layout.Origin.x(), layout.Origin.y(), picture.width(), picture.height()))
            painter.drawImage(layout.Origin, picture);
    }
    config.CalLeft = layout.Grid.x();
    config.CalTop = layout.Grid.y();

    for (const CalendarText& text : layout.Texts) {
        if (text.kind == CalendarText::Today && !config.CalCurrDayBackground.isEmpty()) {
            // Today's picture is taken once (there is one today in a month).
            const QImage picture = ahead && ahead->Today.valid()
                                       ? ahead->Today.get()
                                       : LoadCalendarPicture(config.CalCurrDayBackground);
            const qint64 px = qint64(text.CellCentre.x()) - picture.width() / 2;
            const qint64 py = qint64(text.CellCentre.y()) - picture.height() / 2;
            if (Touches(area, px, py, picture.width(), picture.height()))
                painter.drawImage(QPoint(int(px), int(py)), picture);
        }
        // Positions are the text's top-left corner; Qt draws from the baseline.
        const QFont font = text.Font->ToQFont();
        const QFontMetrics metrics(font);
        // Both copies, with room for letters that reach beyond their advance.
        const qint64 reach = metrics.height();
        const qint64 tx = qint64(text.Position.x()) + qMin(0, layout.Shadow.x()) - reach;
        const qint64 ty = qint64(text.Position.y()) + qMin(0, layout.Shadow.y()) - reach;
        const qint64 width = metrics.horizontalAdvance(text.Text) + qAbs(layout.Shadow.x()) + 2 * reach;
        const qint64 height = metrics.height() + qAbs(layout.Shadow.y()) + 2 * reach;
        if (!Touches(area, tx, ty, width, height)) continue;
        painter.setFont(font);
        const int baseline = text.Position.y() + metrics.ascent();
        painter.setPen(Qt::black);
        painter.drawText(text.Position.x() + layout.Shadow.x(), baseline + layout.Shadow.y(), text.Text);
        painter.setPen(TColorToQColor(text.Font->Color));
        painter.drawText(text.Position.x(), baseline, text.Text);
    }
}
