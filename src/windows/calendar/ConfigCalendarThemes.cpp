// The calendar settings window's themes: listing them, reading a theme into the window, saving the
// window's settings as a theme, and the downloads of more themes.
#include "windows/calendar/ConfigCalendar.h"

#include "core/CalendarThemes.h"
#include "core/Exceptions.h"
#include "core/Messages.h"
#include "core/Paths.h"
#include "core/ScreenSize.h"
#include "core/SystemServices.h"
#include "core/data/ConfigStore.h"
#include "core/data/tConfig.h"
#include "core/image/Calendar.h"
#include "core/image/TColor.h"
#include "core/image/VCLImageUtils.h"
#include "core/search/FindFile.h"
#include "core/themes/ProfileFile.h"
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

namespace {

const QString kSection = QStringLiteral("THEME_CONFIG");
const QString kThemeFile = QStringLiteral("theme.ini");
const QString kNotSet = QStringLiteral("***");

// Where the folder part of a path ends (its last separator), -1 for a bare file name. Themes made on
// Windows separate with "\\", which counts here too; a drive's ":" is a separator only there.
int FolderPartEnd(const QString& path) {
    qsizetype end = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
#ifdef Q_OS_WIN
    end = std::max(end, path.lastIndexOf(QLatin1Char(':')));
#endif
    return static_cast<int>(end);
}

} // namespace

using namespace calendar_settings;

QString TfrmCalendarSettings::ThemeFolder(const QString& name) const {
    return CalendarThemeFolder(name);
}

void TfrmCalendarSettings::ListThemes() {
    objFolders->Criteria.Files.SetLiteralLocation(true);
    objFolders->Criteria.Files.SetLocation(AppConfig.AppPath + QStringLiteral("themes"));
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
    // 1.
    txtCurrDayBackground->clear();
    mLogErrors->clear();
    mLogErrors->hide();
    pnlError->hide();
    QStringList log;

    // The theme's own fonts, which may not be the program's yet in this run: the face lists offer
    // them before the theme's faces are looked up.
    if (AddThemeFonts(folder)) FillFaces();

    // 2.
    const QString fileName = folder + kThemeFile;
    if (!QFileInfo(fileName).isFile()) {
        ShowErrorBox(strMsgNoThemeFile);
        return;
    }
    std::optional<TProfileFile> file;
    try {
        file.emplace(fileName);
    } catch (const EInOutError& e) {
        ShowErrorBox(e.Message());
        return;
    }
    const TProfileFile& ini = *file;

    // 3. and 4. A bare file name lies in the theme's folder; a path is taken as it stands.
    auto picture = [&](const QString& value) { return FolderPartEnd(value) < 0 ? folder + value : value; };
    const QString background = ini.ReadString(kSection, QStringLiteral("Background"), kNotSet);
    if (background == kNotSet)
        log += strThemeBackgroundNotSet;
    else if (IsFile(picture(background)))
        txtBackground->setText(picture(background));
    else
        log += strThemeBackgroundNotExist;
    const QString currDay = ini.ReadString(kSection, QStringLiteral("Background_currentday"), kNotSet);
    if (currDay != kNotSet && IsFile(picture(currDay))) txtCurrDayBackground->setText(picture(currDay));

    // 5. Each value within its range goes into its control; any other one is logged and the control
    // keeps what it showed.
    auto number = [&](const char* key, int defaultValue, int low, int high,
                      const std::function<void(int)>& put) {
        const int value = ini.ReadInteger(kSection, QLatin1String(key), defaultValue);
        if (value < low || value > high)
            log += QLatin1Char('[') + QLatin1String(key) + QStringLiteral("] ") + strThemeInvalidNumber;
        else
            put(value);
    };
    auto spin = [](TSpinEdit* field) { return [field](int v) { field->setValue(v); }; };
    // A bound the margins took from the previous theme's text box does not cut this theme's margins.
    txtMarginHoriz->setMaximum(INT_MAX);
    txtMarginVert->setMaximum(INT_MAX);
    auto list = [](QComboBox* combo) { return [combo](int v) { combo->setCurrentIndex(v); }; };
    number("Margin_horizontal", 0, 0, INT_MAX, spin(txtMarginHoriz));
    number("Margin_vertical", 0, 0, INT_MAX, spin(txtMarginVert));
    number("Box_Width", 300, 0, INT_MAX, spin(txtCalBoxWidth));
    number("Box_Height", 200, 0, INT_MAX, spin(txtCalBoxHeight));
    number("Position", 8, 0, 8, list(cboCalPosition));
    number("Header", 0, 0, 2, [this](int v) {
        cboCalendarHeader->setCurrentIndex(v);
        cboMonthAlign->setEnabled(v != 0);
    });
    number("Header_align", 0, 0, 2, list(cboMonthAlign));
    chkTextShadow->setChecked(ini.ReadBool(kSection, QStringLiteral("Shadow"), true));
    number("Shadow_offset", 1, 0, 5, spin(txtTextShadowOffset));
    number("Shadow_direction", 0, 0, 3, list(cboTextShadowDirection));
    number("Week_begins", 0, 0, 1, list(cboWeekBegins));

    struct FontKeys {
        const char* Prefix;
        QComboBox* Face;
        TSpinEdit* Size;
        TsColorSelect* Color;
        QToolButton* Bold;
        QToolButton* Italic;
        QComboBox* Charset;
        TColor DefaultColor;
    };
    const FontKeys fonts[] = {
        {"Font_monthyear_", cboFontMonthYear, spFontSizeMonthYear, clColorMonthYear, cmdFontMonthYearBold,
         cmdFontMonthYearItalic, cboCharSetMonthYear, 255},
        {"Font_weekdays_", cboFontWeekDays, spFontSizeWeekdays, clColorWeekdays, cmdFontWeekDaysBold,
         cmdFontWeekDaysItalic, cboCharSetWeekDays, 65280},
        {"Font_monthdays_", cboFontMonthDays, spFontSizeMonthDays, clColorMonthDays, cmdFontMonthDaysBold,
         cmdFontMonthDaysItalic, nullptr, 16777215},
        {"Font_currentday_", cboFontCurrDay, spFontSizeCurrDay, clColorCurrDay, cmdFontCurrDayBold,
         cmdFontCurrDayItalic, nullptr, 65535},
    };
    for (const FontKeys& f : fonts) {
        const QString prefix = QLatin1String(f.Prefix);
        SelectFace(f.Face,
                   ini.ReadString(kSection, prefix + QStringLiteral("name"), QStringLiteral("Arial")));
        const QByteArray size = (prefix + QStringLiteral("size")).toLatin1();
        number(size.constData(), 12, 0, 100, spin(f.Size));
        const QByteArray color = (prefix + QStringLiteral("color")).toLatin1();
        number(color.constData(), f.DefaultColor, 0, INT_MAX, [&f](int v) { f.Color->SetColorValue(v); });
        f.Bold->setChecked(ini.ReadBool(kSection, prefix + QStringLiteral("bold"), false));
        f.Italic->setChecked(ini.ReadBool(kSection, prefix + QStringLiteral("italic"), false));
        if (!f.Charset) continue;
        // The charsets the face now chosen offers, then the theme's one among them.
        FillCharsets(f.Face, f.Charset);
        const QString charset =
            ini.ReadString(kSection, prefix + QStringLiteral("charset"), QLatin1String(CharSetTable[0].Name));
        const int index = f.Charset->findText(charset, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index < 0 || index > 19)
            log += QLatin1Char('[') + prefix + QStringLiteral("charset] ") + strThemeInvalidNumber;
        else
            f.Charset->setCurrentIndex(index);
    }
    number("Inner_position_X", 0, 0, INT_MAX, spin(txtInnerX));
    number("Inner_position_Y", 0, 0, INT_MAX, spin(txtInnerY));

    // 6.
    if (log.isEmpty()) {
        AssignFonts();
    } else {
        mLogErrors->setPlainText(log.join(QLatin1Char('\n')));
        mLogErrors->show();
        pnlError->show();
    }
    // 7.
    m_currDayFolder = ExcludeTrailingPathDelimiter(folder);
}

void TfrmCalendarSettings::cmdThemeSaveClick() {
    const QString name = cboTheme->currentText();
    const QString folder = AppConfig.AppPath + QStringLiteral("themes") + PathDelim() +
                           (name.isEmpty() ? QString() : name + PathDelim());
    TProfileFile ini(folder + kThemeFile);

    // A picture of the theme's own folder is written as its bare name, so the theme can move.
    auto picture = [&folder](const QString& path) {
        const int end = FolderPartEnd(path);
        if (end >= 0 && path.left(end + 1).compare(folder, Qt::CaseInsensitive) == 0)
            return path.mid(end + 1);
        return path;
    };
    ini.WriteString(kSection, QStringLiteral("Background"), picture(txtBackground->text()));
    ini.WriteString(kSection, QStringLiteral("Background_currentday"),
                    txtCurrDayBackground->text().isEmpty() ? QString()
                                                           : picture(txtCurrDayBackground->text()));
    auto number = [&ini](const char* key, int value) {
        ini.WriteInteger(kSection, QLatin1String(key), value);
    };
    number("Margin_horizontal", txtMarginHoriz->Number());
    number("Margin_vertical", txtMarginVert->Number());
    number("Box_Width", txtCalBoxWidth->Number());
    number("Box_Height", txtCalBoxHeight->Number());
    number("Position", cboCalPosition->currentIndex());
    number("Header", cboCalendarHeader->currentIndex());
    number("Header_align", cboMonthAlign->currentIndex());
    ini.WriteBool(kSection, QStringLiteral("Shadow"), chkTextShadow->isChecked());
    number("Shadow_offset", txtTextShadowOffset->Number());
    number("Shadow_direction", cboTextShadowDirection->currentIndex());
    number("Week_begins", cboWeekBegins->currentIndex());
    struct FontKeys {
        const char* Prefix;
        QComboBox* Face;
        TSpinEdit* Size;
        TsColorSelect* Color;
        QToolButton* Bold;
        QToolButton* Italic;
        QComboBox* Charset;
    };
    const FontKeys fonts[] = {
        {"Font_monthyear_", cboFontMonthYear, spFontSizeMonthYear, clColorMonthYear, cmdFontMonthYearBold,
         cmdFontMonthYearItalic, cboCharSetMonthYear},
        {"Font_weekdays_", cboFontWeekDays, spFontSizeWeekdays, clColorWeekdays, cmdFontWeekDaysBold,
         cmdFontWeekDaysItalic, cboCharSetWeekDays},
        {"Font_monthdays_", cboFontMonthDays, spFontSizeMonthDays, clColorMonthDays, cmdFontMonthDaysBold,
         cmdFontMonthDaysItalic, nullptr},
        {"Font_currentday_", cboFontCurrDay, spFontSizeCurrDay, clColorCurrDay, cmdFontCurrDayBold,
         cmdFontCurrDayItalic, nullptr},
    };
    for (const FontKeys& f : fonts) {
        const QString prefix = QLatin1String(f.Prefix);
        ini.WriteString(kSection, prefix + QStringLiteral("name"), FaceName(f.Face));
        ini.WriteInteger(kSection, prefix + QStringLiteral("size"), f.Size->Number());
        ini.WriteInteger(kSection, prefix + QStringLiteral("color"), f.Color->ColorValue());
        ini.WriteBool(kSection, prefix + QStringLiteral("bold"), f.Bold->isChecked());
        ini.WriteBool(kSection, prefix + QStringLiteral("italic"), f.Italic->isChecked());
        if (f.Charset)
            ini.WriteString(kSection, prefix + QStringLiteral("charset"), f.Charset->currentText());
    }
    number("Inner_Position_X", txtInnerX->Number());
    number("Inner_Position_Y", txtInnerY->Number());
    ini.UpdateFile();
    cmdThemeSave->setEnabled(false);
    cmdThemeCancel->setEnabled(false);
}

void TfrmCalendarSettings::cmdDownloadThemesClick() {
    AppConfig.DownloadKind = 2;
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
