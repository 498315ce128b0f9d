// Every window of the program, walked the way the shipped language files reach it: each window
// section of a shipped file belongs to a window listed here, every control it must have exists under
// its name, and no key of the files misses.
#include "Looks.h"
#include "ProgramFolder.h"
#include "StartedMainForm.h"
#include "core/Messages.h"
#include "core/data/tConfig.h"
#include "localization/LanguageSetup.h"
#include "localization/QFormLocal.h"
#include "localization/QLocal.h"
#include "localization/QLocalSource.h"
#include "localization/QLocalUtils.h"
#include "localization_TestFiles.h"
#include "localization_WindowWalker.h"
#include "tray/Schedule.h"
#include "windows/calendar/ConfigCalendar.h"
#include "windows/downloads/About.h"
#include "windows/downloads/Downloads.h"
#include "windows/list/AddingFiles.h"
#include "windows/list/Config.h"
#include "windows/list/SelectFolder.h"
#include "windows/previews/PopupExit.h"
#include "windows/previews/PopupPreview.h"
#include "windows/previews/Preview.h"
#include "windows/settings/AdvancedOptions.h"
#include "windows/settings/MonitorFolders.h"
#include "windows/settings/Preferences.h"
#include "windows/settings/ScheduleProg.h"
#include "windows/support/SkinManager.h"
#include "windows/support/WindowSupport.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSizeGrip>
#include <QSpinBox>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

// The list window opens on the wallpaper list: a program folder of its own, opened once (opening it
// sets the English messages again).
QWidget* NewListWindow() {
    static TestProgramFolder folder;
    static const bool opened = [] {
        folder.OpenDataModule();
        return true;
    }();
    (void)opened;
    return new TfrmConfig();
}

// One entry per window class; a new window adds its own.
std::vector<LocalizedWindowCheck> ProgramWindows() {
    return {
        {"frmMain",
         [] { return static_cast<QWidget*>(new StartedMainForm()); },
         {"objTray",
          "mnuPop",
          "mnuChangeNext",
          "mnuChangePrev",
          "mnuVoziriDandom",
          "mnuLockComputer",
          "MenuItem1",
          "mnuCalendar",
          "mnuShowCalendar",
          "mnuCalendarSettings",
          "mnuSchedule",
          "mnuAutoChange",
          "mnuShowPopupPreview",
          "mnuScheduleSettings",
          "mnuFolderMonitoring",
          "mnuMonitoring",
          "mnuFolderSettings",
          "mnuConfigure",
          "mnuPreferences",
          "mnuAbout",
          "MenuItem4",
          "mnuExit",
          "objAlarm",
          "tmrClose",
          "HKManager",
          "objSkinManager",
          "LangSource"}},

        {"frmConfig",
         NewListWindow,
         {"grdFiles",
          "pnlconfigButtons",
          "pnlSplitter",
          "cmdSplitter",
          "cmdAddFiles",
          "cmdRemoveFiles",
          "cmdPopRemoveFiles",
          "cmdAddFolder",
          "popDelete",
          "mnuRemoveSelFiles",
          "mnuRemoveAllFiles",
          "imgPreview",
          "lblInformation",
          "lblFormat",
          "lblDimension",
          "lblFilesize",
          "lblNotFound",
          "optPosition1",
          "optPosition2",
          "optPosition3",
          "optPosition4",
          "cboResample",
          "lblInfoResample",
          "lblFiles",
          "cmdHelp",
          "cmdAbout",
          "cmdChangeWall",
          "cmdOk",
          "cmdExit",
          "cmdPreferences",
          "cmdCalendarSettings",
          "cmdFolderMonitoring",
          "cmdScheduleSettings",
          "cmdAdvancedOptions",
          "imgHotKeys",
          "lblHotKeysActive",
          "imgCalendar",
          "lblShowCalendarActive",
          "imgFolderMon",
          "lblFolderMonitoringActive",
          "imgSchedule",
          "lblScheduleActive",
          "lblInfoNextChange",
          "lblNextChange",
          "imgActive",
          "imgInactive",
          "pnlTip",
          "objTimer",
          "lblNoFileTypes"}},

        {"frmSelFolder",
         [] { return static_cast<QWidget*>(new TfrmSelFolder()); },
         {"objFolders", "chkSubFolders", "chkAllowDuplicates", "lblFileTypes", "chkJPG", "chkPNG", "chkBMP",
          "cmdOk", "cmdCancel"}},

        {"frmAddingFiles",
         [] { return static_cast<QWidget*>(new TfrmAddingFiles()); },
         {"lblFile", "prgProgress", "cmdCancel", "objFileCount", "objFolders"}},

        {"frmPreview",
         [] { return static_cast<QWidget*>(new TfrmPreview()); },
         {"imgPreview", "pnlControls", "cmdPrevious", "cmdSetWallpaper", "cmdNext", "cmdExit", "cmdUL",
          "cmdUC", "cmdUR", "cmdLL", "cmdLC", "cmdLR", "lblImageFile", "lblWallpaperSet", "objTimer"}},

        {"frmAdvancedOptions",
         [] { return static_cast<QWidget*>(new TfrmAdvancedOptions()); },
         {"pnlOptions", "lblImagePositioning", "Image1", "Image2", "Image3", "shpPreviewBack",
          "imgPreviewSmall", "imgFull", "lblCalculated", "lblActual", "lblBackgroundColor", "clWallBackColor",
          "lblMinimumPercent", "spnPrecentage", "lblTiled", "lblCentered", "lblFitScreen", "cmdOk",
          "cmdCancel"}},

        {"frmPopupPreview",
         [] { return static_cast<QWidget*>(new TfrmPopupPreview()); },
         {"cmdPrevious", "cmdRandom", "cmdProceed", "cmdNext", "cmdCancel", "shpPreview", "imgPreview",
          "lblFilename", "lblNumSeconds", "lblSeconds", "tmrClose"}},

        {"frmPopupExit",
         [] { return static_cast<QWidget*>(new TfrmPopupExit()); },
         {"lblNumSeconds", "lblSeconds", "cmdOk", "cmdCancel", "tmrClose"}},

        {"frmDownloads",
         [] {
             AppConfig.DownloadKind = 0;
             return static_cast<QWidget*>(new TfrmDownloads());
         },
         {"imgLanguages", "imgThemes", "lblWelcome", "grdFiles", "HTMLViewer", "cmdInstall", "cmdClose",
          "pnlError", "imgIcon", "mLogErrors", "imgSuccess", "imgError", "tWebLang", "tWebThemes",
          "objLanguages", "objFolders"}},

        {"frmAbout",
         [] { return static_cast<QWidget*>(new TfrmAbout()); },
         {"sLabelFX1",   "lblCheckVersion", "lblNewVersion", "sPanel2",         "lblVersion",
          "imgVersion",  "pnlBackground",   "Image2",        "pnlInfo",         "imgCheckVersion",
          "imgWhatsNew", "imgWeb",          "imgEmail",      "imgMadeIn",       "pnlComments",
          "lblComments", "cmdHidePanel",    "pnlTranslate",  "lblTranslated",   "imgOk",
          "sButton1",    "objTimer",        "objTimer2",     "TransitionList1", "Transition1",
          "Transition2"}},

        {"frmCalendarSettings",
         [] { return static_cast<QWidget*>(new TfrmCalendarSettings()); },
         {"chkShowCalendar",
          "cmdToggle",
          "imgArrowLeft",
          "imgArrowRight",
          "lblTheme",
          "cboTheme",
          "cmdDownloadThemes",
          "pnlPreview",
          "lblCalendarPreview",
          "imgPrevCalendar",
          "lblInformation",
          "imgOriginal",
          "pnlError",
          "mLogErrors",
          "cmdOk",
          "cmdCancel",
          "pnlCalendarConfig",
          "txtBackground",
          "lblCalendarMargin",
          "imgInfoNotApplyPreview",
          "txtMarginHoriz",
          "txtMarginVert",
          "txtCalBoxWidth",
          "txtCalBoxHeight",
          "txtInnerX",
          "txtInnerY",
          "cboCalPosition",
          "cboCalendarHeader",
          "cboMonthAlign",
          "cboWeekBegins",
          "chkTextShadow",
          "pnlTextShadow",
          "txtTextShadowOffset",
          "cboTextShadowDirection",
          "cboFontMonthYear",
          "cboFontWeekDays",
          "cboFontMonthDays",
          "cboFontCurrDay",
          "spFontSizeMonthYear",
          "spFontSizeWeekdays",
          "spFontSizeMonthDays",
          "spFontSizeCurrDay",
          "clColorMonthYear",
          "clColorWeekdays",
          "clColorMonthDays",
          "clColorCurrDay",
          "cmdFontMonthYearBold",
          "cmdFontMonthYearItalic",
          "cmdFontWeekDaysBold",
          "cmdFontWeekDaysItalic",
          "cmdFontMonthDaysBold",
          "cmdFontMonthDaysItalic",
          "cmdFontCurrDayBold",
          "cmdFontCurrDayItalic",
          "cboCharSetMonthYear",
          "cboCharSetWeekDays",
          "txtCurrDayBackground",
          "cmdCurrDayBackRemove",
          "cmdThemeSave",
          "cmdThemeCancel",
          "objTimer",
          "objFolders",
          "lblcw",
          "lblch"}},

        {"frmScheduleConfig",
         [] { return static_cast<QWidget*>(new TfrmScheduleConfig()); },
         {"chkAutoChange", "pnlConfig", "lblChange", "cboSchedType", "lblEvery", "spHours", "lblHours",
          "spMinutes", "lblMinutes", "lblSelectDays", "lstDaysOfWeek", "optFreqOrdered", "optFreqRandom",
          "chkShowPopupPreview", "txtPopupSeconds", "lblSeconds", "cmdOk", "cmdCancel"}},

        {"frmFoldersMonitor",
         [] { return static_cast<QWidget*>(new TfrmFoldersMonitor()); },
         {"chkMonitor", "pnlFolder", "lblFolder", "txtFolder", "cmdSelectFolder", "lblIndication", "cmdOk",
          "cmdCancel"}},

        {"frmPreferences",
         [] { return static_cast<QWidget*>(new TfrmPreferences()); },
         {"lblApplicationSettings",
          "lblDblClick",
          "cboDblClick",
          "lblLanguage",
          "cboLanguage",
          "cmdMoreLanguages",
          "lblSkin",
          "cboSkin",
          "lblPriority",
          "cboPriority",
          "chkLoadWindows",
          "chkShowWelcome",
          "chkExitConfirm",
          "chkChangeAtStart",
          "chkExitApp",
          "chkExitPopupConfirm",
          "lblRestart",
          "chkUseHotkeys",
          "pnlKeyComb",
          "lblHKNextWallpaper",
          "lblHKPrevWallpaper",
          "lblHKRandomWallpaper",
          "lblHKLockComputer",
          "txtHKNextWallpaper",
          "txtHKPrevWallpaper",
          "txtHKRandomWallpaper",
          "txtHKLockComputer",
          "cmdHKAddNextWallpaper",
          "cmdHKAddPrevWallpaper",
          "cmdHKAddRandomWallpaper",
          "cmdHKAddLockComputer",
          "cmdHKDelNextWallpaper",
          "cmdHKDelPrevWallpaper",
          "cmdHKDelRandomWallpaper",
          "cmdHKDelLockComputer",
          "pnlKeys",
          "chkControl",
          "chkShift",
          "chkAlt",
          "chkWin",
          "lblKey",
          "cboKeys",
          "cmdOk",
          "cmdCancel"}},

    };
}

// Sections of the shipped files whose window is not built yet.
const QStringList kWindowsNotBuiltYet{

};

// The language files users have: the shipped ones and those the sample web site offers.
QStringList ShippedLanguageFiles() {
    QStringList files;
    for (const char* path :
         {KELBO_SOURCE_DIR "/data/languages", KELBO_SOURCE_DIR "/data/site/files/languages"}) {
        const QDir folder(QString::fromLatin1(path));
        for (const QString& name : ListLanguageFiles(folder.path())) files += folder.filePath(name);
    }
    return files;
}

TEST(ProgramWindows, EveryShippedSectionBelongsToAWindow) {
    QStringList listed;
    for (const LocalizedWindowCheck& w : ProgramWindows()) listed += w.Section;
    ASSERT_GE(ShippedLanguageFiles().size(), 2) << "English and Spanish are shipped";
    for (const QString& file : ShippedLanguageFiles()) {
        const TQLanguageFile lng(file);
        for (const TMemIniFile::Section& s : lng.Sections()) {
            if (s.Name == "General Settings" || s.Name == "Messages") continue;
            EXPECT_TRUE(listed.contains(s.Name) || kWindowsNotBuiltYet.contains(s.Name))
                << file.toStdString() << ": no window for section " << s.Name.toStdString();
        }
    }
    for (const QString& name : kWindowsNotBuiltYet)
        EXPECT_FALSE(listed.contains(name))
            << name.toStdString() << " is built now: take it off kWindowsNotBuiltYet";
}

TEST(ProgramWindows, EveryWindowHasItsNamesAndReachesEveryKey) {
    const QStringList files = ShippedLanguageFiles();
    ASSERT_GE(files.size(), 2);
    for (const LocalizedWindowCheck& w : ProgramWindows()) {
        // Every built window has texts in every shipped language, so the walk below reaches keys.
        for (const QString& file : files)
            EXPECT_FALSE(TQLanguageFile(file).ReadSection(w.Section).isEmpty())
                << file.toStdString() << ": no texts for " << w.Section.toStdString();
        const QStringList problems = CheckLocalizedWindow(w, files);
        EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
    }
}

// A downloadable language translates every text the English file has.
TEST(ProgramWindows, TheDownloadableLanguagesAreComplete) {
    const TQLanguageFile english(QStringLiteral(KELBO_SOURCE_DIR "/data/languages/english_app_default.lng"));
    const QDir site(QStringLiteral(KELBO_SOURCE_DIR "/data/site/files/languages"));
    const QStringList files = ListLanguageFiles(site.path());
    ASSERT_EQ(files.size(), 2);
    for (const QString& name : files) {
        const TQLanguageFile lng(site.filePath(name));
        for (const TMemIniFile::Section& section : english.Sections()) {
            const QStringList keys = lng.ReadSection(section.Name);
            for (const QString& key : english.ReadSection(section.Name)) {
                EXPECT_TRUE(keys.contains(key, Qt::CaseInsensitive))
                    << name.toStdString() << ": [" << section.Name.toStdString() << "] " << key.toStdString();
                // A list whose index is stored keeps its number of items.
                if (!key.endsWith(".Items")) continue;
                EXPECT_EQ(SplitCommaText(lng.ReadString(section.Name, key, "")).size(),
                          SplitCommaText(english.ReadString(section.Name, key, "")).size())
                    << name.toStdString() << ": [" << section.Name.toStdString() << "] " << key.toStdString();
            }
            EXPECT_EQ(keys.size(), english.ReadSection(section.Name).size())
                << name.toStdString() << ": [" << section.Name.toStdString() << "]";
        }
    }
}

// Every value a file stores in quotes is in the stored form the program writes: decoding it and encoding
// the text again gives the value back. A code left dangling at the end ("..."#10 without the closing
// empty quotes) decodes into a text that has lost its line break and gained the code's last digit.
TEST(ProgramWindows, EveryValueOfTheLanguageFilesIsInStoredForm) {
    const QStringList files = ShippedLanguageFiles();
    ASSERT_EQ(files.size(), 4) << "English and Spanish shipped, German and French on the site";
    for (const QString& file : files) {
        const TQLanguageFile lng(file);
        for (const TMemIniFile::Section& section : lng.Sections())
            for (const TMemIniFile::Entry& entry : section.Entries) {
                if (!entry.HasKey || !entry.Raw.startsWith(QLatin1Char('"'))) continue;
                const QString text = DecodeLanguageValue(entry.Raw, lng.CodePage());
                EXPECT_EQ(EncodeLanguageValue(text), entry.Raw)
                    << file.toStdString() << " [" << section.Name.toStdString() << "] "
                    << entry.Key.toStdString() << " decodes to \"" << text.toStdString() << '"';
            }
    }
}

// The languages a user can have, each active in turn for the windows built while it is.
class AllLanguages {
public:
    AllLanguages() {
        source.AddLanguage(QStringLiteral("English"),
                           QStringLiteral(KELBO_SOURCE_DIR "/data/languages/english_app_default.lng"));
        source.AddLanguage(QStringLiteral("Spanish"),
                           QStringLiteral(KELBO_SOURCE_DIR "/data/languages/spanish.lng"));
        source.AddLanguage(QStringLiteral("German"),
                           QStringLiteral(KELBO_SOURCE_DIR "/data/site/files/languages/german.lng"));
        source.AddLanguage(QStringLiteral("French"),
                           QStringLiteral(KELBO_SOURCE_DIR "/data/site/files/languages/french.lng"));
        source.SetActiveLanguage(-1);
        SetWindowLanguageSource(&source);
    }
    ~AllLanguages() {
        AppConfig.LanguageIndex = 0;
        LoadMessages(source);
        SetWindowLanguageSource(nullptr);
    }
    AllLanguages(const AllLanguages&) = delete;
    AllLanguages& operator=(const AllLanguages&) = delete;

    // Builds the window with the language and its messages active; the tray form reads its own source, which
    // is pointed at the same file.
    std::unique_ptr<QWidget> Build(const LocalizedWindowCheck& check, int language) {
        // The texts windows set at run time come from the messages of the same language.
        AppConfig.LanguageIndex = language;
        LoadMessages(source);
        std::unique_ptr<QWidget> window(check.Create());
        if (auto* tray = dynamic_cast<TfrmMain*>(window.get())) {
            tray->LangSource->AddLanguage(source.GetLanguageName(language),
                                          source.GetLanguageFileName(language));
            tray->LangSource->SetActiveLanguage(tray->LangSource->LanguageCount() - 1);
        }
        return window;
    }

    TQLanguageSource source;
};

// The English file holds the texts each window is designed with: every English text equals the design
// text the localizer keeps while English is applied (texts the design holds and no language changes,
// such as "?" or a sample count, need no key).
TEST(ProgramWindows, TheEnglishTextsAreTheDesignTexts) {
    AllLanguages languages;
    const TQLanguageFile english(languages.source.GetLanguageFileName(0));
    for (const LocalizedWindowCheck& check : ProgramWindows()) {
        const std::unique_ptr<QWidget> window = languages.Build(check, 0);
        auto* localizer = window->findChild<TQFormLocalizer*>(QStringLiteral("Localizer"));
        ASSERT_NE(localizer, nullptr) << check.Section.toStdString();
        for (const QString& key : english.ReadSection(check.Section)) {
            const int at = ListIndexOfName(localizer->Originals, key);
            const QString design =
                at < 0 ? QString() : DecodeLanguageValue(ListValue(localizer->Originals[at]));
            EXPECT_EQ(english.ReadString(check.Section, key, QString()), design)
                << "[" << check.Section.toStdString() << "] " << key.toStdString();
        }
    }
}

// A window built in Spanish shows no English text: neither a design text nor a message that Spanish
// translates otherwise. A text a window sets at run time from a literal, or before its language is
// applied, shows up here.
TEST(ProgramWindows, AWindowInSpanishShowsNoEnglishText) {
    AllLanguages languages;
    const TQLanguageFile english(languages.source.GetLanguageFileName(0));
    const TQLanguageFile spanish(languages.source.GetLanguageFileName(1));
    QSet<QString> englishTexts, spanishTexts;
    for (const TMemIniFile::Section& section : english.Sections())
        for (const QString& key : english.ReadSection(section.Name)) {
            englishTexts.insert(english.ReadString(section.Name, key, QString()).trimmed());
            spanishTexts.insert(spanish.ReadString(section.Name, key, QString()).trimmed());
        }
    for (const MessageText& message : MessageTexts)
        englishTexts.insert(QString::fromUtf16(message.Default).trimmed());
    englishTexts -= spanishTexts; // words both languages write alike ("Ok")
    englishTexts.remove(QString());

    for (const LocalizedWindowCheck& check : ProgramWindows()) {
        const std::unique_ptr<QWidget> window = languages.Build(check, 1);
        auto expectSpanish = [&](const QObject* object, const QString& what, const QString& text) {
            EXPECT_FALSE(englishTexts.contains(text.trimmed()))
                << check.Section.toStdString() << "." << object->objectName().toStdString() << " "
                << what.toStdString() << " is English: \"" << text.toStdString() << '"';
        };
        expectSpanish(window.get(), "title", window->windowTitle());
        for (QWidget* widget : window->findChildren<QWidget*>()) {
            expectSpanish(widget, "hint", widget->toolTip());
            if (auto* label = qobject_cast<QLabel*>(widget)) expectSpanish(widget, "text", label->text());
            if (auto* button = qobject_cast<QAbstractButton*>(widget))
                expectSpanish(widget, "text", button->text());
        }
        for (QAction* action : window->findChildren<QAction*>()) {
            expectSpanish(action, "text", action->text());
            expectSpanish(action, "hint", action->toolTip());
        }
    }
}

// The text a control shows, and the width it has for it.
struct CaptionRoom {
    QString Text;
    int Needed = 0;
    int Available = 0;
};

// The room a field's line gives its text: the line without its margins and the cursor's sides.
int LineRoom(const QLineEdit* line) {
    QStyleOptionFrame option;
    option.initFrom(line);
    option.rect = line->rect();
    option.lineWidth =
        line->hasFrame() ? line->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, line) : 0;
    const QMargins margins = line->textMargins();
    const int sides = 2 * 2; // the line edit keeps two pixels of air at each side of its text
    return line->style()->subElementRect(QStyle::SE_LineEditContents, &option, line).width() -
           margins.left() - margins.right() - sides;
}

std::optional<CaptionRoom> RoomOf(QWidget* control) {
    // A number field shows its number whole, and any two-digit number it takes (font sizes, margins,
    // seconds): the widest of them.
    if (auto* spin = qobject_cast<QSpinBox*>(control)) {
        const QLineEdit* line = spin->findChild<QLineEdit*>();
        if (!line) return std::nullopt;
        QString widest = spin->text();
        const QString sample =
            spin->prefix() + QString::number(std::min(spin->maximum(), 99)) + spin->suffix();
        if (line->fontMetrics().horizontalAdvance(sample) > line->fontMetrics().horizontalAdvance(widest))
            widest = sample;
        return CaptionRoom{widest, line->fontMetrics().horizontalAdvance(widest), LineRoom(line)};
    }
    if (auto* label = qobject_cast<QLabel*>(control)) {
        if (label->wordWrap() || label->text().isEmpty()) return std::nullopt;
        int needed = 0;
        for (const QString& line : label->text().split(QLatin1Char('\n')))
            needed = std::max(needed, label->fontMetrics().horizontalAdvance(line));
        return CaptionRoom{label->text(), needed,
                           label->contentsRect().width() - 2 * label->margin() -
                               std::max(0, label->indent())};
    }
    auto* button = qobject_cast<QAbstractButton*>(control);
    if (!button || button->text().isEmpty()) return std::nullopt;
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<QCheckBox*>(button))
        contents = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<QRadioButton*>(button))
        contents = QStyle::SE_RadioButtonContents;
    else if (!qobject_cast<QPushButton*>(button))
        return std::nullopt;
    int available = button->style()->subElementRect(contents, &option, button).width();
    if (!button->icon().isNull()) available -= button->iconSize().width() + 4;
    QString shown = button->text();
    shown.replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1"));
    int needed = 0;
    for (const QString& line : shown.split(QLatin1Char('\n')))
        needed = std::max(needed, button->fontMetrics().horizontalAdvance(line));
    return CaptionRoom{button->text(), needed, available};
}

// A control of a scrolled panel that is out of view, or partly so: it is checked where the panel shows
// it whole.
bool ScrolledAway(const QWidget* control) {
    for (const QWidget* up = control->parentWidget(); up; up = up->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(up))
            return control->visibleRegion().boundingRect().height() != control->height();
    return false;
}

void CheckCaptions(QWidget* window, const QString& where) {
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (!control->isVisibleTo(window) || control->window() != window || ScrolledAway(control)) continue;
        std::optional<CaptionRoom> room = RoomOf(control);
        if (!room) continue;
        // A panel too narrow for the control hides its end as well.
        room->Available -= control->width() - control->visibleRegion().boundingRect().width();
        EXPECT_LE(room->Needed, room->Available)
            << where.toStdString() << "." << control->objectName().toStdString() << " \""
            << room->Text.toStdString() << "\" needs " << room->Needed << " px, has " << room->Available;
    }
}

// Every word-wrapped label that shows holds its whole text: broken into lines at the label's width with
// its own font, the text is no taller than the label, and the label's panels show that height.
void CheckWrappedTexts(QWidget* window, const QString& where) {
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->wordWrap() || label->text().isEmpty() || !label->isVisibleTo(window) ||
            label->window() != window || ScrolledAway(label))
            continue;
        const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                          -label->margin());
        const int needed =
            label->fontMetrics()
                .boundingRect(QRect(0, 0, room.width(), QWIDGETSIZE_MAX),
                              Qt::TextWordWrap | (label->alignment() & Qt::AlignHorizontal_Mask),
                              label->text())
                .height();
        const int available =
            room.height() - (label->height() - label->visibleRegion().boundingRect().height());
        EXPECT_LE(needed, available) << where.toStdString() << "." << label->objectName().toStdString()
                                     << " \"" << label->text().toStdString() << "\" needs " << needed
                                     << " px of height at " << room.width() << " px, has " << available;
    }
}

// The controls a user reads or works: captions, buttons, fields, lists. Pictures, shapes and panels
// are left out (controls may lie on them), and so are the insides of a control.
bool IsControl(const QWidget* widget) {
    if (auto* label = qobject_cast<const QLabel*>(widget)) return !label->text().isEmpty();
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
           qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QAbstractSlider*>(widget) || qobject_cast<const QAbstractItemView*>(widget) ||
           qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QSizeGrip*>(widget);
}

// Where a control shows in its window: its rectangle as far as its panels let it show.
QRect ShownPart(const QWidget* control, const QWidget* window) {
    QRect shown(control->mapTo(window, QPoint()), control->size());
    for (const QWidget* panel = control->parentWidget(); panel && panel != window;
         panel = panel->parentWidget())
        shown &= QRect(panel->mapTo(window, QPoint()), panel->size());
    return shown & window->rect();
}

std::string Described(const QWidget* control, const QRect& shown) {
    return QStringLiteral("%1 (%2 at %3,%4 %5x%6)")
        .arg(control->objectName(), QString::fromLatin1(control->metaObject()->className()))
        .arg(shown.x())
        .arg(shown.y())
        .arg(shown.width())
        .arg(shown.height())
        .toStdString();
}

// No two controls of a window cover each other (a caption that widened pushes its neighbours along).
void CheckNoOverlaps(QWidget* window, const QString& where) {
    QList<QPair<QWidget*, QRect>> controls;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (widget->window() != window || !widget->isVisibleTo(window) || !IsControl(widget)) continue;
        bool inside = false;
        for (const QWidget* up = widget->parentWidget(); up && up != window; up = up->parentWidget())
            inside = inside || IsControl(up);
        const QRect shown = ShownPart(widget, window);
        if (!inside && !shown.isEmpty()) controls.append({widget, shown});
    }
    for (qsizetype i = 0; i < controls.size(); ++i)
        for (qsizetype j = i + 1; j < controls.size(); ++j)
            EXPECT_FALSE(controls[i].second.intersects(controls[j].second))
                << where.toStdString() << ": " << Described(controls[i].first, controls[i].second) << " and "
                << Described(controls[j].first, controls[j].second) << " overlap";
}

// Nothing hides a control: no panel or scroll area stacked above it covers any of it (a
// control a look widened into the room of the panel beside it), and a control outside a scrolled panel
// shows whole, uncut by its panels or its window's edge.
void CheckNothingCovers(QWidget* window, const QString& where) {
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (control->window() != window || !control->isVisibleTo(window) || !IsControl(control)) continue;
        bool inside = false, scrolled = false;
        for (const QWidget* up = control->parentWidget(); up && up != window; up = up->parentWidget()) {
            inside = inside || IsControl(up);
            scrolled = scrolled || qobject_cast<const QAbstractScrollArea*>(up);
        }
        const QRect shown = ShownPart(control, window);
        if (inside || shown.isEmpty()) continue;
        for (QWidget* level = control; level != window; level = level->parentWidget()) {
            const QObjectList& siblings = level->parentWidget()->children();
            for (qsizetype i = siblings.indexOf(level) + 1; i < siblings.size(); ++i) {
                auto* above = qobject_cast<QWidget*>(siblings[i]);
                // Pictures may lie over a caption (a thumbnail moved over its panel); panels may not.
                if (!above || above->isWindow() || !above->isVisibleTo(window) || IsControl(above) ||
                    qobject_cast<const QLabel*>(above))
                    continue;
                const QRect covered = ShownPart(above, window) & shown;
                EXPECT_TRUE(covered.isEmpty()) << where.toStdString() << ": " << Described(control, shown)
                                               << " is covered by " << Described(above, covered);
            }
        }
        const QRect whole(control->mapTo(window, QPoint()), control->size());
        if (!scrolled) {
            EXPECT_EQ(shown, whole) << where.toStdString() << ": " << Described(control, shown)
                                    << " is cut; whole it is " << Described(control, whole);
        }
    }
}

// Where each control of a window stands: its rectangle in its parent, by name.
using Placement = QHash<QString, QRect>;

// A control whose frame shows its edges: buttons, fields, lists, framed panels (not the captions of
// labels, check boxes and radio buttons, whose right edge nobody sees).
bool ShowsItsEdges(const QWidget* widget) {
    if (qobject_cast<const QLabel*>(widget) || qobject_cast<const QCheckBox*>(widget) ||
        qobject_cast<const QRadioButton*>(widget))
        return false;
    if (auto* frame = qobject_cast<const QFrame*>(widget)) return frame->frameShape() != QFrame::NoFrame;
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
           qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget);
}

bool Aligned(const QWidget* widget) {
    return !widget->objectName().isEmpty() && !widget->objectName().startsWith(QLatin1String("qt_")) &&
           (IsControl(widget) || ShowsItsEdges(widget));
}

Placement PlacementOf(QWidget* window) {
    Placement placement;
    for (QWidget* widget : window->findChildren<QWidget*>())
        if (widget->window() == window && widget->isVisibleTo(window) && Aligned(widget))
            placement.insert(widget->objectName(), widget->geometry());
    return placement;
}

// Controls that line up in the design line up in every language and look: two controls of one panel
// whose left edges meet in the reference meet in the window, and so do the right edges of two that
// show their edges (a column of buttons, a list and the panel under it). A caption that needs more
// room widens its whole column, not itself alone.
void CheckColumns(QWidget* window, const Placement& reference, const QString& where) {
    QList<QWidget*> widgets;
    for (QWidget* widget : window->findChildren<QWidget*>())
        if (widget->window() == window && widget->isVisibleTo(window) && Aligned(widget) &&
            reference.contains(widget->objectName()))
            widgets << widget;
    for (qsizetype i = 0; i < widgets.size(); ++i)
        for (qsizetype j = i + 1; j < widgets.size(); ++j) {
            const QWidget* a = widgets[i];
            const QWidget* b = widgets[j];
            if (a->parentWidget() != b->parentWidget()) continue;
            const QRect designA = reference[a->objectName()], designB = reference[b->objectName()];
            const std::string pair = where.toStdString() + ": " + a->objectName().toStdString() + " and " +
                                     b->objectName().toStdString();
            if (designA.left() == designB.left()) {
                EXPECT_EQ(a->geometry().left(), b->geometry().left()) << pair << " no longer start together";
            }
            if (designA.right() == designB.right() && ShowsItsEdges(a) && ShowsItsEdges(b)) {
                EXPECT_EQ(a->geometry().right(), b->geometry().right()) << pair << " no longer end together";
            }
        }
}

// No caption of any window is cut off in any language, in the default look or under a skin: every
// label, button, radio button and check box that shows is at least as wide as its text, a number field
// shows its numbers whole, a word-wrapped text is no taller than its label at the label's width, their
// panels show all of it, no control covers another and nothing covers a control, and the controls that
// line up in the English design in the default look line up still.
TEST(ProgramWindows, EveryCaptionFitsItsControlInEveryLanguage) {
    AllLanguages languages;
    // The default look first (its English windows are the reference), then each shipped skin (skins
    // pad buttons and change faces).
    const QStringList skins = ShippedLooks();
    ASSERT_GE(skins.size(), 3);
    QHash<QString, Placement> reference;
    for (const QString& skin : skins) {
        LookInEffect look(skin);
        ASSERT_TRUE(look.Applied()) << look.Error().toStdString();
        for (int language = 0; language < languages.source.LanguageCount(); ++language)
            for (const LocalizedWindowCheck& check : ProgramWindows()) {
                const std::unique_ptr<QWidget> window = languages.Build(check, language);
                window->show();
                QCoreApplication::processEvents();
                const QString where =
                    languages.source.GetLanguageName(language) + ' ' + skin + ' ' + check.Section;
                const auto checkAll = [&](const QString& state) {
                    // The English windows in the default look are the reference for each state.
                    const QString key = check.Section + state;
                    if (skin.isEmpty() && language == 0) reference.insert(key, PlacementOf(window.get()));
                    CheckCaptions(window.get(), where + state);
                    CheckWrappedTexts(window.get(), where + state);
                    CheckNoOverlaps(window.get(), where + state);
                    CheckNothingCovers(window.get(), where + state);
                    CheckColumns(window.get(), reference.value(key), where + state);
                };
                checkAll(QString());
                // The list window's state lines read otherwise when every state is on, and its button
                // panel comes back whole after the splitter hid it, across the window's timer.
                if (auto* list = qobject_cast<TfrmConfig*>(window.get())) {
                    const tConfig saved = AppConfig;
                    AppConfig.HkUseHotkeys = AppConfig.WallpaperShowCalendar = AppConfig.MonitorActive = true;
                    AppConfig.SchedActive = AppConfig.AppChangeAtStart = true;
                    list->EvalStates();
                    QCoreApplication::processEvents();
                    checkAll(", all on");
                    AppConfig = saved;
                    list->cmdSplitterClick();
                    list->objTimerTimer(); // the window's timer ticks
                    QCoreApplication::processEvents();
                    EXPECT_EQ(list->pnlconfigButtons->width(), 0) << where.toStdString();
                    list->cmdSplitterClick();
                    list->objTimerTimer();
                    QCoreApplication::processEvents();
                    checkAll(", panel hidden and shown again");
                }
                // The calendar settings open in the basic mode; the advanced mode shows the settings
                // panel, which scrolls: it is checked at each half page.
                if (auto* calendar = qobject_cast<TfrmCalendarSettings*>(window.get())) {
                    calendar->cmdToggle->click();
                    QCoreApplication::processEvents();
                    EXPECT_TRUE(calendar->pnlCalendarConfig->isVisibleTo(calendar)) << where.toStdString();
                    QScrollBar* scroll = calendar->pnlCalendarConfig->verticalScrollBar();
                    for (int at = 0;; at += scroll->pageStep() / 2) {
                        scroll->setValue(std::min(at, scroll->maximum()));
                        QCoreApplication::processEvents();
                        checkAll(QStringLiteral(", advanced mode scrolled to %1").arg(scroll->value()));
                        if (at >= scroll->maximum()) break;
                    }
                }
                window->hide();
            }
    }
}

// A window built before a skin takes effect has its captions fitted again to the skin: the skin pads
// its buttons and widens its fields as it takes effect, long after the window's own fitting, and a
// control it widens pushes its neighbours along as it would have at build.
TEST(ProgramWindows, CaptionsFitASkinAppliedAfterTheWindowWasBuilt) {
    AllLanguages languages;
    for (const QString& skin : ShippedLooks().mid(1))
        for (int language = 0; language < languages.source.LanguageCount(); ++language) {
            // Held by guarded pointers: the adding window frees itself once its search has ended.
            std::vector<QPointer<QWidget>> windows;
            for (const LocalizedWindowCheck& check : ProgramWindows())
                windows.emplace_back(languages.Build(check, language).release());
            const auto freeWindows = qScopeGuard([&] {
                for (QPointer<QWidget>& window : windows) delete window.data();
            });
            LookInEffect look(skin);
            ASSERT_TRUE(look.Applied()) << look.Error().toStdString();
            for (const QPointer<QWidget>& window : windows) {
                if (!window) continue;
                window->show();
                QCoreApplication::processEvents();
                if (!window) continue;
                const QString where = languages.source.GetLanguageName(language) + ' ' + skin + ' ' +
                                      window->objectName() + ", skin applied after it was built";
                CheckCaptions(window, where);
                CheckWrappedTexts(window, where);
                CheckNoOverlaps(window, where);
                CheckNothingCovers(window, where);
                window->hide();
            }
        }
}

} // namespace
