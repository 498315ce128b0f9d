// The list window's design: its controls, where they stand, and what each one does when used.
#include "windows/list/Config.h"

#include "core/Messages.h"
#include "core/data/tConfig.h"
#include "core/data/uData.h"
#include "windows/list/FilesModel.h"
#include "windows/support/Shape.h"
#include "windows/support/WindowSupport.h"

#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The window's design size in pixels, used as both its minimum and its starting size. With the
// 308-wide button panel and the 12-wide splitter, the list side gets 671 - 308 - 12 = 351 pixels,
// and 339 of them remain inside its 8 and 4 pixel margins. That is enough for the 332-wide row of
// controls below the grid.
constexpr int kClientWidth = 671;
constexpr int kClientHeight = 457;
// The button panel never changes width through the layout. Its controls start at x = 4 and are 296
// wide, so they end at 300 and leave 8 pixels free.
constexpr int kButtonPanelWidth = 308;
constexpr int kSplitterWidth = 12;
// The thumbnail box sits at (7, 7) inside the 104-high information panel. Its 90 pixel height ends
// at 97, which leaves 7 pixels below it as above.
constexpr QSize kThumbnailSize(131, 90);

// The labels, the combo and the column titles keep the window's design face while the rest of the
// window takes the fixed-width one.
QFont DesignFont(qreal pointSize = 0) {
    // Starts from the application font as it is when called. A point size of zero or below keeps
    // that font's own size.
    QFont font = QApplication::font();
    if (pointSize > 0) font.setPointSizeF(pointSize);
    return font;
}

// A label in the window's design face.
QLabel* DesignLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry = QRect()) {
    QLabel* label = NewLabel(parent, name, text, geometry);
    label->setFont(DesignFont());
    return label;
}

// The grid's current row is marked whether or not it is selected: the selection is only what the
// user chose, and a current row nobody selected is shown in a lighter shade of the selection. The
// shade is laid under the cell before the look draws it: a skin draws cells by its own item rules,
// which leave out any background the cell asks for.
class TCurrentRowDelegate final : public QStyledItemDelegate {
public:
    // Parented to the grid, so it is deleted with it. It keeps the grid to read the current index
    // and the palette on every paint.
    explicit TCurrentRowDelegate(QTableView* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Read on every paint rather than stored. A change of current row therefore only shows
        // after a full repaint, which the currentRowChanged handler asks for.
        const QModelIndex current = m_grid->selectionModel()->currentIndex();
        // Rows are compared rather than indexes, so every column of the current row gets the
        // shade. Selected cells are left to the normal selection colours.
        if (!(option.state & QStyle::State_Selected) && current.isValid() && current.row() == index.row()) {
            QColor shade = m_grid->palette().color(QPalette::Active, QPalette::Highlight);
            // 90 of 255 lets roughly a third of the highlight colour through, so the current row
            // looks lighter than a selected one.
            shade.setAlpha(90);
            painter->fillRect(option.rect, shade);
        }
        // The normal drawing comes after the fill, so the text and whatever the skin draws sit on
        // top of the shade.
        QStyledItemDelegate::paint(painter, option, index);
    }

private:
    QTableView* m_grid;
};

} // namespace

// Every control pointer stays null until this runs, so nothing that touches the controls may run
// before it.
void TfrmConfig::Design() {
    setWindowTitle(QStringLiteral("Configuration"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setMinimumSize(kClientWidth, kClientHeight);
    resize(kClientWidth, kClientHeight);
    // Centres the window in the primary screen's free area. On a 1920x1040 area the centre is
    // (959, 519), and this window's own centre is (335, 228), so it moves to (624, 291). Without a
    // screen it stays where it is.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    auto* layout = new QHBoxLayout(this);
    // No margins or spacing, so the splitter sits flush between the list side and the button
    // panel.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The list side: the grid over the list's own buttons, the thumbnail and the apply buttons.
    pnlLeft = NewControl<QFrame>(this, "pnlLeft");
    // Stretch 1 here and none elsewhere: only the list side grows when the window widens.
    layout->addWidget(pnlLeft, 1);
    auto* left = new QVBoxLayout(pnlLeft);
    left->setContentsMargins(8, 8, 4, 8);
    left->setSpacing(6);

    grdFiles = NewControl<QTableView>(pnlLeft, "grdFiles");
    // With no data module the model is given a null table.
    tFiles = new TFilesModel(dataMod ? &dataMod->tabFiles : nullptr, this);
    tFiles->setObjectName(QStringLiteral("tFiles"));
    grdFiles->verticalHeader()->hide();
    // One height for every row: the view never measures rows, however long the list. Set before the
    // model comes, while the header has no rows: afterwards it would resize (and report) every row.
    grdFiles->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Every row is one line of the grid's font plus 6 pixels.
    grdFiles->verticalHeader()->setDefaultSectionSize(grdFiles->fontMetrics().height() + 6);
    grdFiles->setModel(tFiles);
    grdFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdFiles->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Shift and Ctrl build selections freely, so the current row can be left unselected. The
    // delegate shades exactly that case.
    grdFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Tab moves focus out of the grid instead of walking its cells.
    grdFiles->setTabKeyNavigation(false);
    grdFiles->setWordWrap(false);
    grdFiles->setAlternatingRowColors(false);
    QHeaderView* titles = grdFiles->horizontalHeader();
    titles->setFont(DesignFont());
    titles->setFixedHeight(25);
    // Columns can be dragged into another order. resizeSection takes logical indexes, so the
    // widths below follow each column wherever it is moved.
    titles->setSectionsMovable(true);
    titles->setSectionResizeMode(QHeaderView::Interactive);
    titles->setStretchLastSection(false);
    titles->setHighlightSections(false);
    titles->resizeSection(TFilesModel::colFilename, 287);
    // Together the two columns are far wider than the 339 pixels the grid starts with, so the grid
    // scrolls sideways.
    titles->resizeSection(TFilesModel::colFolder, 500);
    // The selection stays visible when the grid is not focused.
    QPalette palette = grdFiles->palette();
    // The inactive highlight colours are copied from the active ones, so an unfocused grid looks
    // the same as a focused one.
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    grdFiles->setPalette(palette);
    grdFiles->setItemDelegate(new TCurrentRowDelegate(grdFiles));
    // The window's eventFilter sees the grid's events before the grid handles them.
    grdFiles->installEventFilter(this);
    left->addWidget(grdFiles, 1);

    // Below the grid, laid out at fixed places: skins pad buttons, and a layout would then shrink
    // them to what their text needs.
    auto* pnlBottom = NewControl<QWidget>(pnlLeft, "pnlBottom");
    // 205 is the bottom of the last button row: it starts at 177 and is 28 high.
    pnlBottom->setFixedHeight(205);
    left->addWidget(pnlBottom);
    cmdAddFiles = NewButton(pnlBottom, "cmdAddFiles", QStringLiteral("Add files"), QRect(0, 0, 100, 35));
    cmdRemoveFiles =
        NewButton(pnlBottom, "cmdRemoveFiles", QStringLiteral("Remove files"), QRect(106, 0, 100, 35));
    // Starts at 206, where Remove files ends (106 + 100), so the two buttons join like one button
    // with a drop-down. Add folder then keeps a 6 pixel gap after it, at 226 to 232.
    cmdPopRemoveFiles = NewButton(pnlBottom, "cmdPopRemoveFiles", QString(), QRect(206, 0, 20, 35));
    cmdPopRemoveFiles->setIcon(QIcon(QStringLiteral(":/pictures/drop-down.svg")));
    cmdPopRemoveFiles->setIconSize(QSize(10, 10));
    cmdAddFolder = NewButton(pnlBottom, "cmdAddFolder", QStringLiteral("Add folder"), QRect(232, 0, 100, 35));

    popDelete = NewControl<QMenu>(this, "popDelete");
    // An exclusive group: checking one remove mode unchecks the other. Removing selected files is
    // the mode at start.
    auto* removeModes = new QActionGroup(popDelete);
    removeModes->setExclusive(true);
    mnuRemoveSelFiles = popDelete->addAction(QStringLiteral("Remove selected files"));
    mnuRemoveSelFiles->setObjectName(QStringLiteral("mnuRemoveSelFiles"));
    mnuRemoveAllFiles = popDelete->addAction(QStringLiteral("Remove all files"));
    mnuRemoveAllFiles->setObjectName(QStringLiteral("mnuRemoveAllFiles"));
    for (QAction* mode : {mnuRemoveSelFiles, mnuRemoveAllFiles}) {
        mode->setCheckable(true);
        removeModes->addAction(mode);
    }
    mnuRemoveSelFiles->setChecked(true);

    // A design text that stands until the count label is filled in.
    lblFiles = DesignLabel(pnlBottom, "lblFiles", QStringLiteral("Wallpapers 00"), QRect(0, 41, 332, 22));
    lblFiles->setFont(DesignFont(11));

    pnlInformation = NewControl<QFrame>(pnlBottom, "pnlInformation", QRect(0, 67, 332, 104));
    pnlInformation->setFrameShape(QFrame::StyledPanel);
    // A black back laid under the thumbnail from the same top-left corner.
    shpPreviewBack = NewControl<TShape>(pnlInformation, "shpPreviewBack", QRect(7, 7, 130, 90));
    shpPreviewBack->SetBrushColor(Qt::black);
    imgPreview = NewControl<QLabel>(pnlInformation, "imgPreview", QRect(QPoint(7, 7), kThumbnailSize));
    // A smaller thumbnail sits in the top-left corner over the black back.
    imgPreview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    imgPreview->setToolTip(QStringLiteral("Double click on this thumb to see a full screen preview"));
    // A QLabel emits no click signals of its own, so its mouse events reach this window through
    // eventFilter.
    imgPreview->installEventFilter(this);
    lblInformation =
        DesignLabel(pnlInformation, "lblInformation", QStringLiteral("Information"), QRect(148, 6, 180, 18));
    QFont bold = lblInformation->font();
    bold.setBold(true);
    lblInformation->setFont(bold);
    lblFormat = DesignLabel(pnlInformation, "lblFormat", QStringLiteral("Format:"), QRect(148, 26, 180, 17));
    lblDimension =
        DesignLabel(pnlInformation, "lblDimension", QStringLiteral("Dimension:"), QRect(148, 44, 180, 17));
    lblFilesize =
        DesignLabel(pnlInformation, "lblFilesize", QStringLiteral("File size:"), QRect(148, 62, 180, 17));
    lblNotFound =
        DesignLabel(pnlInformation, "lblNotFound", QStringLiteral("File not found"), QRect(148, 80, 180, 17));
    lblNotFound->setStyleSheet(QStringLiteral("color: red;"));
    // Hidden at start and only shown for a row whose file is missing.
    lblNotFound->hide();

    cmdChangeWall =
        NewButton(pnlBottom, "cmdChangeWall", QStringLiteral("Change wallpaper"), QRect(0, 177, 150, 28));
    cmdOk = NewButton(pnlBottom, "cmdOk", QStringLiteral("&Ok"), QRect(162, 177, 82, 28));
    cmdExit = NewButton(pnlBottom, "cmdExit", QStringLiteral("Close"), QRect(250, 177, 82, 28));

    // The splitter: collapses and restores the button panel.
    pnlSplitter = NewControl<QFrame>(this, "pnlSplitter");
    // The splitter keeps 12 pixels whatever the window's width. Its single button is 86 pixels
    // high at the top.
    pnlSplitter->setFixedWidth(kSplitterWidth);
    cmdSplitter =
        NewButton(pnlSplitter, "cmdSplitter", QStringLiteral(">\n>\n>"), QRect(0, 0, kSplitterWidth, 86));
    // Clicking the splitter does not take the focus away from the grid or any other control.
    cmdSplitter->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(pnlSplitter);

    // The button panel: placement, filter, the settings windows and the state panel.
    pnlconfigButtons = NewControl<QFrame>(this, "pnlconfigButtons");
    pnlconfigButtons->setFixedWidth(kButtonPanelWidth);
    layout->addWidget(pnlconfigButtons);

    pnlPosition = NewControl<QFrame>(pnlconfigButtons, "pnlPosition", QRect(4, 8, 296, 32));
    pnlPosition->setFrameShape(QFrame::StyledPanel);
    auto* positionRow = new QHBoxLayout(pnlPosition);
    positionRow->setContentsMargins(8, 4, 8, 4);
    positionRow->setSpacing(4);
    // The ids 1 to 4 are the same as the digit that ends each radio's name. The group also makes
    // the four radios exclusive.
    auto* positions = new QButtonGroup(pnlPosition);
    const char* positionNames[] = {"optPosition1", "optPosition2", "optPosition3", "optPosition4"};
    const char* positionTexts[] = {"Tile", "Center", "Stretch", "Smart"};
    // Pointers to the four fields, so the loop stores each new radio in its own member.
    QRadioButton** positionButtons[] = {&optPosition1, &optPosition2, &optPosition3, &optPosition4};
    for (int i = 0; i < 4; ++i) {
        auto* radio = NewRadio(pnlPosition, positionNames[i], QString::fromLatin1(positionTexts[i]));
        positionRow->addWidget(radio);
        positions->addButton(radio, i + 1);
        *positionButtons[i] = radio;
    }

    // The order of the items fixes the index the combo reports: Nearest is 0 and Lanczos is 7.
    cboResample = NewList(pnlconfigButtons, "cboResample",
                          {QStringLiteral("Nearest"), QStringLiteral("Bilinear"), QStringLiteral("Bicubic"),
                           QStringLiteral("BSpline"), QStringLiteral("Hermite"), QStringLiteral("Mitchell"),
                           QStringLiteral("Bell"), QStringLiteral("Lanczos"), QStringLiteral("Lagrange")},
                          QRect(4, 48, 296, 26));
    cboResample->setFont(DesignFont());
    lblInfoResample = DesignLabel(
        pnlconfigButtons, "lblInfoResample",
        QStringLiteral("Select the appropiate algorithm to adjust the pictures to fit the screen."),
        QRect(4, 78, 296, 34));
    lblInfoResample->setWordWrap(true);
    lblInfoResample->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    cmdPreferences =
        NewButton(pnlconfigButtons, "cmdPreferences", QStringLiteral("&Preferences"), QRect(4, 118, 145, 28));
    cmdCalendarSettings = NewButton(pnlconfigButtons, "cmdCalendarSettings",
                                    QStringLiteral("&Calendar settings"), QRect(155, 118, 145, 28));
    cmdFolderMonitoring = NewButton(pnlconfigButtons, "cmdFolderMonitoring",
                                    QStringLiteral("&Folder monitoring"), QRect(4, 150, 145, 28));
    cmdScheduleSettings = NewButton(pnlconfigButtons, "cmdScheduleSettings", QStringLiteral("&Schedule"),
                                    QRect(155, 150, 145, 28));
    cmdAdvancedOptions = NewButton(pnlconfigButtons, "cmdAdvancedOptions",
                                   QStringLiteral("&Advanced options"), QRect(4, 182, 145, 28));
    cmdHelp = NewButton(pnlconfigButtons, "cmdHelp", QStringLiteral("?"), QRect(240, 182, 28, 28));
    cmdHelp->setToolTip(QStringLiteral("Help"));
    cmdAbout = NewButton(pnlconfigButtons, "cmdAbout", QStringLiteral("A"), QRect(272, 182, 28, 28));
    cmdAbout->setToolTip(QStringLiteral("About this application"));

    pnlStates = NewControl<QFrame>(pnlconfigButtons, "pnlStates", QRect(4, 220, 296, 150));
    pnlStates->setFrameShape(QFrame::StyledPanel);
    // Builds one state row: a 16x16 picture and, beside it, a text placed 1 pixel higher and 18
    // high. The picture spans 10 to 26 and the text 9 to 27, so both are centred on 18.
    auto stateRow = [this](int top, QLabel*& icon, const char* iconName, QLabel*& text, const char* textName,
                           const char* design) {
        icon = NewControl<QLabel>(pnlStates, iconName, QRect(10, top, 16, 16));
        text = DesignLabel(pnlStates, textName, QString::fromLatin1(design), QRect(32, top - 1, 256, 18));
    };
    // The rows stand 22 pixels apart, at 10, 32, 54 and 76. Their texts are design texts that the
    // state panel replaces.
    stateRow(10, imgHotKeys, "imgHotKeys", lblHotKeysActive, "lblHotKeysActive", "Hotkeys are inactive");
    stateRow(32, imgCalendar, "imgCalendar", lblShowCalendarActive, "lblShowCalendarActive",
             "Show calendar in wallpaper is inactive");
    stateRow(54, imgFolderMon, "imgFolderMon", lblFolderMonitoringActive, "lblFolderMonitoringActive",
             "Folder monitoring is inactive");
    stateRow(76, imgSchedule, "imgSchedule", lblScheduleActive, "lblScheduleActive", "Schedule is inactive");
    lblInfoNextChange =
        DesignLabel(pnlStates, "lblInfoNextChange", QStringLiteral("Next Change"), QRect(10, 104, 276, 18));
    // Ends at 124 + 18 = 142, within the panel's 150 pixel height.
    lblNextChange =
        DesignLabel(pnlStates, "lblNextChange", QStringLiteral("**********"), QRect(10, 124, 276, 18));
    QFont strong = lblNextChange->font();
    strong.setBold(true);
    lblNextChange->setFont(strong);

    // Kept hidden: these two labels hold the on and off pictures and are never shown here.
    imgActive = NewControl<QLabel>(pnlconfigButtons, "imgActive", QRect(4, 380, 16, 16));
    imgActive->setPixmap(QPixmap(QStringLiteral(":/pictures/state-on.svg")));
    imgActive->hide();
    imgInactive = NewControl<QLabel>(pnlconfigButtons, "imgInactive", QRect(24, 380, 16, 16));
    imgInactive->setPixmap(QPixmap(QStringLiteral(":/pictures/state-off.svg")));
    imgInactive->hide();

    // Given no geometry and hidden at once.
    lblNoFileTypes = DesignLabel(pnlconfigButtons, "lblNoFileTypes",
                                 QStringLiteral("No picture type was chosen, so no file was added."));
    lblNoFileTypes->hide();

    // Shown only while the window is maximised, over the room the window does not need.
    pnlTip = DesignLabel(this, "pnlTip", QStringLiteral("Kelbo Wallpaper Vozirid"));
    pnlTip->setFrameShape(QFrame::StyledPanel);
    pnlTip->setAlignment(Qt::AlignCenter);
    QFont tipFont = DesignFont(14);
    tipFont.setBold(true);
    pnlTip->setFont(tipFont);
    pnlTip->hide();
    layout->addWidget(pnlTip);

    // The narrow buttons keep their size whatever a skin pads buttons with.
    setStyleSheet(QStringLiteral(
        "QPushButton { padding-left: 2px; padding-right: 2px; }"
        "QPushButton#cmdHelp, QPushButton#cmdAbout, QPushButton#cmdPopRemoveFiles, QPushButton#cmdSplitter"
        " { padding: 0px; min-width: 0px; }"));
    QFont boldButton = cmdHelp->font();
    boldButton.setBold(true);
    cmdHelp->setFont(boldButton);
    cmdAbout->setFont(boldButton);

    // Started here, so objTimerTimer runs from design onward.
    objTimer = NewTimer(this, "objTimer", 500);
    objTimer->start();

    // Single-shot: every restart pushes the read another 150 ms ahead. A run of moves less than
    // 150 ms apart therefore ends in one read.
    m_paneTimer = new QTimer(this);
    m_paneTimer->setSingleShot(true);
    m_paneTimer->setInterval(150);
    connect(m_paneTimer, &QTimer::timeout, this, [this] {
        // Skipped when the table is no longer active, so a closed list is never read.
        if (dataMod && dataMod->tabFiles.Active()) Guarded([this] { grdFilesCellClick(); });
    });

    // The table's row and the grid's row follow each other.
    connect(tFiles, &TFilesModel::CurrentRowChanged, this, [this](int row) { FollowTable(row); });
    connect(grdFiles->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // The whole row is marked, not just the cell.
                grdFiles->viewport()->update();
                GridCurrentChanged(current.row());
            });
    // Rows added or removed anywhere (the folder monitor, the adding window) show in the count; a
    // list closed under the window (the program ending) has none to show.
    const auto recount = [this] {
        if (dataMod && dataMod->tabFiles.Active()) ShowCount();
    };
    // All three are connected because a model reset emits neither rowsInserted nor rowsRemoved.
    connect(tFiles, &QAbstractItemModel::rowsInserted, this, recount);
    connect(tFiles, &QAbstractItemModel::rowsRemoved, this, recount);
    connect(tFiles, &QAbstractItemModel::modelReset, this, recount);
    // clicked only fires for a mouse click on a valid index, so moving with the keys does not
    // reach grdFilesCellClick through this connection.
    ConnectGuarded(grdFiles, &QTableView::clicked, this, &TfrmConfig::grdFilesCellClick);
    ConnectGuarded(grdFiles, &QTableView::doubleClicked, this, &TfrmConfig::grdFilesDblClick);

    OnClick(cmdAddFiles, this, &TfrmConfig::cmdAddFilesClick);
    OnClick(cmdRemoveFiles, this, &TfrmConfig::cmdRemoveFilesClick);
    OnClick(cmdPopRemoveFiles, this, &TfrmConfig::cmdPopRemoveFilesClick);
    OnClick(cmdAddFolder, this, &TfrmConfig::cmdAddFolderClick);
    OnClick(cmdChangeWall, this, &TfrmConfig::cmdChangeWallClick);
    OnClick(cmdOk, this, &TfrmConfig::cmdOkClick);
    // Close runs the same handler as Ok.
    OnClick(cmdExit, this, &TfrmConfig::cmdOkClick);
    OnClick(cmdHelp, this, &TfrmConfig::cmdHelpClick);
    OnClick(cmdAbout, this, &TfrmConfig::cmdAboutClick);
    OnClick(cmdPreferences, this, &TfrmConfig::cmdPreferencesClick);
    OnClick(cmdCalendarSettings, this, &TfrmConfig::cmdCalendarSettingsClick);
    OnClick(cmdFolderMonitoring, this, &TfrmConfig::cmdFolderMonitor);
    OnClick(cmdScheduleSettings, this, &TfrmConfig::cmdScheduleSettingsClick);
    OnClick(cmdAdvancedOptions, this, &TfrmConfig::cmdAdvancedOptionsClick);
    // The splitter button collapses and restores the button panel through cmdSplitterClick.
    OnClick(cmdSplitter, this, &TfrmConfig::cmdSplitterClick);
    OnTimer(objTimer, this, &TfrmConfig::objTimerTimer);
}
