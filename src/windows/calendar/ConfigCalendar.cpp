#include "windows/calendar/ConfigCalendar.h"

#include "core/Exceptions.h"
#include "core/Messages.h"
#include "core/Paths.h"
#include "core/ScreenSize.h"
#include "core/data/ConfigStore.h"
#include "core/data/tConfig.h"
#include "core/image/Calendar.h"
#include "core/search/FindFile.h"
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
#include <array>

using namespace calendar_settings;

namespace {

TFont NewFont(const QFont& windowFont) {
    TFont font;
    font.Name = windowFont.family();
    font.Size = 8;
    font.Color = clBlack;
    font.Charset = 1; // DEFAULT_CHARSET
    return font;
}

} // namespace

TfrmCalendarSettings::TfrmCalendarSettings(QWidget* parent)
    : TDialogWindow(parent, &TfrmCalendarSettings::cmdCancelClick) {
    setObjectName(QStringLiteral("frmCalendarSettings"));
    Localizer = BuildWindow(
        this, [this] { Design(); }, [this] { FormCreate(); });
}

// ---------------------------------------------------------------------------------------------------
// Opening, layout, closing

void TfrmCalendarSettings::FormCreate() {
    // The window opens with the settings panel hidden: only the preview shows.
    cmdToggle->setProperty("Tag", 1);
    cmdToggleClick();
    // The face lists offer the faces of every theme's own fonts.
    ListThemes();
    bool themeFonts = false;
    for (int i = 0; i < cboTheme->count(); ++i)
        themeFonts = AddThemeFonts(ThemeFolder(cboTheme->itemText(i))) || themeFonts;
    if (themeFonts) FillFaces();
    // Every font starts as the window's own, for a theme that names none.
    WorkMonthFont = WorkWeekDaysFont = WorkMonthDaysFont = WorkCurrDayFont = NewFont(font());
    // The configured theme is selected; one whose folder is gone is said.
    if (cboTheme->count() > 0) {
        const int index =
            cboTheme->findText(AppConfig.CalThemeName, Qt::MatchExactly | Qt::MatchCaseSensitive);
        cboTheme->setCurrentIndex(index);
        if (index < 0) ShowErrorBox(strMsgThemeFolderNotFound);
    }
    // Its settings fill the controls, and the preview shows them.
    ReadTheme(AppConfig.CalThemeName);
    CalendarTest();
    // The box's click handling runs only when this changes it.
    chkShowCalendar->setChecked(AppConfig.WallpaperShowCalendar);
}

void TfrmCalendarSettings::cmdToggleClick() {
    int w = 0;
    if (cmdToggle->property("Tag").toInt() != 0) {
        w = pnlPreview->width() + 40;
        cmdToggle->setIcon(QIcon(imgArrowRight->pixmap()));
        pnlCalendarConfig->hide();
        cmdToggle->setProperty("Tag", 0);
    } else {
        w = pnlPreview->width() + pnlCalendarConfig->width() + 50;
        cmdToggle->setIcon(QIcon(imgArrowLeft->pixmap()));
        pnlCalendarConfig->show();
        cmdToggle->setProperty("Tag", 1);
    }
    setFixedSize(w, height());
    cmdToggle->move(w - 20 - cmdToggle->width(), cmdToggle->y());
    move(LogicalScreen(this).width() / 2 - w / 2, y());
}

void TfrmCalendarSettings::cmdCancelClick() {
    close();
}

bool TfrmCalendarSettings::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Pictures dropped on the file fields.
    if (watched == txtBackground || watched == txtCurrDayBackground) {
        if (type == QEvent::DragEnter || type == QEvent::DragMove) {
            auto* drag = static_cast<QDropEvent*>(event);
            const QList<QUrl> urls = drag->mimeData()->urls();
            if (!urls.isEmpty() && urls.first().isLocalFile())
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        if (type == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            const QList<QUrl> urls = drop->mimeData()->urls();
            if (!urls.isEmpty() && urls.first().isLocalFile()) {
                auto* field = static_cast<QLineEdit*>(watched);
                const QString path = QDir::toNativeSeparators(urls.first().toLocalFile());
                Guarded([field, path] { field->setText(path); });
                drop->acceptProposedAction();
            }
            return true;
        }
        return false;
    }
    // Entering and leaving fields, as the user moves between controls (a list's own drop-down and
    // another window taking the focus do not count).
    if (type == QEvent::FocusIn || type == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) return false;
        if (type == QEvent::FocusOut) {
            if (watched == cboFontMonthYear) Guarded([this] { cboFontMonthYearExit(); });
            if (watched == cboFontWeekDays) Guarded([this] { cboFontWeekDaysExit(); });
            if (watched == txtCalBoxWidth) Guarded([this] { txtCalBoxWidthExit(); });
            if (watched == txtCalBoxHeight) Guarded([this] { txtCalBoxHeightExit(); });
        } else {
            if (watched == txtMarginHoriz) Guarded([this] { txtMarginHorizEnter(); });
            if (watched == txtMarginVert) Guarded([this] { txtMarginVertEnter(); });
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------
// Value controls

void TfrmCalendarSettings::ValueChanged() {
    PreviewPending = true;
}

void TfrmCalendarSettings::chkShowCalendarClick() {
    pnlCalendarConfig->setEnabled(chkShowCalendar->isChecked());
}

void TfrmCalendarSettings::chkTextShadowClick() {
    pnlTextShadow->setEnabled(chkTextShadow->isChecked());
    PreviewPending = true;
}

void TfrmCalendarSettings::cboCalendarHeaderChange() {
    cboMonthAlign->setEnabled(cboCalendarHeader->currentIndex() != 0);
    PreviewPending = true;
}

void TfrmCalendarSettings::txtCalBoxWidthChange() {
    txtCalBoxWidthExit();
    PreviewPending = true;
}

void TfrmCalendarSettings::txtCalBoxWidthExit() {
    const int room = ScreenSize().width() - txtCalBoxWidth->Number();
    if (room < txtMarginHoriz->Number()) txtMarginHoriz->setValue(room);
}

void TfrmCalendarSettings::txtCalBoxHeightChange() {
    txtCalBoxHeightExit();
    PreviewPending = true;
}

void TfrmCalendarSettings::txtCalBoxHeightExit() {
    const int room = ScreenSize().height() - txtCalBoxHeight->Number();
    if (room < txtMarginVert->Number()) txtMarginVert->setValue(room);
}

// The margin may not pass the room the text box leaves on the screen. A box as large as the screen
// or larger leaves none to bound it with (the OK refuses such a box).
void TfrmCalendarSettings::txtMarginHorizEnter() {
    const int room = ScreenSize().width() - txtCalBoxWidth->Number();
    txtMarginHoriz->setMaximum(room > txtMarginHoriz->minimum() ? room : INT_MAX);
}

void TfrmCalendarSettings::txtMarginVertEnter() {
    const int room = ScreenSize().height() - txtCalBoxHeight->Number();
    txtMarginVert->setMaximum(room > txtMarginVert->minimum() ? room : INT_MAX);
}

void TfrmCalendarSettings::cboFontMonthYearExit() {
    FillCharsets(cboFontMonthYear, cboCharSetMonthYear);
}

void TfrmCalendarSettings::cboFontWeekDaysExit() {
    FillCharsets(cboFontWeekDays, cboCharSetWeekDays);
}

// The bold and italic buttons keep their pressed state themselves; a click flips it.
void TfrmCalendarSettings::cmdFontMonthYearBoldClick() {
    PreviewPending = true;
}
void TfrmCalendarSettings::cmdFontMonthYearItalicClick() {
    PreviewPending = true;
}
void TfrmCalendarSettings::cmdFontWeekDaysBoldClick() {
    PreviewPending = true;
}
void TfrmCalendarSettings::cmdFontWeekDaysItalicClick() {
    PreviewPending = true;
}
void TfrmCalendarSettings::cmdFontMonthDaysBoldClick() {
    PreviewPending = true;
}
void TfrmCalendarSettings::cmdFontMonthDaysItalicClick() {
    PreviewPending = true;
}
void TfrmCalendarSettings::cmdFontCurrDayBoldClick() {
    PreviewPending = true;
}
void TfrmCalendarSettings::cmdFontCurrDayItalicClick() {
    PreviewPending = true;
}

void TfrmCalendarSettings::cmdCurrDayBackRemoveClick() {
    txtCurrDayBackground->clear();
}

void TfrmCalendarSettings::ChoosePicture(QLineEdit* field, const QString& startFolder) {
    const QString file =
        Prompts().OpenFile(this, QString(), QStringLiteral("PNG Files (*.png);;All files (*)"), startFolder);
    if (!file.isEmpty()) field->setText(QDir::toNativeSeparators(file));
}

// ---------------------------------------------------------------------------------------------------
// OK

void TfrmCalendarSettings::cmdOkClick() {
    // The calendar's size is the background picture's; none gives 0 x 0.
    lblcw->setProperty("Tag", 0);
    lblch->setProperty("Tag", 0);
    const QString background = txtBackground->text();
    if (IsFile(background)) {
        const QImage picture = LoadCalendarPicture(background);
        lblcw->setProperty("Tag", picture.width());
        lblch->setProperty("Tag", picture.height());
    }
    // A text box larger than the screen is refused.
    const QSize screen = ScreenSize();
    if (txtCalBoxWidth->Number() > screen.width()) {
        ShowErrorBox(lblBoxTooWide->text());
        return;
    }
    if (txtCalBoxHeight->Number() > screen.height()) {
        ShowErrorBox(lblBoxTooHigh->text());
        return;
    }
    // Unsaved changes of the theme go into its file.
    if (cmdThemeSave->isEnabled()) cmdThemeSaveClick();
    // The keys, in one change: all of them stored, or none when one fails.
    // A theme key's control goes into the key's setting; the fonts go from the working fonts.
    StoreSettingsTogether([this] {
        using K = ThemeKeyId;
        SetConfigValue(Setting::WallpaperShowCalendar, chkShowCalendar->isChecked());
        StoreThemeControls({K::Position, K::MarginHorizontal, K::MarginVertical});
        SetConfigValue(Setting::CalWidth, lblcw->property("Tag").toInt());
        SetConfigValue(Setting::CalHeight, lblch->property("Tag").toInt());
        StoreThemeControls({K::BoxWidth, K::BoxHeight, K::InnerPositionX, K::InnerPositionY, K::Header});
        const std::pair<FontSettings, const TFont*> fonts[] = {
            {kCalMonthFontSettings, &WorkMonthFont},
            {kCalWeekDaysFontSettings, &WorkWeekDaysFont},
            {kCalMonthDaysFontSettings, &WorkMonthDaysFont},
            {kCalCurrDayFontSettings, &WorkCurrDayFont},
        };
        for (const auto& [keys, font] : fonts) {
            SetConfigValue(keys.Name, font->Name);
            SetConfigValue(keys.Size, font->Size);
            SetConfigValue(keys.Color, font->Color);
            SetConfigValue(keys.Bold, font->Bold);
            SetConfigValue(keys.Italic, font->Italic);
            SetConfigValue(keys.Charset, int{font->Charset});
        }
        StoreThemeControls(
            {K::HeaderAlign, K::WeekBegins, K::Shadow, K::ShadowOffset, K::ShadowDirection, K::Background});
        SetConfigValue(Setting::CalThemeName, cboTheme->currentText());
        StoreThemeControls({K::BackgroundCurrentDay});
    });
    // The settings record takes what was stored.
    LoadConfiguration();
    close();
}
