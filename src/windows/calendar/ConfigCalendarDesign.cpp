// The calendar settings window's design: its own pictures, drawn here so they follow no skin's palette
// (the arrows and the cross are the shared glyphs), its controls and where they stand, and the face and
// character set lists.
#include "windows/calendar/ConfigCalendar.h"

#include "core/Exceptions.h"
#include "core/Messages.h"
#include "core/Paths.h"
#include "core/ScreenSize.h"
#include "core/data/ConfigStore.h"
#include "core/data/tConfig.h"
#include "core/image/Bitmap24.h"
#include "core/image/Calendar.h"
#include "core/search/FindFile.h"
#include "core/services/FontCharsets.h"
#include "core/themes/CalendarThemes.h"
#include "core/themes/ProfileFile.h"
#include "core/types/TColor.h"
#include "windows/calendar/ConfigCalendarShared.h"
#include "windows/downloads/Downloads.h"
#include "windows/support/ColorSelect.h"
#include "windows/support/Glyphs.h"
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
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <array>

namespace {

// Interval given to objTimer when Design creates it; the timer is started only at the very end of
// Design.
constexpr int kPreviewInterval = 750;
// ---------------------------------------------------------------------------------------------------
// The pictures of the window, drawn here so they follow no skin's palette.

QPixmap Canvas(int w, int h) {
    // QPixmap starts with undefined pixels, so the fill makes every pixel the painter leaves
    // untouched see-through behind the drawn shape.
    QPixmap pixmap(w, h);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A small screen with the calendar's place marked on it.
QIcon PositionPicture(int position) {
    // Position is a 0..8 index read row by row, three columns per row, in the same order as the
    // cboCalPosition items. The 22×15 outline is the screen and the small red box is the calendar.
    QPixmap pixmap = Canvas(24, 18);
    QPainter p(&pixmap);
    p.setPen(QColor(70, 78, 92));
    p.setBrush(QColor(172, 200, 232));
    p.drawRect(1, 1, 22, 15);
    // Position 5 (Middle-right) gives col 2 and row 1, so the mark is drawn at (17, 7). Position 8
    // gives (17, 11), and its 5×3 box still ends inside the outline at x 22 and y 14.
    const int col = position % 3, row = position / 3;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(196, 52, 52));
    p.drawRect(3 + col * 7, 3 + row * 4, 5, 3);
    return QIcon(pixmap);
}

// Three lines of text aligned left, centred or right.
QIcon AlignPicture(int align) {
    // Align 0, 1 and 2 match the Left, Center and Right items of cboMonthAlign. The three lines
    // sit at y 3, 8 and 13 with differing lengths so the alignment shows.
    QPixmap pixmap = Canvas(20, 16);
    QPainter p(&pixmap);
    p.setPen(QPen(QColor(112, 124, 142), 2));
    const int widths[] = {16, 10, 13};
    for (int i = 0; i < 3; ++i) {
        const int w = widths[i];
        // For the 10-pixel line, left gives x 2, centre gives 10 − 5 = 5 and right gives 18 − 10 =
        // 8. Any align other than 0 or 1 is drawn right-aligned.
        const int x = align == 0 ? 2 : align == 1 ? 10 - w / 2 : 18 - w;
        p.drawLine(x, 3 + i * 5, x + w, 3 + i * 5);
    }
    return QIcon(pixmap);
}

// A letter with its black copy up-left, up-right, down-left or down-right.
QIcon ShadowPicture(int direction) {
    // Directions 0..3 are up-left, up-right, down-left and down-right, matching the icon-only
    // items of cboTextShadowDirection by index.
    QPixmap pixmap = Canvas(22, 18);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font;
    font.setPixelSize(14);
    font.setBold(true);
    p.setFont(font);
    // Odd directions (1, 3) shift the shadow right and even ones left. Directions 2 and 3 shift it
    // down and 0 and 1 up, so direction 2 gives dx −2 and dy +2.
    const int dx = (direction == 1 || direction == 3) ? 2 : -2;
    const int dy = direction >= 2 ? 2 : -2;
    const QRect box(2, 1, 18, 16);
    p.setPen(Qt::black);
    // The black copy is painted first so that the gold letter drawn next covers it, leaving only
    // the offset edge visible.
    p.drawText(box.translated(dx, dy), Qt::AlignCenter, QStringLiteral("A"));
    p.setPen(QColor(240, 196, 40));
    p.drawText(box, Qt::AlignCenter, QStringLiteral("A"));
    return QIcon(pixmap);
}

// A blue arrow points down into an open grey tray. The arrow's two head strokes meet at (10, 13),
// just inside the tray, whose top ends are left open at y 13.
QIcon DownloadPicture() {
    QPixmap pixmap = Canvas(20, 20);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 110, 190), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(10, 2, 10, 12);
    p.drawLine(5, 8, 10, 13);
    p.drawLine(15, 8, 10, 13);
    p.setPen(QPen(QColor(112, 124, 142), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygon({QPoint(3, 13), QPoint(3, 17), QPoint(17, 17), QPoint(17, 13)}));
    return QIcon(pixmap);
}

// A folder picture made of two rectangles, the body and the tab above its left end. It is used as
// the trailing browse action on both picture fields.
QIcon BrowsePicture() {
    QPixmap pixmap = Canvas(16, 16);
    QPainter p(&pixmap);
    p.setPen(QColor(60, 66, 78));
    p.setBrush(QColor(232, 196, 92));
    p.drawRect(1, 4, 13, 9);
    p.drawRect(1, 2, 5, 2);
    return QIcon(pixmap);
}

// ---------------------------------------------------------------------------------------------------

// A picture file's field: filled by the browse button or by a picture dropped on it.
QLineEdit* NewFileField(QWidget* parent, const char* name, const QRect& geometry) {
    // Read-only means the text changes only through the browse action or a drop. Accepting drops
    // lets drag events reach the window's event filter, which DesignSettings installs on both file
    // fields.
    auto* field = NewControl<QLineEdit>(parent, name, geometry);
    field->setReadOnly(true);
    field->setAcceptDrops(true);
    return field;
}

// A caption and its number field on one row: the caption at (left, top + 2), the field 80 pixels on.
void NumberField(QWidget* parent, QLabel*& label, const char* labelName, const char* text, TSpinEdit*& field,
                 const char* fieldName, int left, int top) {
    // The label is 80 wide and the field 78 wide, so a pair spans 158 pixels. The columns used at
    // left 20 and 190 therefore run 20..178 and 190..348 without overlapping. The label sits 2
    // pixels lower so its text lines up with the field's.
    label = NewLabel(parent, labelName, QString::fromLatin1(text), QRect(left, top + 2, 80, 24));
    field = NewControl<TSpinEdit>(parent, fieldName, QRect(left + 80, top, 78, 26));
}

// A face's name as a theme can give it: the font system names a family that more than one maker
// supplies with the maker after it ("Nimbus Sans [urw]"), which no other machine knows the face by.
QString FaceWithoutFoundry(const QString& face) {
    // Captures everything before a final space-and-bracketed part: "Nimbus Sans [urw]" gives
    // "Nimbus Sans". A name with no trailing bracket comes back unchanged. The expression is
    // static, so it is compiled once.
    static const QRegularExpression foundry(QStringLiteral("^(.+) \\[[^\\]]*\\]$"));
    const QRegularExpressionMatch match = foundry.match(face);
    return match.hasMatch() ? match.captured(1) : face;
}

// The face the system draws for "Arial" where no face of that name is installed.
QString ArialSubstitute() {
    // QFontInfo reports the family the font system actually matched for a request of "Arial". The
    // foundry suffix is stripped so the name can be found in the lists FillFaces builds. Being
    // static, it is worked out on the first call and then reused.
    static const QString face = FaceWithoutFoundry(QFontInfo(QFont(QStringLiteral("Arial"))).family());
    return face;
}

} // namespace

using namespace calendar_settings;

// Lays out a fixed 810×489 window. The preview column runs from x 20 to 400 and the settings
// scroll area from 410 to 790, with OK and Cancel under the preview.
void TfrmCalendarSettings::Design() {
    setWindowTitle(QStringLiteral("Calendar settings"));
    setWindowFlags(kDialogFlags);
    setFixedSize(810, 489);
    // The picture buttons keep their design size whatever a skin pads buttons with, and OK and Cancel
    // the width of the preview above them.
    setStyleSheet(QStringLiteral("QPushButton#cmdDownloadThemes, TsColorSelect"
                                 " { min-width: 0px; padding-left: 0px; padding-right: 0px; }"
                                 "QPushButton#cmdOk, QPushButton#cmdCancel"
                                 " { min-width: 0px; padding-left: 6px; padding-right: 6px; }"));
    const QSize screen = LogicalScreen(this);
    // Centres the window on the logical screen; on a 1920×1080 screen it moves to (555, 295). This
    // relies on setFixedSize above having set width() and height().
    move((screen.width() - width()) / 2, (screen.height() - height()) / 2);

    chkShowCalendar = NewCheck(this, "chkShowCalendar", QStringLiteral("Show calendar on the wallpaper"));
    chkShowCalendar->setGeometry(20, 8, 330, 24);

    // Both labels are created hidden and only hold the Previous and Next glyphs at 16 pixels;
    // nothing in Design shows them.
    imgArrowLeft = NewControl<QLabel>(this, "imgArrowLeft");
    imgArrowLeft->setPixmap(GlyphIcon(Glyph::Previous, 16).pixmap(16, 16));
    imgArrowLeft->hide();
    imgArrowRight = NewControl<QLabel>(this, "imgArrowRight");
    imgArrowRight->setPixmap(GlyphIcon(Glyph::Next, 16).pixmap(16, 16));
    imgArrowRight->hide();
    // 810 − 46 = 764, so the 26-wide button ends at x 790, the same right edge as
    // pnlCalendarConfig. This needs setFixedSize to have run first.
    cmdToggle = NewControl<QToolButton>(this, "cmdToggle", QRect(width() - 46, 6, 26, 26));
    cmdToggle->setToolTip(QStringLiteral("Toggle basic or advanced mode"));
    cmdToggle->setIconSize(QSize(16, 16));

    lblTheme = NewLabel(this, "lblTheme", QStringLiteral("Theme"), QRect(20, 36, 200, 18));
    // Created empty; each theme name is added by objFolders' match handler further down.
    cboTheme = NewList(this, "cboTheme", {}, QRect(20, 55, 320, 28));
    // Spans 346..400 so it ends on the preview panel's right edge. It carries no text, only the
    // icon, and the style sheet above stops a skin from padding it wider.
    cmdDownloadThemes = NewButton(this, "cmdDownloadThemes", QString(), QRect(346, 55, 54, 28));
    cmdDownloadThemes->setToolTip(QStringLiteral("Donwload more themes from Internet"));
    cmdDownloadThemes->setIcon(DownloadPicture());
    cmdDownloadThemes->setIconSize(QSize(20, 20));

    // Children of this panel are placed in its own coordinates, so the 350-wide preview and labels
    // at x 15 fit its 380 width.
    pnlPreview = NewControl<QFrame>(this, "pnlPreview", QRect(20, 93, 380, 330));
    pnlPreview->setFrameShape(QFrame::StyledPanel);
    lblCalendarPreview =
        NewLabel(pnlPreview, "lblCalendarPreview", QStringLiteral("Calendar preview"), QRect(15, 6, 350, 20));
    // A copy of the label's own font is made bold, so the family and size set by the skin are
    // kept.
    QFont bold = lblCalendarPreview->font();
    bold.setBold(true);
    lblCalendarPreview->setFont(bold);
    // Its 350×250 size is the size m_original is scaled to below, so the preview image fills it
    // exactly.
    imgPrevCalendar = NewControl<QLabel>(pnlPreview, "imgPrevCalendar", QRect(15, 28, 350, 250));
    lblInformation = NewLabel(
        pnlPreview, "lblInformation",
        QStringLiteral("The changes that you made here will take effect in the next wallpaper change."),
        QRect(15, 284, 350, 40));
    lblInformation->setWordWrap(true);
    lblInformation->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // The sample wallpaper under the preview: a 24-bit bitmap of the preview's size.
    imgOriginal = NewControl<QLabel>(this, "imgOriginal");
    imgOriginal->hide();
    // The sample is stretched to 350×250 regardless of its aspect ratio and converted to the
    // 24-bit format. If the resource cannot be read, the image stays null through scaling and
    // conversion, which the check below catches.
    m_original = QImage(QStringLiteral(":/pictures/calendar-sample.svg"))
                     .scaled(350, 250, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                     .convertToFormat(kBitmap24Format);
    // The fallback is a plain blue bitmap of the same size and format, so later drawing on the
    // preview works either way.
    if (m_original.isNull()) {
        m_original = QImage(350, 250, kBitmap24Format);
        m_original.fill(QColor(70, 110, 160));
    }
    imgOriginal->setPixmap(QPixmap::fromImage(m_original));
    // QImage::copy makes a separate image, so anything drawn on m_preview leaves m_original as it
    // was for the next redraw.
    m_preview = m_original.copy();
    imgPrevCalendar->setPixmap(QPixmap::fromImage(m_preview));

    // Over the information label while it shows a theme's faults.
    pnlError = NewControl<QFrame>(pnlPreview, "pnlError", QRect(15, 281, 350, 46));
    pnlError->setAutoFillBackground(true);
    imgError = NewControl<QLabel>(pnlError, "imgError", QRect(0, 2, 24, 24));
    imgError->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(22, 22));
    // Starts at x 28, right of the 24-wide icon, and fills the rest of the 350 width. With no
    // wrapping and an always-on scroll bar, long fault lines stay one per row.
    mLogErrors = NewControl<QPlainTextEdit>(pnlError, "mLogErrors", QRect(28, 0, 322, 46));
    mLogErrors->setReadOnly(true);
    mLogErrors->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mLogErrors->setLineWrapMode(QPlainTextEdit::NoWrap);
    pnlError->hide();
    mLogErrors->hide();

    // OK keeps the dialog's auto-default that NewButton would take away: it is the default button.
    cmdOk = NewControl<QPushButton>(this, "cmdOk", QRect(220, 441, 85, 30));
    cmdOk->setText(QStringLiteral("&Ok"));
    cmdOk->setDefault(true);
    // OK spans 220..305 and Cancel 315..400, ending on the preview's right edge. Their top at 441
    // leaves the bottom 18 pixels of the 489-high window free.
    cmdCancel = NewButton(this, "cmdCancel", QStringLiteral("&Cancel"), QRect(315, 441, 85, 30));

    // The scroll area spans 410..790 by 36..433. The 358×790 inner panel is taller than the 397
    // visible, hence the always-on vertical bar and no horizontal one.
    pnlCalendarConfig = NewControl<QScrollArea>(this, "pnlCalendarConfig", QRect(410, 36, 380, 397));
    pnlCalendarConfig->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pnlCalendarConfig->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Created without a parent and fully built by DesignSettings before setWidget hands it to the
    // scroll area, which then owns it.
    auto* settings = NewControl<QWidget>(nullptr, "pnlCalendarSettings");
    settings->setFixedSize(358, 790);
    DesignSettings(settings);
    pnlCalendarConfig->setWidget(settings);

    // The measured background size; the OK's refusals.
    lblcw = NewLabel(this, "lblcw", QString());
    // Both start with a Tag property of 0 and stay hidden.
    lblcw->setProperty("Tag", 0);
    lblcw->hide();
    lblch = NewLabel(this, "lblch", QString());
    lblch->setProperty("Tag", 0);
    lblch->hide();
    lblBoxTooWide = NewLabel(this, "lblBoxTooWide",
                             QStringLiteral("The text box is wider than the screen. Make it narrower."));
    lblBoxTooWide->hide();
    lblBoxTooHigh = NewLabel(this, "lblBoxTooHigh",
                             QStringLiteral("The text box is higher than the screen. Make it lower."));
    lblBoxTooHigh->hide();

    // Starting the timer after every control and handler exists means the first tick never meets a
    // half-built window.
    objTimer = NewTimer(this, "objTimer", kPreviewInterval);
    objFolders = NewComponent<TFindFile>(this, "objFolders");
    // Each file TFindFile matches appends its Name to cboTheme; nothing here removes duplicates or
    // sorts the names.
    objFolders->OnFileMatch = [this](TFindFile*, const TFileDetails& found) {
        cboTheme->addItem(found.Name);
    };

    OnStateClick(chkShowCalendar, this, &TfrmCalendarSettings::chkShowCalendarClick);
    OnClick(cmdToggle, this, &TfrmCalendarSettings::cmdToggleClick);
    OnUserChange(cboTheme, this, &TfrmCalendarSettings::cboThemeChange);
    OnClick(cmdDownloadThemes, this, &TfrmCalendarSettings::cmdDownloadThemesClick);
    OnClick(cmdOk, this, &TfrmCalendarSettings::cmdOkClick);
    OnClick(cmdCancel, this, &TfrmCalendarSettings::cmdCancelClick);
    OnTimer(objTimer, this, &TfrmCalendarSettings::objTimerTimer);
    objTimer->start();
}

// Builds the scrolling settings panel top to bottom. Rows are placed by absolute y inside the
// 358×790 panel, ending with the theme save and cancel buttons at y 762..788.
void TfrmCalendarSettings::DesignSettings(QWidget* panel) {
    lblBackground = NewLabel(panel, "lblBackground", QStringLiteral("Background"), QRect(8, 6, 340, 18));
    txtBackground = NewFileField(panel, "txtBackground", QRect(8, 24, 340, 26));

    // The label and its info picture side by side, whatever length the label's text takes.
    auto* margin = new QWidget(panel);
    // Zero layout margins keep the label's text at x 8, in line with the other section captions.
    margin->setGeometry(8, 56, 340, 22);
    auto* marginRow = new QHBoxLayout(margin);
    marginRow->setContentsMargins(0, 0, 0, 0);
    marginRow->setSpacing(6);
    lblCalendarMargin = NewLabel(margin, "lblCalendarMargin", QStringLiteral("Screen margin"));
    imgInfoNotApplyPreview = NewControl<QLabel>(margin, "imgInfoNotApplyPreview");
    imgInfoNotApplyPreview->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(14, 14));
    imgInfoNotApplyPreview->setToolTip(QStringLiteral("Do not apply in preview"));
    marginRow->addWidget(lblCalendarMargin);
    marginRow->addWidget(imgInfoNotApplyPreview);
    marginRow->addStretch();
    // Both fields sit at y 80, just under the margin caption row that ends at 78.
    NumberField(panel, lblMarginHoriz, "lblMarginHoriz", "Horizontal", txtMarginHoriz, "txtMarginHoriz", 20,
                80);
    NumberField(panel, lblMarginVert, "lblMarginVert", "Vertical", txtMarginVert, "txtMarginVert", 190, 80);

    lblTextBoxDimensions = NewLabel(panel, "lblTextBoxDimensions", QStringLiteral("Text box dimensions"),
                                    QRect(8, 114, 340, 18));
    NumberField(panel, lblCalBoxWidth, "lblCalBoxWidth", "Width", txtCalBoxWidth, "txtCalBoxWidth", 20, 136);
    NumberField(panel, lblCalBoxHeight, "lblCalBoxHeight", "Height", txtCalBoxHeight, "txtCalBoxHeight", 190,
                136);

    lblInnerPosition = NewLabel(panel, "lblInnerPosition", QStringLiteral("Text box inner position"),
                                QRect(8, 170, 340, 18));
    NumberField(panel, lblInnerX, "lblInnerX", "X", txtInnerX, "txtInnerX", 20, 192);
    NumberField(panel, lblInnerY, "lblInnerY", "Y", txtInnerY, "txtInnerY", 190, 192);

    lblCalPosition =
        NewLabel(panel, "lblCalPosition", QStringLiteral("Position in the screen"), QRect(8, 226, 175, 18));
    cboCalPosition = NewList(
        panel, "cboCalPosition",
        {QStringLiteral("Upper-left"), QStringLiteral("Upper-center"), QStringLiteral("Upper-right"),
         QStringLiteral("Middle-left"), QStringLiteral("Middle-center"), QStringLiteral("Middle-right"),
         QStringLiteral("Lower-left"), QStringLiteral("Lower-center"), QStringLiteral("Lower-right")},
        QRect(8, 245, 175, 28));
    cboCalPosition->setIconSize(QSize(24, 18));
    // Icons are matched by index, so PositionPicture(0) is Upper-left and PositionPicture(8) is
    // Lower-right, the same order as the items.
    for (int i = 0; i < cboCalPosition->count(); ++i) cboCalPosition->setItemIcon(i, PositionPicture(i));
    // Index 8 makes Lower-right the starting choice.
    cboCalPosition->setCurrentIndex(8);
    lblWeekBegins = NewLabel(panel, "lblWeekBegins", QStringLiteral("Week begins"), QRect(193, 226, 155, 18));
    cboWeekBegins = NewList(panel, "cboWeekBegins", {QStringLiteral("Sunday"), QStringLiteral("Monday")},
                            QRect(193, 245, 155, 28));

    lblCalendarHeader =
        NewLabel(panel, "lblCalendarHeader", QStringLiteral("Calendar header"), QRect(8, 280, 165, 18));
    cboCalendarHeader =
        NewList(panel, "cboCalendarHeader",
                {QStringLiteral("None"), QStringLiteral("Month"), QStringLiteral("Month+Year")},
                QRect(8, 299, 165, 28));
    lblMonthAlign =
        NewLabel(panel, "lblMonthAlign", QStringLiteral("Header alignment"), QRect(183, 280, 165, 18));
    cboMonthAlign = NewList(panel, "cboMonthAlign",
                            {QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right")},
                            QRect(183, 299, 165, 28));
    cboMonthAlign->setIconSize(QSize(20, 16));
    // AlignPicture(0..2) matches Left, Center and Right by index.
    for (int i = 0; i < cboMonthAlign->count(); ++i) cboMonthAlign->setItemIcon(i, AlignPicture(i));
    // Starts disabled. Only cboCalendarHeader has its own change handler among these lists.
    cboMonthAlign->setEnabled(false);

    chkTextShadow = NewCheck(panel, "chkTextShadow", QStringLiteral("Text shadow"));
    chkTextShadow->setGeometry(8, 336, 200, 22);
    pnlTextShadow = NewControl<QFrame>(panel, "pnlTextShadow", QRect(8, 360, 340, 34));
    // Disabling the frame disables its offset and direction controls with it. chkTextShadow's
    // click handler is connected later in this method.
    pnlTextShadow->setEnabled(false);
    NumberField(pnlTextShadow, lblTextShadowOffset, "lblTextShadowOffset", "Offset", txtTextShadowOffset,
                "txtTextShadowOffset", 12, 3);
    // The offset is limited to 1..5 pixels and starts at 1.
    txtTextShadowOffset->setRange(1, 5);
    txtTextShadowOffset->setValue(1);
    lblTextShadowDirection =
        NewLabel(pnlTextShadow, "lblTextShadowDirection", QStringLiteral("Direction"), QRect(182, 5, 80, 24));
    // Four items with empty text carry only the shadow pictures. Index i is direction i, which
    // ShadowPicture draws as up-left, up-right, down-left and down-right.
    cboTextShadowDirection = NewList(pnlTextShadow, "cboTextShadowDirection",
                                     {QString(), QString(), QString(), QString()}, QRect(262, 2, 70, 28));
    cboTextShadowDirection->setIconSize(QSize(22, 18));
    for (int i = 0; i < 4; ++i) cboTextShadowDirection->setItemIcon(i, ShadowPicture(i));

    // Group tops are 402, 494, 586 and 648. The first two are 86 high because they have a charset
    // row, ending at 488 and 580; the last two are 56 high, ending at 642 and 704. That leaves a
    // 6-pixel gap before each next group and before the label at 712.
    grpMonthYearFont = DesignFont(
        panel, "grpMonthYearFont", "Month and year font", 402, cboFontMonthYear, "cboFontMonthYear",
        spFontSizeMonthYear, "spFontSizeMonthYear", clColorMonthYear, "clColorMonthYear",
        cmdFontMonthYearBold, "cmdFontMonthYearBold", cmdFontMonthYearItalic, "cmdFontMonthYearItalic",
        &lblCharSetMonthYear, "lblCharSetMonthYear", &cboCharSetMonthYear, "cboCharSetMonthYear");
    grpWeekDaysFont =
        DesignFont(panel, "grpWeekDaysFont", "Weekdays names font", 494, cboFontWeekDays, "cboFontWeekDays",
                   spFontSizeWeekdays, "spFontSizeWeekdays", clColorWeekdays, "clColorWeekdays",
                   cmdFontWeekDaysBold, "cmdFontWeekDaysBold", cmdFontWeekDaysItalic, "cmdFontWeekDaysItalic",
                   &lblCharSetWeekDays, "lblCharSetWeekDays", &cboCharSetWeekDays, "cboCharSetWeekDays");
    // Passing null charset pointers makes DesignFont skip the charset row and use the 56-pixel
    // height. Only the month-and-year and weekday groups get charset lists.
    grpMonthDaysFont =
        DesignFont(panel, "grpMonthDaysFont", "Days of the month font", 586, cboFontMonthDays,
                   "cboFontMonthDays", spFontSizeMonthDays, "spFontSizeMonthDays", clColorMonthDays,
                   "clColorMonthDays", cmdFontMonthDaysBold, "cmdFontMonthDaysBold", cmdFontMonthDaysItalic,
                   "cmdFontMonthDaysItalic", nullptr, nullptr, nullptr, nullptr);
    grpCurrDayFont = DesignFont(
        panel, "grpCurrDayFont", "Current day font", 648, cboFontCurrDay, "cboFontCurrDay", spFontSizeCurrDay,
        "spFontSizeCurrDay", clColorCurrDay, "clColorCurrDay", cmdFontCurrDayBold, "cmdFontCurrDayBold",
        cmdFontCurrDayItalic, "cmdFontCurrDayItalic", nullptr, nullptr, nullptr, nullptr);
    // FillFaces reads all four face lists, so it must follow the four DesignFont calls. SelectFace
    // then needs the filled lists in order to find "Arial" or its substitute.
    FillFaces();
    for (QComboBox* faces : {cboFontMonthYear, cboFontWeekDays, cboFontMonthDays, cboFontCurrDay})
        SelectFace(faces, QStringLiteral("Arial"));

    lblCurrDayBackground =
        NewLabel(panel, "lblCurrDayBackground", QStringLiteral("Current day background (optional)"),
                 QRect(8, 712, 340, 18));
    // At 308 wide the field ends at x 316, leaving room for the 26-wide remove button at 322..348.
    txtCurrDayBackground = NewFileField(panel, "txtCurrDayBackground", QRect(8, 730, 308, 26));
    // These picture buttons take the look's icon size, which NewPictureButton would fix.
    cmdCurrDayBackRemove = NewControl<QToolButton>(panel, "cmdCurrDayBackRemove", QRect(322, 730, 26, 26));
    cmdCurrDayBackRemove->setToolTip(QStringLiteral("Remove current day background"));
    cmdCurrDayBackRemove->setIcon(GlyphIcon(Glyph::Close, 16));

    // Both theme buttons start disabled at the bottom of the panel. Their y 762..788 fits inside
    // its 790 height.
    cmdThemeSave = NewControl<QToolButton>(panel, "cmdThemeSave", QRect(286, 762, 28, 26));
    cmdThemeSave->setToolTip(QStringLiteral("Save theme changes"));
    cmdThemeSave->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    cmdThemeSave->setEnabled(false);
    cmdThemeCancel = NewControl<QToolButton>(panel, "cmdThemeCancel", QRect(320, 762, 28, 26));
    cmdThemeCancel->setToolTip(QStringLiteral("Cancel theme changes "));
    cmdThemeCancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    cmdThemeCancel->setEnabled(false);

    // The file fields take no typing; a picture may be chosen in the dialog or dropped on them.
    QAction* browseBackground = txtBackground->addAction(BrowsePicture(), QLineEdit::TrailingPosition);
    browseBackground->setObjectName(QStringLiteral("actBrowseBackground"));
    connect(browseBackground, &QAction::triggered, this, [this] {
        Guarded([this] { ChoosePicture(txtBackground, ExtractFilePath(txtBackground->text())); });
    });
    QAction* browseCurrDay = txtCurrDayBackground->addAction(BrowsePicture(), QLineEdit::TrailingPosition);
    browseCurrDay->setObjectName(QStringLiteral("actBrowseCurrDayBackground"));
    connect(browseCurrDay, &QAction::triggered, this,
            [this] { Guarded([this] { ChoosePicture(txtCurrDayBackground, m_currDayFolder); }); });
    // The window's eventFilter sees the events of both file fields, of the first two face lists
    // and of the box-size and margin number fields.
    for (QLineEdit* field : {txtBackground, txtCurrDayBackground}) field->installEventFilter(this);
    for (QWidget* w : std::initializer_list<QWidget*>{cboFontMonthYear, cboFontWeekDays, txtCalBoxWidth,
                                                      txtCalBoxHeight, txtMarginHoriz, txtMarginVert})
        w->installEventFilter(this);

    using W = TfrmCalendarSettings;
    OnStateClick(chkTextShadow, this, &W::chkTextShadowClick);
    OnUserChange(cboCalendarHeader, this, &W::cboCalendarHeaderChange);
    OnChange(txtCalBoxWidth, this, &W::txtCalBoxWidthChange);
    OnChange(txtCalBoxHeight, this, &W::txtCalBoxHeightChange);
    OnClick(cmdFontMonthYearBold, this, &W::cmdFontMonthYearBoldClick);
    OnClick(cmdFontMonthYearItalic, this, &W::cmdFontMonthYearItalicClick);
    OnClick(cmdFontWeekDaysBold, this, &W::cmdFontWeekDaysBoldClick);
    OnClick(cmdFontWeekDaysItalic, this, &W::cmdFontWeekDaysItalicClick);
    OnClick(cmdFontMonthDaysBold, this, &W::cmdFontMonthDaysBoldClick);
    OnClick(cmdFontMonthDaysItalic, this, &W::cmdFontMonthDaysItalicClick);
    OnClick(cmdFontCurrDayBold, this, &W::cmdFontCurrDayBoldClick);
    OnClick(cmdFontCurrDayItalic, this, &W::cmdFontCurrDayItalicClick);
    OnClick(cmdCurrDayBackRemove, this, &W::cmdCurrDayBackRemoveClick);
    OnClick(cmdThemeSave, this, &W::cmdThemeSaveClick);
    OnClick(cmdThemeCancel, this, &W::cmdThemeCancelClick);
    // Every value control below reports to ValueChanged. The box width and height fields and
    // cboCalendarHeader are left out because they have their own handlers connected above.
    for (QLineEdit* e : {txtBackground, txtCurrDayBackground}) OnChange(e, this, &W::ValueChanged);
    // The static_cast chooses the OnChange that takes a QSpinBox for each TSpinEdit.
    for (TSpinEdit* s : {txtMarginHoriz, txtMarginVert, txtInnerX, txtInnerY, txtTextShadowOffset,
                         spFontSizeMonthYear, spFontSizeWeekdays, spFontSizeMonthDays, spFontSizeCurrDay})
        OnChange(static_cast<QSpinBox*>(s), this, &W::ValueChanged);
    // Only the two charset lists DesignFont created are listed; the other two groups have none.
    for (QComboBox* c :
         {cboCalPosition, cboMonthAlign, cboWeekBegins, cboTextShadowDirection, cboFontMonthYear,
          cboFontWeekDays, cboFontMonthDays, cboFontCurrDay, cboCharSetMonthYear, cboCharSetWeekDays})
        OnUserChange(c, this, &W::ValueChanged);
    for (TsColorSelect* c : {clColorMonthYear, clColorWeekdays, clColorMonthDays, clColorCurrDay})
        ConnectGuarded(c, &TsColorSelect::ColorChanged, this, &W::ValueChanged);
    // A face the user picks is the face, whatever the theme named.
    for (QComboBox* faces : {cboFontMonthYear, cboFontWeekDays, cboFontMonthDays, cboFontCurrDay})
        connect(faces, &QComboBox::activated, faces, [faces] { faces->setProperty(kThemeFace, QString()); });
}

// Builds one font group: face list, size, colour, bold and italic in a row at x 8, 150, 218, 278
// and 306. When charset is given, a charset label and list are added on a second row. charsetLabel
// is written only when charset is non-null, so both pointers must be given or both left null. The
// new controls come back through the reference and pointer parameters.
QGroupBox* TfrmCalendarSettings::DesignFont(QWidget* panel, const char* group, const char* title, int top,
                                            QComboBox*& face, const char* faceName, TSpinEdit*& size,
                                            const char* sizeName, TsColorSelect*& color,
                                            const char* colorName, QToolButton*& bold, const char* boldName,
                                            QToolButton*& italic, const char* italicName,
                                            QLabel** charsetLabel, const char* charsetLabelName,
                                            QComboBox** charset, const char* charsetName) {
    auto* box = NewControl<QGroupBox>(panel, group, QRect(8, top, 340, charset ? 86 : 56));
    box->setTitle(QString::fromLatin1(title));
    face = NewList(box, faceName, {}, QRect(8, 22, 138, 26));
    size = NewControl<TSpinEdit>(box, sizeName, QRect(150, 22, 64, 26));
    // Every group starts at size 12 in black.
    size->setValue(12);
    color = NewControl<TsColorSelect>(box, colorName, QRect(218, 22, 56, 26));
    color->SetColorValue(clBlack);
    // isBold true gives a bold, upright letter; false gives an italic, normal-weight one. Being
    // checkable, each button holds an on or off state.
    auto styleButton = [box](const char* name, const QString& letter, bool isBold, int left) {
        auto* b = NewControl<QToolButton>(box, name, QRect(left, 22, 26, 26));
        b->setText(letter);
        QFont f = b->font();
        f.setBold(isBold);
        f.setItalic(!isBold);
        f.setFamily(QStringLiteral("Serif"));
        b->setFont(f);
        b->setCheckable(true);
        return b;
    };
    bold = styleButton(boldName, QStringLiteral("B"), true, 278);
    italic = styleButton(italicName, QStringLiteral("I"), false, 306);
    if (charset) {
        *charsetLabel =
            NewLabel(box, charsetLabelName, QStringLiteral("Font charset"), QRect(8, 56, 110, 24));
        *charset = NewList(box, charsetName, {}, QRect(120, 54, 212, 26));
    }
    return box;
}

// Refills the four face lists from the installed families with foundry suffixes stripped.
// removeDuplicates folds "X [a]" and "X [b]" into one "X". Each list keeps its current face when
// that face still appears exactly.
void TfrmCalendarSettings::FillFaces() {
    QStringList faces;
    for (const QString& family : QFontDatabase::families()) faces << FaceWithoutFoundry(family);
    faces.removeDuplicates();
    for (QComboBox* list : {cboFontMonthYear, cboFontWeekDays, cboFontMonthDays, cboFontCurrDay}) {
        // With no current item the remembered name is empty, and the list is left with no
        // selection after refilling.
        const QString chosen = list->currentIndex() >= 0 ? list->currentText() : QString();
        // Blocking signals keeps clear, addItems and the reselection from reaching the change
        // handlers connected to these lists.
        const QSignalBlocker blocker(list);
        list->clear();
        list->addItems(faces);
        list->setCurrentIndex(
            chosen.isEmpty() ? -1 : list->findText(chosen, Qt::MatchExactly | Qt::MatchCaseSensitive));
    }
}

// Selects a theme's face, falling back first to "Arial" and then to the face drawn in its place.
// If none of these is present, the list is left with no selection at index −1.
void TfrmCalendarSettings::SelectFace(QComboBox* faces, const QString& name) {
    const auto exact = Qt::MatchExactly | Qt::MatchCaseSensitive;
    // A theme saved with a maker's suffix finds its face without it.
    const QString face = FaceWithoutFoundry(name);
    int index = faces->findText(face, exact);
    // The property holds the theme's face name only when that face is missing, and is empty when
    // it was found. For a theme naming an uninstalled "Verdana", the property becomes "Verdana"
    // while the list shows the fallback.
    faces->setProperty(kThemeFace, index < 0 ? face : QString());
    if (index < 0) index = faces->findText(QStringLiteral("Arial"), exact);
    // Linux desktops rarely have "Arial": the face the system draws in its place keeps a face chosen.
    if (index < 0) index = faces->findText(ArialSubstitute(), exact);
    faces->setCurrentIndex(index);
}

// Lists the charsets GetFontCharsets gives for the selected face and selects the first. With no
// face selected, or no charsets returned, the list is empty at index −1.
void TfrmCalendarSettings::FillCharsets(QComboBox* face, QComboBox* charsets) {
    charsets->clear();
    QStringList names;
    if (face->currentIndex() >= 0) GetFontCharsets(face->currentText(), names);
    charsets->addItems(names);
    charsets->setCurrentIndex(names.isEmpty() ? -1 : 0);
}
