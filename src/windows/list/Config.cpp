#include "windows/list/Config.h"

#include "core/Exceptions.h"
#include "core/Messages.h"
#include "core/Paths.h"
#include "core/ScreenSize.h"
#include "core/change/ScheduleCalc.h"
#include "core/data/ConfigStore.h"
#include "core/data/tConfig.h"
#include "core/data/uData.h"
#include "core/image/Pictures.h"
#include "core/types/DateTime.h"
#include "localization/QLocal.h"
#include "windows/calendar/ConfigCalendar.h"
#include "windows/downloads/About.h"
#include "windows/list/AddingFiles.h"
#include "windows/list/FilesModel.h"
#include "windows/list/SelectFolder.h"
#include "windows/previews/Preview.h"
#include "windows/settings/AdvancedOptions.h"
#include "windows/settings/MonitorFolders.h"
#include "windows/settings/Preferences.h"
#include "windows/settings/ScheduleProg.h"
#include "windows/support/Shape.h"
#include "windows/support/TrayServices.h"
#include "windows/support/WindowSeams.h"
#include "windows/support/WindowSupport.h"

#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kHelpFileName = QStringLiteral("Kelbo_wallpaper_vozirid.chm");
const QString kHelpTopic = QStringLiteral("index.html");

// The open dialog's filter (never translated).
const QString kOpenFilter =
    QStringLiteral("All supported files (*.jpg *.jpeg *.png *.bmp);;PNG files (*.png);;"
                   "BMP files (*.bmp);;JPG files (*.jpg *.jpeg)");

// The locale's long time without its zone ("t" outside quoted text), which Qt would show as an
// abbreviation or, where it knows none, as nothing: the brackets and separators that set the zone
// apart go with it ("H:mm:ss (t)" is shown as "H:mm:ss", not "H:mm:ss ()").
QString LongTimeFormat(const QLocale& locale) {
    // Every other part between quotes is literal text.
    QStringList parts = locale.timeFormat(QLocale::LongFormat).split(QLatin1Char('\''));
    static const QRegularExpression emptyBrackets(QStringLiteral("[(\\[]\\s*[)\\]]"));
    static const QRegularExpression spaces(QStringLiteral("\\s{2,}"));
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        parts[i].remove(QLatin1Char('t'));
        parts[i].replace(emptyBrackets, QString());
        parts[i].replace(spaces, QStringLiteral(" "));
    }
    const QString kept = parts.join(QLatin1Char('\''));
    const auto separator = [](QChar c) { return c.isSpace() || c == QLatin1Char(','); };
    qsizetype begin = 0, end = kept.size();
    while (begin < end && separator(kept[begin])) ++begin;
    while (end > begin && separator(kept[end - 1])) --end;
    return kept.mid(begin, end - begin);
}

bool IsNavigationKey(int key) {
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

} // namespace

QString FormatRecordCount(qint64 count) {
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(count);
}

TfrmConfig::TfrmConfig(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmConfig"));
    Localizer = BuildWindow(
        this, [this] { Design(); }, [this] { FormCreate(); });
}

TfrmConfig::~TfrmConfig() = default;

void TfrmConfig::FormCreate() {
    // The settings panel's width, for showing it again after hiding it.
    m_panelTag = pnlconfigButtons->width();
    // The chosen language's place in the language list.
    if (TQCustomLanguageSource* source = WindowLanguageSource())
        for (int i = 1; i < source->LanguageCount(); ++i)
            if (source->GetLanguageName(i) == AppConfig.AppLanguage) AppConfig.LanguageIndex = i;
    lblNotFound->setText(strFileNotFound);
    TTable& files = dataMod->tabFiles;
    if (!files.Active()) files.Open();
    // Style sheets (skins) stop a window's font from reaching its controls, so the controls that
    // show it get it themselves; those with a face of their own keep it.
    QFont fixed = font();
    fixed.setFamily(QStringLiteral("Courier New"));
    fixed.setStyleHint(QFont::TypeWriter);
    setFont(fixed);
    QList<QWidget*> fixedFace{grdFiles};
    for (QAbstractButton* button : findChildren<QAbstractButton*>()) fixedFace << button;
    for (QWidget* control : fixedFace)
        if (!control->testAttribute(Qt::WA_SetFont)) control->setFont(fixed);
    tFiles->setHeaderData(TFilesModel::colFilename, Qt::Horizontal, strFiles);
    tFiles->setHeaderData(TFilesModel::colFolder, Qt::Horizontal, strFolder);
    setWindowTitle(windowTitle() + QStringLiteral(" - ") + AppConfig.AppTitle);
    // A stored placement or filter out of range selects nothing.
    QRadioButton* positions[] = {optPosition1, optPosition2, optPosition3, optPosition4};
    if (AppConfig.WallpaperPosition >= kPlacementTile && AppConfig.WallpaperPosition <= kPlacementSmartFit)
        positions[AppConfig.WallpaperPosition - kPlacementTile]->setChecked(true);
    const int filter = static_cast<int8_t>(AppConfig.WallpaperResample);
    cboResample->setCurrentIndex(filter >= 0 && filter < cboResample->count() ? filter : -1);
    // The id is the table's row id, so the row is found without a search.
    if (AppConfig.WallpaperLastId > 0) {
        const int row = files.PositionOfRowId(AppConfig.WallpaperLastId);
        if (row >= 0) files.SetRecNo(row + 1);
    }
    FollowTable(tFiles->CurrentRow());
    // The current picture's information, the count and the state lights; the grid takes the keys.
    m_paneTimer->stop();
    grdFilesCellClick();
    ShowCount();
    EvalStates();
    grdFiles->setFocus();
}

// ---------------------------------------------------------------------------------------------------
// The grid and the table

void TfrmConfig::FollowTable(int row) {
    if (m_following) return;
    m_following = true;
    QItemSelectionModel* selection = grdFiles->selectionModel();
    // Only the current row moves: what the user selected stays selected, and nothing becomes
    // selected that the user did not choose.
    if (row < 0) {
        selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    } else {
        const QModelIndex old = selection->currentIndex();
        const QModelIndex target = tFiles->index(row, old.isValid() ? old.column() : 0);
        selection->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
        grdFiles->scrollTo(target);
        // The thumbnail and information follow the row, whoever moved it.
        m_paneTimer->start();
    }
    m_following = false;
}

void TfrmConfig::GridCurrentChanged(int row) {
    // The view's own reaction to rows coming and going is not a move; the table says where it is.
    if (m_following || tFiles->Updating() || row < 0) return;
    m_following = true;
    Guarded([this, row] { tFiles->MoveTo(row); });
    m_following = false;
}

QString TfrmConfig::CurrentPath() const {
    const TTable& files = dataMod->tabFiles;
    return files.FieldAsString(QStringLiteral("folder")) + files.FieldAsString(QStringLiteral("filename"));
}

qint32 TfrmConfig::CurrentId() const {
    const TTable& files = dataMod->tabFiles;
    return files.IsEmpty() ? 0 : files.FieldAsInteger(QStringLiteral("id"));
}

void TfrmConfig::ShowCount() {
    lblFiles->setText(strWallpapers + QLatin1Char(' ') + FormatRecordCount(dataMod->tabFiles.RecordCount()));
}

void TfrmConfig::ClearThumbnail() {
    imgPreview->clear();
}

// ---------------------------------------------------------------------------------------------------
// Thumbnail and file information

void TfrmConfig::grdFilesCellClick() {
    // The not-found caption belongs to the row shown before; an empty list shows nothing.
    lblNotFound->hide();
    const TTable& files = dataMod->tabFiles;
    if (files.IsEmpty()) return;
    const QString path = CurrentPath();
    const QString name = ExtractFileName(path);
    // A missing file: the bare captions and no thumbnail.
    if (!QFileInfo::exists(path)) {
        lblFormat->setText(strFormat);
        lblDimension->setText(strDimension);
        lblFilesize->setText(strFileSize);
        lblNotFound->show();
        ClearThumbnail();
        return;
    }
    // Only a picture kind the program reads.
    const QByteArray format = WallpaperPictureFormat(name);
    if (format.isEmpty()) return;
    try {
        QSize pictureSize;
        const QImage thumbnail = ReadThumbnail24(path, format, imgPreview->size(), &pictureSize);
        const char* kind = format == "jpeg" ? " JPG/JPEG" : format == "png" ? " PNG" : " BMP";
        lblFormat->setText(strFormat + QLatin1String(kind));
        lblDimension->setText(strDimension +
                              QStringLiteral(" %1 x %2").arg(pictureSize.width()).arg(pictureSize.height()));
        lblFilesize->setText(strFileSize + QLatin1Char(' ') + myFileSize(path));
        imgPreview->setPixmap(QPixmap::fromImage(thumbnail));
    } catch (const Exception&) {
        // A picture that cannot be read is said.
        ShowErrorBox(strErrorReadingFile + QLatin1Char(' ') + name);
    } catch (const std::exception&) {
        ShowErrorBox(strErrorReadingFile + QLatin1Char(' ') + name);
    }
}

QString TfrmConfig::myFileSize(const QString& fileName) {
    const QFileInfo info(fileName);
    if (!info.exists()) return QStringLiteral("0 Kb");
    const qint64 size = info.size();
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    if (size > 1000000) return locale.toString(size / 1024.0 / 1024.0, 'f', 2) + QStringLiteral(" Mb");
    return locale.toString(size / 1024.0, 'f', 1) + QStringLiteral(" Kb");
}

// ---------------------------------------------------------------------------------------------------
// State panel

void TfrmConfig::EvalStates() {
    if (AppConfig.SchedActive) CalcNextChange();
    ShowStates();
}

void TfrmConfig::ShowStates() {
    const QPixmap on = imgActive->pixmap();
    const QPixmap off = imgInactive->pixmap();
    auto row = [&](QLabel* icon, QLabel* text, bool active, const QString& onText, const QString& offText) {
        const QPixmap& shown = active ? on : off;
        if (icon->pixmap().cacheKey() != shown.cacheKey()) icon->setPixmap(shown);
        text->setText(active ? onText : offText);
    };
    row(imgHotKeys, lblHotKeysActive, AppConfig.HkUseHotkeys, strHotKeysActive, strHotKeysInactive);
    row(imgCalendar, lblShowCalendarActive, AppConfig.WallpaperShowCalendar, strCalendarActive,
        strCalendarInactive);
    row(imgFolderMon, lblFolderMonitoringActive, AppConfig.MonitorActive, strFolderMonitorActive,
        strFolderMonitorInactive);
    row(imgSchedule, lblScheduleActive, AppConfig.SchedActive, strScheduleActive, strScheduleInactive);
    if (AppConfig.SchedActive) {
        if (AppConfig.NextChange == 0) {
            lblNextChange->setText(QStringLiteral("**********"));
        } else {
            const QLocale locale;
            const QDateTime next = TDateTimeToDateTime(AppConfig.NextChange);
            lblNextChange->setText(locale.toString(next.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                                   locale.toString(next.time(), LongTimeFormat(locale)));
        }
    } else if (AppConfig.AppChangeAtStart) {
        lblNextChange->setText(strAppStartUp);
    }
    // The state lines' texts differ in length from one state to the other.
    FitCaptions(this);
}

// ---------------------------------------------------------------------------------------------------
// Editing the list

void TfrmConfig::cmdAddFilesClick() {
    const QStringList chosen = Prompts().OpenFiles(this, QString(), kOpenFilter);
    QPointer<TfrmConfig> alive(this);
    TTable& files = dataMod->tabFiles;
    TQuery& query = dataMod->qryQuery;
    for (const QString& file : chosen) {
        // Only pictures that can be read: a FIFO, a device or a folder is left out, as adding a
        // folder leaves it out. The list keeps the folder ending in a separator.
        const QFileInfo info(file);
        if (info.exists() && !info.isFile()) continue;
        QString folder = info.absolutePath();
        if (!folder.endsWith(PathDelim())) folder += PathDelim();
        const QString name = info.fileName();
        // A file already in the list is passed over. A failing test is not caught here: it ends the loop and
        // reaches the error box.
        query.SetSQL(QStringLiteral("select count(*) cuenta from files where folder = ? and filename = ?"),
                     {folder, name});
        query.Open();
        const bool present = query.Eof() || query.FieldByName(QStringLiteral("cuenta")).toLongLong() != 0;
        query.Close();
        if (present) continue;
        // A row that cannot be added is said, and the next file follows.
        try {
            files.Append();
            files.SetField(QStringLiteral("folder"), folder);
            files.SetField(QStringLiteral("filename"), name);
            files.Post();
        } catch (const Exception&) {
            files.Cancel();
            ShowErrorBox(strErrorCantAddFile);
            if (!alive || !isVisible()) return;
            continue;
        }
        ShowCount();
        // The count and the grid repaint between files. Whatever happens meanwhile, a window that
        // was closed stops here.
        QCoreApplication::processEvents();
        if (!alive || !isVisible()) return;
    }
}

void TfrmConfig::cmdPopRemoveFilesClick() {
    popDelete->popup(cmdPopRemoveFiles->mapToGlobal(QPoint(0, cmdPopRemoveFiles->height())));
}

void TfrmConfig::cmdRemoveFilesClick() {
    TTable& files = dataMod->tabFiles;
    if (files.IsEmpty()) {
        ShowStandardError(strNoItemsInList);
        return;
    }
    if (mnuRemoveSelFiles->isChecked()) {
        // The rows are taken by their ids now: a box or a folder scan cannot change what goes.
        std::vector<qint64> ids;
        for (const QItemSelectionRange& range : grdFiles->selectionModel()->selection())
            for (int row = range.top(); row <= range.bottom(); ++row) ids.push_back(tFiles->IdAt(row));
        if (!ids.empty()) {
            files.DeleteRowIds(ids);
            ShowCount();
            grdFilesCellClick();
            grdFiles->setFocus();
        }
    } else {
        // The question lets the scheduler and the folder monitor run: the list may be empty now.
        if (AskYesNo(strMsgRemoveAllFiles)) {
            if (files.IsEmpty()) {
                ShowStandardError(strNoItemsInList);
            } else {
                TQuery& query = dataMod->qryQuery;
                query.SetSQL(QStringLiteral("delete from files"));
                query.ExecSQL();
                files.Refresh();
                lblFiles->setText(strWallpapers + QStringLiteral(" 0"));
                ClearThumbnail();
            }
        }
    }
    ShowCount();
}

void TfrmConfig::cmdAddFolderClick() {
    // The user picks a folder and the kinds of picture.
    OpenModalWindow<TfrmSelFolder>();
    // Its pictures of the kinds ticked are added; with no kind ticked nothing is.
    if (!AppConfig.SelectedPath.isEmpty()) {
        QStringList masks;
        const QString flags = AppConfig.FileTypeFlags;
        if (flags.mid(0, 1) == QLatin1String("1")) masks << QStringLiteral("*.jpg;*.jpeg");
        if (flags.mid(1, 1) == QLatin1String("1")) masks << QStringLiteral("*.png");
        if (flags.mid(2, 1) == QLatin1String("1")) masks << QStringLiteral("*.bmp");
        AppConfig.FileMask = masks.join(QLatin1Char(';'));
        // An empty mask would be read as every file of the folder.
        if (AppConfig.FileMask.isEmpty())
            ShowInformationBox(lblNoFileTypes->text());
        else
            OpenModalWindow<TfrmAddingFiles>();
    }
    dataMod->tabFiles.Refresh();
    ShowCount();
}

// ---------------------------------------------------------------------------------------------------
// Applying and saving

void TfrmConfig::cmdChangeWallClick() {
    TTable& files = dataMod->tabFiles;
    if (files.IsEmpty()) {
        ShowErrorBox(strAtLeastOneWallpaper);
        return;
    }
    const QString path = CurrentPath();
    const qint32 id = CurrentId();
    // The placement and filter chosen go into the settings record only, until it is next read.
    QRadioButton* positions[] = {optPosition1, optPosition2, optPosition3, optPosition4};
    for (int i = 0; i < 4; ++i)
        if (positions[i]->isChecked()) AppConfig.WallpaperPosition = static_cast<uint8_t>(kPlacementTile + i);
    AppConfig.WallpaperResample = static_cast<uint8_t>(cboResample->currentIndex());
    const QString error = WallpaperChanger()(path, AppConfig);
    if (!error.isEmpty()) ShowErrorBox(error);
    RememberLastWallpaper(id);
}

void TfrmConfig::cmdOkClick() {
    QRadioButton* positions[] = {optPosition1, optPosition2, optPosition3, optPosition4};
    StoreSettingsTogether([&] {
        SetConfigValue(Setting::WallpaperLastId, CurrentId());
        SetConfigValue(Setting::WallpaperResample, cboResample->currentIndex());
        for (int i = 0; i < 4; ++i)
            if (positions[i]->isChecked()) SetConfigValue(Setting::WallpaperPosition, kPlacementTile + i);
    });
    LoadConfiguration();
    CalcNextChange();
    if (TrayServices() && TrayServices()->ChangeAlarm()) {
        if (AppConfig.SchedActive)
            TrayServices()->ChangeAlarm()->start();
        else
            TrayServices()->ChangeAlarm()->stop();
    }
    close();
}

// ---------------------------------------------------------------------------------------------------
// Preview, help and the other windows

void TfrmConfig::imgPreviewDblClick() {
    lblNotFound->setText(strGeneratingPreview);
    lblNotFound->show();
    lblNotFound->repaint();
    if (!dataMod->tabFiles.IsEmpty()) {
        AppConfig.SelectedPath = CurrentPath();
        // Shown without being modal; it frees itself when closed.
        new TfrmPreview();
    }
    lblNotFound->hide();
    lblNotFound->setText(strFileNotFound);
}

void TfrmConfig::grdFilesDblClick() {
    imgPreviewDblClick();
}

void TfrmConfig::cmdHelpClick() {
    const QString helpFile = AppConfig.AppPath + kHelpFileName;
    if (QFileInfo::exists(helpFile))
        Prompts().ShowHelp(this, helpFile, kHelpTopic);
    else
        ShowErrorBox(strErrorHelpNotFound);
}

void TfrmConfig::cmdPreferencesClick() {
    OpenModalWindow<TfrmPreferences>();
    EvalStates();
}

void TfrmConfig::cmdCalendarSettingsClick() {
    OpenModalWindow<TfrmCalendarSettings>();
    EvalStates();
}

void TfrmConfig::cmdFolderMonitor() {
    OpenModalWindow<TfrmFoldersMonitor>();
    EvalStates();
}

void TfrmConfig::cmdScheduleSettingsClick() {
    OpenModalWindow<TfrmScheduleConfig>();
    EvalStates();
}

void TfrmConfig::cmdAdvancedOptionsClick() {
    OpenModalWindow<TfrmAdvancedOptions>();
    EvalStates();
}

void TfrmConfig::cmdAboutClick() {
    OpenModalWindow<TfrmAbout>();
}

// ---------------------------------------------------------------------------------------------------
// Small handlers

void TfrmConfig::grdFilesKeyUp(int key) {
    if (IsNavigationKey(key)) grdFilesCellClick();
}

void TfrmConfig::objTimerTimer() {
    // A minimised list window is closed, saving nothing.
    if (isMinimized()) {
        close();
        return;
    }
    // The scheduler, the tray menu and the popup preview change the states and the next change
    // while the window is open.
    ShowStates();
}

void TfrmConfig::FormPaint() {
    if (isMaximized()) {
        const qreal ratio = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1.0;
        pnlTip->setFixedWidth(std::max(0, qRound(ScreenSize().width() / ratio) - 680));
        pnlTip->show();
    } else {
        pnlTip->hide();
    }
    cmdSplitter->move(0, pnlSplitter->height() / 2 - cmdSplitter->height() / 2);
}

void TfrmConfig::cmdSplitterClick() {
    if (pnlconfigButtons->width() != 0) {
        pnlconfigButtons->setFixedWidth(0);
        cmdSplitter->setText(QStringLiteral("<\n<\n<"));
    } else {
        pnlconfigButtons->setFixedWidth(m_panelTag);
        cmdSplitter->setText(QStringLiteral(">\n>\n>"));
        // The captions of a language or a look may need more than the design width, as they did when
        // the window opened.
        FitCaptions(this);
    }
}

bool TfrmConfig::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grdFiles && event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        // A held key repeats: the thumbnail is read once, when it is let go.
        if (!key->isAutoRepeat()) {
            const int code = key->key();
            Guarded([this, code] { grdFilesKeyUp(code); });
        }
    } else if (watched == imgPreview && event->type() == QEvent::MouseButtonDblClick) {
        Guarded([this] { imgPreviewDblClick(); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmConfig::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FormPaint();
}

void TfrmConfig::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) FormPaint();
}
