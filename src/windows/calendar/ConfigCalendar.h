#pragma once
// The calendar settings: switch the month calendar on the wallpaper on or off, pick a calendar theme
// (a folder under "themes" with its "theme.ini"), tune its values with a live preview, save them back
// into the theme, and copy them into the calendar settings the composer draws from. Opened from the
// tray (one at a time) and from the list window (a new one, modal).

#include "core/themes/ThemeKeys.h"
#include "core/types/TFont.h"

#include "windows/support/WindowSupport.h"
#include <QImage>
#include <initializer_list>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTimer;
class QToolButton;
class TFindFile;
class TQFormLocalizer;
class TSpinEdit;
class TsColorSelect;

class TfrmCalendarSettings : public TDialogWindow {
    Q_OBJECT
public:
    explicit TfrmCalendarSettings(QWidget* parent = nullptr);

    QCheckBox* chkShowCalendar = nullptr;
    QToolButton* cmdToggle = nullptr;
    QLabel* imgArrowLeft = nullptr;
    QLabel* imgArrowRight = nullptr;
    QLabel* lblTheme = nullptr;
    QComboBox* cboTheme = nullptr;
    QPushButton* cmdDownloadThemes = nullptr;
    QFrame* pnlPreview = nullptr;
    QLabel* lblCalendarPreview = nullptr;
    QLabel* imgPrevCalendar = nullptr;
    QLabel* lblInformation = nullptr;
    QLabel* imgOriginal = nullptr;
    QFrame* pnlError = nullptr;
    QLabel* imgError = nullptr;
    QPlainTextEdit* mLogErrors = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

    QScrollArea* pnlCalendarConfig = nullptr;
    QLabel* lblBackground = nullptr;
    QLineEdit* txtBackground = nullptr;
    QLabel* lblCalendarMargin = nullptr;
    QLabel* imgInfoNotApplyPreview = nullptr;
    QLabel* lblMarginHoriz = nullptr;
    TSpinEdit* txtMarginHoriz = nullptr;
    QLabel* lblMarginVert = nullptr;
    TSpinEdit* txtMarginVert = nullptr;
    QLabel* lblTextBoxDimensions = nullptr;
    QLabel* lblCalBoxWidth = nullptr;
    TSpinEdit* txtCalBoxWidth = nullptr;
    QLabel* lblCalBoxHeight = nullptr;
    TSpinEdit* txtCalBoxHeight = nullptr;
    QLabel* lblInnerPosition = nullptr;
    QLabel* lblInnerX = nullptr;
    TSpinEdit* txtInnerX = nullptr;
    QLabel* lblInnerY = nullptr;
    TSpinEdit* txtInnerY = nullptr;
    QLabel* lblCalPosition = nullptr;
    QComboBox* cboCalPosition = nullptr;
    QLabel* lblWeekBegins = nullptr;
    QComboBox* cboWeekBegins = nullptr;
    QLabel* lblCalendarHeader = nullptr;
    QComboBox* cboCalendarHeader = nullptr;
    QLabel* lblMonthAlign = nullptr;
    QComboBox* cboMonthAlign = nullptr;
    QCheckBox* chkTextShadow = nullptr;
    QFrame* pnlTextShadow = nullptr;
    QLabel* lblTextShadowOffset = nullptr;
    TSpinEdit* txtTextShadowOffset = nullptr;
    QLabel* lblTextShadowDirection = nullptr;
    QComboBox* cboTextShadowDirection = nullptr;

    QGroupBox* grpMonthYearFont = nullptr;
    QComboBox* cboFontMonthYear = nullptr;
    TSpinEdit* spFontSizeMonthYear = nullptr;
    TsColorSelect* clColorMonthYear = nullptr;
    QToolButton* cmdFontMonthYearBold = nullptr;
    QToolButton* cmdFontMonthYearItalic = nullptr;
    QLabel* lblCharSetMonthYear = nullptr;
    QComboBox* cboCharSetMonthYear = nullptr;

    QGroupBox* grpWeekDaysFont = nullptr;
    QComboBox* cboFontWeekDays = nullptr;
    TSpinEdit* spFontSizeWeekdays = nullptr;
    TsColorSelect* clColorWeekdays = nullptr;
    QToolButton* cmdFontWeekDaysBold = nullptr;
    QToolButton* cmdFontWeekDaysItalic = nullptr;
    QLabel* lblCharSetWeekDays = nullptr;
    QComboBox* cboCharSetWeekDays = nullptr;

    QGroupBox* grpMonthDaysFont = nullptr;
    QComboBox* cboFontMonthDays = nullptr;
    TSpinEdit* spFontSizeMonthDays = nullptr;
    TsColorSelect* clColorMonthDays = nullptr;
    QToolButton* cmdFontMonthDaysBold = nullptr;
    QToolButton* cmdFontMonthDaysItalic = nullptr;

    QGroupBox* grpCurrDayFont = nullptr;
    QComboBox* cboFontCurrDay = nullptr;
    TSpinEdit* spFontSizeCurrDay = nullptr;
    TsColorSelect* clColorCurrDay = nullptr;
    QToolButton* cmdFontCurrDayBold = nullptr;
    QToolButton* cmdFontCurrDayItalic = nullptr;

    QLabel* lblCurrDayBackground = nullptr;
    QLineEdit* txtCurrDayBackground = nullptr;
    QToolButton* cmdCurrDayBackRemove = nullptr;
    QToolButton* cmdThemeSave = nullptr;
    QToolButton* cmdThemeCancel = nullptr;

    // The measured background size, in their "Tag".
    QLabel* lblcw = nullptr;
    QLabel* lblch = nullptr;
    // The OK's refusals of a text box larger than the screen (hidden: their texts are translated).
    QLabel* lblBoxTooWide = nullptr;
    QLabel* lblBoxTooHigh = nullptr;

    QTimer* objTimer = nullptr;
    TFindFile* objFolders = nullptr;
    TQFormLocalizer* Localizer = nullptr;

    // The working fonts: the preview draws with them and the OK stores them.
    TFont WorkMonthFont;
    TFont WorkWeekDaysFont;
    TFont WorkMonthDaysFont;
    TFont WorkCurrDayFont;
    // A value changed since the preview was last drawn.
    bool PreviewPending = false;

    // The preview as last drawn, and where the current-day picture's dialog starts: what tests
    // observe of the window.
    const QImage& PreviewBitmap() const { return m_preview; }
    // The folder the current-day picture's dialog starts in.
    const QString& CurrDayDialogFolder() const { return m_currDayFolder; }

    // Loads a theme's file into the controls; its faults go to the fault log.
    void ReadTheme(const QString& name);
    // Draws the preview from the controls.
    void CalendarTest();
    // Fills the working fonts from the font controls.
    void AssignFonts();

public slots:
    void FormCreate();
    void cmdOkClick();
    void cmdCancelClick();
    void cmdToggleClick();
    void objTimerTimer();
    void cboThemeChange();
    void cmdThemeSaveClick();
    void cmdThemeCancelClick();
    void cmdDownloadThemesClick();
    void chkShowCalendarClick();
    void chkTextShadowClick();
    void cboCalendarHeaderChange();
    void txtCalBoxWidthChange();
    void txtCalBoxWidthExit();
    void txtCalBoxHeightChange();
    void txtCalBoxHeightExit();
    void txtMarginHorizEnter();
    void txtMarginVertEnter();
    void cboFontMonthYearExit();
    void cboFontWeekDaysExit();
    void cmdFontMonthYearBoldClick();
    void cmdFontMonthYearItalicClick();
    void cmdFontWeekDaysBoldClick();
    void cmdFontWeekDaysItalicClick();
    void cmdFontMonthDaysBoldClick();
    void cmdFontMonthDaysItalicClick();
    void cmdFontCurrDayBoldClick();
    void cmdFontCurrDayItalicClick();
    void cmdCurrDayBackRemoveClick();
    void ValueChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Design();
    void DesignSettings(QWidget* panel);
    QGroupBox* DesignFont(QWidget* panel, const char* group, const char* title, int top, QComboBox*& face,
                          const char* faceName, TSpinEdit*& size, const char* sizeName, TsColorSelect*& color,
                          const char* colorName, QToolButton*& bold, const char* boldName,
                          QToolButton*& italic, const char* italicName, QLabel** charsetLabel,
                          const char* charsetLabelName, QComboBox** charset, const char* charsetName);
    // Lists the theme folders into cboTheme.
    void ListThemes();
    // Refills a charset list from the face its face list shows.
    void FillCharsets(QComboBox* face, QComboBox* charsets);
    // Fills the four face lists with the installed faces, keeping their choice.
    void FillFaces();
    // Selects a face by its exact name; a face that is not installed falls back to "Arial" (or to the
    // face the system draws for "Arial").
    static void SelectFace(QComboBox* faces, const QString& name);
    void ChoosePicture(QLineEdit* field, const QString& startFolder);
    // The folder of a theme, ending in the separator.
    QString ThemeFolder(const QString& name) const;
    // Stores what the controls of these theme keys show in the keys' settings, in this order.
    void StoreThemeControls(std::initializer_list<ThemeKeyId> keys) const;

    QImage m_original;
    QImage m_preview;
    QString m_currDayFolder;
    bool m_drawing = false;
};
