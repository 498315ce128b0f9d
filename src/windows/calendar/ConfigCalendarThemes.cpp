// The calendar settings window's themes: listing them, reading a theme into the window, saving the
// window's settings as a theme, and the downloads of more themes.
#include "windows/calendar/ConfigCalendar.h"

#include "core/Exceptions.h"
#include "core/Messages.h"
#include "core/Paths.h"
#include "core/ProgramPaths.h"
#include "core/data/ConfigStore.h"
#include "core/data/tConfig.h"
#include "core/search/FindFile.h"
#include "core/themes/CalendarThemes.h"
#include "core/themes/ThemeFile.h"
#include "core/themes/ThemeKeys.h"
#include "windows/calendar/ConfigCalendarShared.h"
#include "windows/downloads/Downloads.h"
#include "windows/support/ColorSelect.h"
#include "windows/support/SpinEdit.h"
#include "windows/support/WindowSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <stdexcept>

namespace {

// The control that shows each key of the theme file, at the key's id.
struct ThemeControl {
    ThemeKeyId Id;
    QWidget* (*Of)(const TfrmCalendarSettings& w);
};
using W = TfrmCalendarSettings;
constexpr ThemeControl kThemeControls[] = {
    {ThemeKeyId::Background, [](const W& w) -> QWidget* { return w.txtBackground; }},
    {ThemeKeyId::BackgroundCurrentDay, [](const W& w) -> QWidget* { return w.txtCurrDayBackground; }},
    {ThemeKeyId::MarginHorizontal, [](const W& w) -> QWidget* { return w.txtMarginHoriz; }},
    {ThemeKeyId::MarginVertical, [](const W& w) -> QWidget* { return w.txtMarginVert; }},
    {ThemeKeyId::BoxWidth, [](const W& w) -> QWidget* { return w.txtCalBoxWidth; }},
    {ThemeKeyId::BoxHeight, [](const W& w) -> QWidget* { return w.txtCalBoxHeight; }},
    {ThemeKeyId::Position, [](const W& w) -> QWidget* { return w.cboCalPosition; }},
    {ThemeKeyId::Header, [](const W& w) -> QWidget* { return w.cboCalendarHeader; }},
    {ThemeKeyId::HeaderAlign, [](const W& w) -> QWidget* { return w.cboMonthAlign; }},
    {ThemeKeyId::Shadow, [](const W& w) -> QWidget* { return w.chkTextShadow; }},
    {ThemeKeyId::ShadowOffset, [](const W& w) -> QWidget* { return w.txtTextShadowOffset; }},
    {ThemeKeyId::ShadowDirection, [](const W& w) -> QWidget* { return w.cboTextShadowDirection; }},
    {ThemeKeyId::WeekBegins, [](const W& w) -> QWidget* { return w.cboWeekBegins; }},
    {ThemeKeyId::MonthYearName, [](const W& w) -> QWidget* { return w.cboFontMonthYear; }},
    {ThemeKeyId::MonthYearSize, [](const W& w) -> QWidget* { return w.spFontSizeMonthYear; }},
    {ThemeKeyId::MonthYearColor, [](const W& w) -> QWidget* { return w.clColorMonthYear; }},
    {ThemeKeyId::MonthYearBold, [](const W& w) -> QWidget* { return w.cmdFontMonthYearBold; }},
    {ThemeKeyId::MonthYearItalic, [](const W& w) -> QWidget* { return w.cmdFontMonthYearItalic; }},
    {ThemeKeyId::MonthYearCharset, [](const W& w) -> QWidget* { return w.cboCharSetMonthYear; }},
    {ThemeKeyId::WeekDaysName, [](const W& w) -> QWidget* { return w.cboFontWeekDays; }},
    {ThemeKeyId::WeekDaysSize, [](const W& w) -> QWidget* { return w.spFontSizeWeekdays; }},
    {ThemeKeyId::WeekDaysColor, [](const W& w) -> QWidget* { return w.clColorWeekdays; }},
    {ThemeKeyId::WeekDaysBold, [](const W& w) -> QWidget* { return w.cmdFontWeekDaysBold; }},
    {ThemeKeyId::WeekDaysItalic, [](const W& w) -> QWidget* { return w.cmdFontWeekDaysItalic; }},
    {ThemeKeyId::WeekDaysCharset, [](const W& w) -> QWidget* { return w.cboCharSetWeekDays; }},
    {ThemeKeyId::MonthDaysName, [](const W& w) -> QWidget* { return w.cboFontMonthDays; }},
    {ThemeKeyId::MonthDaysSize, [](const W& w) -> QWidget* { return w.spFontSizeMonthDays; }},
    {ThemeKeyId::MonthDaysColor, [](const W& w) -> QWidget* { return w.clColorMonthDays; }},
    {ThemeKeyId::MonthDaysBold, [](const W& w) -> QWidget* { return w.cmdFontMonthDaysBold; }},
    {ThemeKeyId::MonthDaysItalic, [](const W& w) -> QWidget* { return w.cmdFontMonthDaysItalic; }},
    {ThemeKeyId::CurrentDayName, [](const W& w) -> QWidget* { return w.cboFontCurrDay; }},
    {ThemeKeyId::CurrentDaySize, [](const W& w) -> QWidget* { return w.spFontSizeCurrDay; }},
    {ThemeKeyId::CurrentDayColor, [](const W& w) -> QWidget* { return w.clColorCurrDay; }},
    {ThemeKeyId::CurrentDayBold, [](const W& w) -> QWidget* { return w.cmdFontCurrDayBold; }},
    {ThemeKeyId::CurrentDayItalic, [](const W& w) -> QWidget* { return w.cmdFontCurrDayItalic; }},
    {ThemeKeyId::InnerPositionX, [](const W& w) -> QWidget* { return w.txtInnerX; }},
    {ThemeKeyId::InnerPositionY, [](const W& w) -> QWidget* { return w.txtInnerY; }},
};
static_assert(IndexedByThemeKey(kThemeControls), "entry i of the controls is the control of the key of id i");

QWidget* ControlOf(const TfrmCalendarSettings& w, ThemeKeyId key) {
    return kThemeControls[static_cast<int>(key)].Of(w);
}

// A key's control as the kind its value needs; a control of another kind is a slip in the table.
template <typename Control> Control* As(QWidget* control) {
    if (auto* typed = qobject_cast<Control*>(control)) return typed;
    throw std::logic_error("theme control of another kind: " + control->objectName().toStdString());
}

// The number a number control shows: a spin field's number, a list's index, a colour picker's colour.
int ControlNumber(QWidget* control) {
    if (auto* spin = qobject_cast<TSpinEdit*>(control)) return spin->Number();
    if (auto* colour = qobject_cast<TsColorSelect*>(control)) return colour->ColorValue();
    return As<QComboBox>(control)->currentIndex();
}

void SetControlNumber(QWidget* control, int value) {
    if (auto* spin = qobject_cast<TSpinEdit*>(control))
        spin->setValue(value);
    else if (auto* colour = qobject_cast<TsColorSelect*>(control))
        colour->SetColorValue(value);
    else
        As<QComboBox>(control)->setCurrentIndex(value);
}

// The value a picture, number or boolean control shows, as a theme's entry holds it.
ThemeEntry ControlEntry(QWidget* control, ThemeValue kind) {
    ThemeEntry entry;
    switch (kind) {
    case ThemeValue::Picture:
        entry.Text = As<QLineEdit>(control)->text();
        break;
    case ThemeValue::Integer:
    case ThemeValue::Colour:
        entry.Number = ControlNumber(control);
        break;
    case ThemeValue::Boolean:
        entry.Number = As<QAbstractButton>(control)->isChecked() ? 1 : 0;
        break;
    case ThemeValue::Face:
    case ThemeValue::Charset:
        throw std::logic_error("a face or charset is read from its list");
    }
    return entry;
}

// Shows an entry taken from a theme in its picture, number or boolean control. A picture not set
// leaves the field as it was.
void ShowEntry(QWidget* control, ThemeValue kind, const ThemeEntry& entry) {
    switch (kind) {
    case ThemeValue::Picture:
        if (!entry.Text.isEmpty()) As<QLineEdit>(control)->setText(entry.Text);
        break;
    case ThemeValue::Integer:
    case ThemeValue::Colour:
        SetControlNumber(control, entry.Number);
        break;
    case ThemeValue::Boolean:
        As<QAbstractButton>(control)->setChecked(entry.Number != 0);
        break;
    case ThemeValue::Face:
    case ThemeValue::Charset:
        throw std::logic_error("a face or charset is looked up in its list");
    }
}

} // namespace

using namespace calendar_settings;

QString TfrmCalendarSettings::ThemeFolder(const QString& name) const {
    return CalendarThemeFolder(name);
}

void TfrmCalendarSettings::ListThemes() {
    objFolders->Criteria.Files.SetLiteralLocation(true);
    objFolders->Criteria.Files.SetLocation(ProgramPath(kThemesFolderName));
    objFolders->Criteria.Files.SetFileName(QStringLiteral("*.*"));
    objFolders->Criteria.Files.SetSubfolders(false);
    objFolders->Criteria.Attributes.SetDirectory(fsSet);
    const QSignalBlocker blocker(cboTheme);
    objFolders->Execute();
    cboTheme->setCurrentIndex(-1);
}
// ---------------------------------------------------------------------------------------------------
// Themes

void TfrmCalendarSettings::cboThemeChange() {
    if (cboTheme->count() == 0) return;
    objTimer->stop();
    ReadTheme(cboTheme->currentText());
    CalendarTest();
    objTimer->start();
}

void TfrmCalendarSettings::cmdThemeCancelClick() {
    objTimer->stop();
    ReadTheme(cboTheme->currentText());
    CalendarTest();
    objTimer->start();
    cmdThemeSave->setEnabled(false);
    cmdThemeCancel->setEnabled(false);
}

void TfrmCalendarSettings::ReadTheme(const QString& name) {
    const QString folder = ThemeFolder(name);
    // The current-day picture and the fault log start empty: a theme may name no such picture.
    txtCurrDayBackground->clear();
    mLogErrors->clear();
    mLogErrors->hide();
    pnlError->hide();
    QStringList log;

    // The theme's own fonts, which may not be the program's yet in this run: the face lists offer
    // them before the theme's faces are looked up.
    if (AddThemeFonts(folder)) FillFaces();

    // The theme file's values; without a theme file nothing is read.
    std::optional<ThemeRecord> theme;
    try {
        theme = ReadThemeFile(folder);
    } catch (const EInOutError& e) {
        ShowErrorBox(e.Message());
        return;
    }
    if (!theme) {
        ShowErrorBox(strMsgNoThemeFile);
        return;
    }

    // Every key in the table's order. A value taken goes into its control; a refused one is
    // logged and the control keeps what it showed.
    // A bound the margins took from the previous theme's text box does not cut this theme's margins.
    txtMarginHoriz->setMaximum(INT_MAX);
    txtMarginVert->setMaximum(INT_MAX);
    for (const ThemeKey& key : kThemeKeys) {
        const ThemeEntry& entry = (*theme)[key.Id];
        QWidget* control = ControlOf(*this, key.Id);
        if (!entry.Fault.isEmpty()) {
            log += entry.Fault;
            continue;
        }
        switch (key.Kind) {
        case ThemeValue::Picture:
        case ThemeValue::Integer:
        case ThemeValue::Colour:
        case ThemeValue::Boolean:
            ShowEntry(control, key.Kind, entry);
            if (key.Id == ThemeKeyId::Header) cboMonthAlign->setEnabled(entry.Number != 0);
            break;
        case ThemeValue::Face:
            SelectFace(As<QComboBox>(control), entry.Text);
            break;
        case ThemeValue::Charset: {
            // The charsets the face now chosen offers, then the theme's one among them.
            auto* charsets = As<QComboBox>(control);
            FillCharsets(As<QComboBox>(ControlOf(*this, FaceOfCharset(key.Id))), charsets);
            const int index = charsets->findText(entry.Text, Qt::MatchExactly | Qt::MatchCaseSensitive);
            const QString fault = ThemeCharsetFault(key.Id, index);
            if (fault.isEmpty())
                charsets->setCurrentIndex(index);
            else
                log += fault;
            break;
        }
        }
    }

    // A theme read without a fault becomes the working fonts; otherwise the log shows.
    if (log.isEmpty()) {
        AssignFonts();
    } else {
        mLogErrors->setPlainText(log.join(QLatin1Char('\n')));
        mLogErrors->show();
        pnlError->show();
    }
    // The current-day picture's dialog starts in the theme's folder.
    m_currDayFolder = ExcludeTrailingPathDelimiter(folder);
}

void TfrmCalendarSettings::cmdThemeSaveClick() {
    const QString name = cboTheme->currentText();
    const QString folder =
        ProgramSubfolder(kThemesFolderName) + (name.isEmpty() ? QString() : name + PathDelim());
    ThemeRecord theme;
    for (const ThemeKey& key : kThemeKeys) {
        QWidget* control = ControlOf(*this, key.Id);
        if (key.Kind == ThemeValue::Face)
            theme[key.Id].Text = FaceName(As<QComboBox>(control));
        else if (key.Kind == ThemeValue::Charset)
            theme[key.Id].Text = As<QComboBox>(control)->currentText();
        else
            theme[key.Id] = ControlEntry(control, key.Kind);
    }
    WriteThemeFile(folder, theme);
    cmdThemeSave->setEnabled(false);
    cmdThemeCancel->setEnabled(false);
}

void TfrmCalendarSettings::StoreThemeControls(std::initializer_list<ThemeKeyId> keys) const {
    for (const ThemeKeyId id : keys) {
        const ThemeKey& key = KeyOf(id);
        const ThemeEntry entry = ControlEntry(ControlOf(*this, id), key.Kind);
        if (key.Kind == ThemeValue::Picture)
            SetConfigValue(key.Key, entry.Text);
        else if (key.Kind == ThemeValue::Boolean)
            SetConfigValue(key.Key, entry.Number != 0);
        else
            SetConfigValue(key.Key, entry.Number);
    }
}

void TfrmCalendarSettings::cmdDownloadThemesClick() {
    AppConfig.DownloadKind = kDownloadThemes;
    OpenModalWindow<TfrmDownloads>();
    if (AppConfig.InstalledThemeName.isEmpty()) return;
    // A theme installed in this run: its fonts may be new, and it is shown at once.
    cboTheme->clear();
    ListThemes();
    FillFaces();
    ReadTheme(AppConfig.InstalledThemeName);
    CalendarTest();
    cboTheme->setCurrentIndex(
        cboTheme->findText(AppConfig.InstalledThemeName, Qt::MatchExactly | Qt::MatchCaseSensitive));
}
