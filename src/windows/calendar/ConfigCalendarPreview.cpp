// The calendar settings window's live preview: the calendar drawn on a sample of the screen as the
// settings stand, a moment after the last change.
#include "windows/calendar/ConfigCalendar.h"

#include "core/Messages.h"
#include "core/Paths.h"
#include "core/ScreenSize.h"
#include "core/data/ConfigStore.h"
#include "core/data/tConfig.h"
#include "core/image/Calendar.h"
#include "core/image/Filters.h"
#include "core/image/Resampler.h"
#include "core/search/FindFile.h"
#include "core/services/FontCharsets.h"
#include "core/themes/CalendarThemes.h"
#include "core/themes/ProfileFile.h"
#include "core/types/TColor.h"
#include "windows/calendar/ConfigCalendarShared.h"
#include "windows/downloads/Downloads.h"
#include "windows/support/ColorSelect.h"
#include "windows/support/SpinEdit.h"
#include "windows/support/WindowSeams.h"
#include "windows/support/WindowSupport.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The preview's fixed place on its sample: whatever the window's margins and position say.
constexpr int kPreviewMargin = 10;

// How many times the sample's size, each way, the sample may grow to take a calendar that would be
// cut: 2800 x 2000 pixels, 16 MiB.
constexpr double kMaxGrowth = 8;

// The calendar on the sample as the wallpaper will show it, at the margin from the sample's top-left
// corner. A calendar that ends inside the sample is drawn at its own size. A larger one, which would
// be cut, is drawn on the sample grown to take it with the margin all round and then brought down to
// the sample's size, so that no row of it is cut off; around the calendar the sample stays as it is.
// However large the calendar (a typed box size can be any), the sample grows no more than kMaxGrowth
// times: the calendar is drawn onto it that much smaller, and the preview takes no more memory.
void DrawPreviewCalendar(QImage& preview, tConfig& record) {
    // Wide: the settings and a picture's header can claim any size.
    qint64 width = qint64{record.CalInnerX} + record.CalTextboxWidth;
    qint64 height = qint64{record.CalInnerY} + record.CalTextboxHeight;
    const QSize picture = QImageReader(record.CalBackground).size();
    if (picture.isValid()) {
        width = std::max<qint64>(width, picture.width());
        height = std::max<qint64>(height, picture.height());
    }
    if (kPreviewMargin + width <= preview.width() && kPreviewMargin + height <= preview.height()) {
        DrawCalendar(preview, record);
        return;
    }
    const double scale = std::max(double(width + 2 * kPreviewMargin) / preview.width(),
                                  double(height + 2 * kPreviewMargin) / preview.height());
    const double growth = std::min(scale, kMaxGrowth);
    // The calendar's size on the grown sample to its own: 1 while the sample grows enough to take it.
    const double drawnScale = growth / scale;
    QImage grown = preview.copy();
    ResampleBitmap(grown, int(std::ceil(preview.width() * growth)), int(std::ceil(preview.height() * growth)),
                   rfBilinear);
    DrawCalendar(grown, record, nullptr, drawnScale);
    const QRectF drawn(kPreviewMargin, kPreviewMargin, double(width), double(height));
    QPainter painter(&preview);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(
        QRectF(drawn.x() / scale, drawn.y() / scale, drawn.width() / scale, drawn.height() / scale), grown,
        QRectF(drawn.x() * drawnScale, drawn.y() * drawnScale, drawn.width() * drawnScale,
               drawn.height() * drawnScale));
}

} // namespace

using namespace calendar_settings;

// ---------------------------------------------------------------------------------------------------
// Live preview

void TfrmCalendarSettings::objTimerTimer() {
    // A box of the preview keeps events flowing; its ticks must not draw (and box) again meanwhile.
    if (m_drawing || !PreviewPending) return;
    cmdThemeSave->setEnabled(true);
    cmdThemeCancel->setEnabled(true);
    AssignFonts();
    CalendarTest();
}

void TfrmCalendarSettings::AssignFonts() {
    struct Source {
        TFont& Font;
        QComboBox* Face;
        TSpinEdit* Size;
        TsColorSelect* Color;
        QToolButton* Bold;
        QToolButton* Italic;
        QComboBox* Charset;
    };
    const Source sources[] = {
        {WorkMonthFont, cboFontMonthYear, spFontSizeMonthYear, clColorMonthYear, cmdFontMonthYearBold,
         cmdFontMonthYearItalic, cboCharSetMonthYear},
        {WorkWeekDaysFont, cboFontWeekDays, spFontSizeWeekdays, clColorWeekdays, cmdFontWeekDaysBold,
         cmdFontWeekDaysItalic, cboCharSetWeekDays},
        {WorkMonthDaysFont, cboFontMonthDays, spFontSizeMonthDays, clColorMonthDays, cmdFontMonthDaysBold,
         cmdFontMonthDaysItalic, nullptr},
        {WorkCurrDayFont, cboFontCurrDay, spFontSizeCurrDay, clColorCurrDay, cmdFontCurrDayBold,
         cmdFontCurrDayItalic, nullptr},
    };
    for (const Source& s : sources) {
        s.Font.Name = FaceName(s.Face);
        s.Font.Size = s.Size->Number();
        s.Font.Color = s.Color->ColorValue();
        s.Font.Bold = s.Bold->isChecked();
        s.Font.Italic = s.Italic->isChecked();
        if (!s.Charset) continue;
        for (const TCharSetRec& row : CharSetTable)
            if (s.Charset->currentText() == QLatin1String(row.Name))
                s.Font.Charset = static_cast<uint8_t>(row.Charset);
    }
}

void TfrmCalendarSettings::CalendarTest() {
    m_drawing = true;
    // Every drawing starts over on a fresh copy of the sample wallpaper.
    m_preview = m_original.copy();
    try {
        // A settings record of what the controls show, the calendar in the preview's corner.
        tConfig record;
        record.CalMarginHorizontal = kPreviewMargin;
        record.CalMarginVertical = kPreviewMargin;
        record.CalPosition = 0;
        record.CalWidth = lblcw->property("Tag").toInt();
        record.CalHeight = lblch->property("Tag").toInt();
        record.CalTextboxWidth = txtCalBoxWidth->Number();
        record.CalTextboxHeight = txtCalBoxHeight->Number();
        record.CalInnerX = static_cast<int16_t>(txtInnerX->Number());
        record.CalInnerY = static_cast<int16_t>(txtInnerY->Number());
        record.CalHeader = static_cast<int8_t>(cboCalendarHeader->currentIndex());
        record.CalMonthAlign = static_cast<uint8_t>(cboMonthAlign->currentIndex());
        record.CalWeekBegins = static_cast<uint8_t>(cboWeekBegins->currentIndex());
        record.CalTextShadowDirection = static_cast<uint8_t>(cboTextShadowDirection->currentIndex());
        record.CalTextShadow = chkTextShadow->isChecked();
        record.CalTextShadowOffset = static_cast<int8_t>(txtTextShadowOffset->Number());
        record.CalMonthFont = WorkMonthFont;
        record.CalWeekDaysFont = WorkWeekDaysFont;
        record.CalMonthDaysFont = WorkMonthDaysFont;
        record.CalCurrDayFont = WorkCurrDayFont;
        // Drawn only over a background picture that exists.
        if (IsFile(txtBackground->text())) {
            record.CalBackground = txtBackground->text();
            if (IsFile(txtCurrDayBackground->text()))
                record.CalCurrDayBackground = txtCurrDayBackground->text();
            DrawPreviewCalendar(m_preview, record);
        }
    } catch (const std::exception&) {
        // What was drawn until then stays on the preview.
        imgPrevCalendar->setPixmap(QPixmap::fromImage(m_preview));
        ShowErrorBox(strErrorCantDrawCalendar);
        PreviewPending = false;
        m_drawing = false;
        return;
    }
    imgPrevCalendar->setPixmap(QPixmap::fromImage(m_preview));
    PreviewPending = false;
    m_drawing = false;
}
