#pragma once
// The list window: the wallpaper list in a grid with a thumbnail and the picture's type, size in
// pixels and file size; adding files and folders, removing rows, the placement and the resampling
// filter, applying the current row, and the doors to every settings window. A state panel shows
// what is switched on and when the next change is due.
//
// The grid is a view onto the shared table dataMod->tabFiles: its current row is the table's
// current row, whoever moves it.

#include <QWidget>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QTableView;
class QTimer;
class TFilesModel;
class TQFormLocalizer;
class TShape;

class TfrmConfig : public QWidget {
    Q_OBJECT
public:
    explicit TfrmConfig(QWidget* parent = nullptr);
    ~TfrmConfig() override;

    QTableView* grdFiles = nullptr;
    TFilesModel* tFiles = nullptr;
    QFrame* pnlLeft = nullptr;
    QFrame* pnlconfigButtons = nullptr;
    QFrame* pnlSplitter = nullptr;
    QPushButton* cmdSplitter = nullptr;
    QPushButton* cmdAddFiles = nullptr;
    QPushButton* cmdRemoveFiles = nullptr;
    QPushButton* cmdPopRemoveFiles = nullptr;
    QPushButton* cmdAddFolder = nullptr;
    QMenu* popDelete = nullptr;
    QAction* mnuRemoveSelFiles = nullptr;
    QAction* mnuRemoveAllFiles = nullptr;
    QFrame* pnlInformation = nullptr;
    TShape* shpPreviewBack = nullptr;
    QLabel* imgPreview = nullptr;
    QLabel* lblInformation = nullptr;
    QLabel* lblFormat = nullptr;
    QLabel* lblDimension = nullptr;
    QLabel* lblFilesize = nullptr;
    QLabel* lblNotFound = nullptr;
    QFrame* pnlPosition = nullptr;
    QRadioButton* optPosition1 = nullptr;
    QRadioButton* optPosition2 = nullptr;
    QRadioButton* optPosition3 = nullptr;
    QRadioButton* optPosition4 = nullptr;
    QComboBox* cboResample = nullptr;
    QLabel* lblInfoResample = nullptr;
    QLabel* lblFiles = nullptr;
    QPushButton* cmdHelp = nullptr;
    QPushButton* cmdAbout = nullptr;
    QPushButton* cmdChangeWall = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdExit = nullptr;
    QPushButton* cmdPreferences = nullptr;
    QPushButton* cmdCalendarSettings = nullptr;
    QPushButton* cmdFolderMonitoring = nullptr;
    QPushButton* cmdScheduleSettings = nullptr;
    QPushButton* cmdAdvancedOptions = nullptr;
    QFrame* pnlStates = nullptr;
    QLabel* imgHotKeys = nullptr;
    QLabel* lblHotKeysActive = nullptr;
    QLabel* imgCalendar = nullptr;
    QLabel* lblShowCalendarActive = nullptr;
    QLabel* imgFolderMon = nullptr;
    QLabel* lblFolderMonitoringActive = nullptr;
    QLabel* imgSchedule = nullptr;
    QLabel* lblScheduleActive = nullptr;
    QLabel* lblInfoNextChange = nullptr;
    QLabel* lblNextChange = nullptr;
    QLabel* imgActive = nullptr;
    QLabel* imgInactive = nullptr;
    QLabel* pnlTip = nullptr;
    // Said when a folder was chosen without any picture type to look for (a hidden text).
    QLabel* lblNoFileTypes = nullptr;
    QTimer* objTimer = nullptr;
    TQFormLocalizer* Localizer = nullptr;

    // The button panel's design width, which the splitter restores (tests check the restoring).
    int PanelTag() const { return m_panelTag; }

    // The text of a file's size: "0 Kb" when it is not found, else in Kb with one decimal up to a
    // decimal million bytes and in Mb with two decimals above it, with the user's decimal separator.
    static QString myFileSize(const QString& fileName);

public slots:
    void FormCreate();
    void grdFilesCellClick();
    void grdFilesDblClick();
    void grdFilesKeyUp(int key);
    void imgPreviewDblClick();
    void EvalStates();
    void cmdAddFilesClick();
    void cmdRemoveFilesClick();
    void cmdPopRemoveFilesClick();
    void cmdAddFolderClick();
    void cmdChangeWallClick();
    void cmdOkClick();
    void cmdHelpClick();
    void cmdAboutClick();
    void cmdPreferencesClick();
    void cmdCalendarSettingsClick();
    void cmdFolderMonitor();
    void cmdScheduleSettingsClick();
    void cmdAdvancedOptionsClick();
    void cmdSplitterClick();
    void objTimerTimer();
    void FormPaint();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Design();
    // The count label: the text of the wallpapers and the table's record count.
    void ShowCount();
    void ClearThumbnail();
    // The grid follows the table's current row.
    void FollowTable(int row);
    // The table follows the grid's current row.
    void GridCurrentChanged(int row);
    QString CurrentPath() const;
    qint32 CurrentId() const;
    // The state panel as the settings say now, the next change time as it stands.
    void ShowStates();

    int m_panelTag = 0;
    bool m_following = false;
    // Reads the thumbnail of a row the table moved to by itself (the tray, a preview, an added
    // row) once the moves have settled, so that a run of added rows is read once.
    QTimer* m_paneTimer = nullptr;
};

// The thousands of the count label ("Wallpapers 1,234") with the user's separators.
QString FormatRecordCount(qint64 count);
