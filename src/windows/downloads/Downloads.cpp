#include "windows/downloads/Downloads.h"

#include "core/Exceptions.h"
#include "core/Messages.h"
#include "core/ProgramPaths.h"
#include "core/data/ConfigStore.h"
#include "core/data/tConfig.h"
#include "core/data/uData.h"
#include "core/image/Pictures.h"
#include "core/search/FindFile.h"
#include "core/services/Download.h"
#include "core/web/WebSafety.h"
#include "platform/Fonts.h"
#include "windows/downloads/CacheFiles.h"
#include "windows/downloads/WebListSource.h"
#include "windows/support/WindowSupport.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QSizeGrip>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The language list was read in this run: a language window shows it even when its own fetch fails.
bool g_languagesRead = false;

// While a fetch blocks the window: a busy cursor, and no second fetch started from within.
class FetchScope {
public:
    explicit FetchScope(bool& flag) : m_flag(flag) {
        m_flag = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~FetchScope() {
        QApplication::restoreOverrideCursor();
        m_flag = false;
    }
    FetchScope(const FetchScope&) = delete;
    FetchScope& operator=(const FetchScope&) = delete;

private:
    bool& m_flag;
};

// The decoder a cached picture is test-loaded with: the one of its extension, as pictures are
// loaded everywhere in the program.
QByteArray PictureFormat(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) return "jpeg";
    if (suffix == QLatin1String("png") || suffix == QLatin1String("bmp") || suffix == QLatin1String("gif") ||
        suffix == QLatin1String("ico"))
        return suffix.toLatin1();
    return QByteArray();
}

QStringList ReadLines(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

void SaveLines(const QString& fileName, const QStringList& lines) {
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EInOutError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
    for (const QString& line : lines) file.write(line.toUtf8() + "\r\n");
    if (!file.commit())
        throw EInOutError(QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, file.errorString()));
}

QPixmap Picture(const char* resource) {
    return QPixmap(QString::fromLatin1(resource));
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// The window

TfrmDownloads::TfrmDownloads(QWidget* parent) : TDialogWindow(parent, &TfrmDownloads::cmdCloseClick) {
    setObjectName(QStringLiteral("frmDownloads"));
    Localizer = BuildWindow(
        this, [this] { Design(); }, [this] { FormCreate(); });
}

TfrmDownloads::~TfrmDownloads() = default;

void TfrmDownloads::Design() {
    Q_INIT_RESOURCE(downloads);
    setWindowTitle(QStringLiteral("Downloads"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    resize(640, 478);
    setMinimumSize(480, 360);

    // The banner: the kind's picture with the welcome text over it.
    auto* banner = new QWidget(this);
    banner->setFixedHeight(64);
    auto* bannerLayout = new QGridLayout(banner);
    bannerLayout->setContentsMargins(0, 0, 0, 0);
    auto makeBanner = [banner, bannerLayout](const char* name, const char* icon, const QColor& from,
                                             const QColor& to) {
        auto* l = NewControl<QLabel>(banner, name);
        l->setPixmap(Picture(icon));
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        l->setContentsMargins(18, 0, 0, 0);
        l->setAutoFillBackground(true);
        QLinearGradient gradient(0, 0, 1, 0);
        gradient.setCoordinateMode(QGradient::ObjectMode);
        gradient.setColorAt(0, from);
        gradient.setColorAt(1, to);
        QPalette palette = l->palette();
        palette.setBrush(QPalette::Window, gradient);
        l->setPalette(palette);
        l->hide();
        bannerLayout->addWidget(l, 0, 0);
        return l;
    };
    imgLanguages = makeBanner("imgLanguages", ":/downloads/banner_languages.svg", QColor(0x1f, 0x4f, 0x94),
                              QColor(0x6f, 0xa8, 0xe8));
    imgThemes = makeBanner("imgThemes", ":/downloads/banner_themes.svg", QColor(0x7a, 0x2e, 0x1c),
                           QColor(0xe0, 0x9a, 0x4a));
    lblWelcome = NewLabel(banner, "lblWelcome",
                          QStringLiteral("Here you can choose and download new items for the program."),
                          QRect(91, 13, 490, 36));
    lblWelcome->setWordWrap(true);
    QFont welcomeFont(QStringLiteral("Tahoma"));
    welcomeFont.setPixelSize(13);
    lblWelcome->setFont(welcomeFont);
    QPalette white = lblWelcome->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    lblWelcome->setPalette(white);
    lblWelcome->raise();

    tWebLang = new TWebListSource(dataMod ? &dataMod->tabWebLanguages : nullptr, QStringLiteral("language"),
                                  QStringLiteral("Languages"), this);
    tWebLang->setObjectName(QStringLiteral("tWebLang"));
    tWebThemes = new TWebListSource(dataMod ? &dataMod->tabWebThemes : nullptr, QStringLiteral("name"),
                                    QStringLiteral("Calendar themes"), this);
    tWebThemes->setObjectName(QStringLiteral("tWebThemes"));

    grdFiles = NewControl<QTableView>(this, "grdFiles");
    grdFiles->setModel(tWebLang);
    grdFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdFiles->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdFiles->setSelectionMode(QAbstractItemView::SingleSelection);
    grdFiles->verticalHeader()->hide();
    grdFiles->horizontalHeader()->setStretchLastSection(true);
    grdFiles->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grdFiles->setFixedWidth(190);
    grdFiles->setWordWrap(false);
    grdFiles->setTabKeyNavigation(false);

    HTMLViewer = NewControl<THtmlViewer>(this, "HTMLViewer");
    QFont times(QStringLiteral("Times New Roman"));
    HTMLViewer->document()->setDefaultFont(times);
    HTMLViewer->document()->setDefaultStyleSheet(
        QStringLiteral("pre, code, tt { font-family: \"Courier New\", monospace; }"));
    HTMLViewer->document()->setDocumentMargin(10);

    pnlError = NewControl<QFrame>(this, "pnlError");
    pnlError->setFixedSize(32, 35);
    imgIcon = NewControl<QLabel>(pnlError, "imgIcon", QRect(4, 5, 24, 24));
    pnlError->hide();
    mLogErrors = NewControl<QPlainTextEdit>(this, "mLogErrors");
    mLogErrors->setReadOnly(true);
    mLogErrors->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mLogErrors->setLineWrapMode(QPlainTextEdit::NoWrap);
    mLogErrors->setFixedSize(338, 35);
    mLogErrors->hide();
    imgSuccess = NewControl<QLabel>(this, "imgSuccess");
    imgSuccess->setPixmap(Picture(":/downloads/log_success.svg"));
    imgSuccess->hide();
    imgError = NewControl<QLabel>(this, "imgError");
    imgError->setPixmap(Picture(":/downloads/log_error.svg"));
    imgError->hide();

    cmdInstall = NewButton(this, "cmdInstall", QStringLiteral("&Install"));
    cmdInstall->setIcon(QIcon(QStringLiteral(":/downloads/install.svg")));
    cmdInstall->setEnabled(false);
    cmdInstall->setMinimumSize(90, 28);
    cmdClose = NewButton(this, "cmdClose", QStringLiteral("&Close"));
    cmdClose->setIcon(QIcon(QStringLiteral(":/downloads/close.svg")));
    cmdClose->setMinimumSize(90, 28);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(8);
    layout->addWidget(banner);
    auto* middle = new QHBoxLayout;
    middle->setContentsMargins(8, 0, 8, 0);
    middle->addWidget(grdFiles);
    middle->addWidget(HTMLViewer, 1);
    layout->addLayout(middle, 1);
    auto* bottom = new QHBoxLayout;
    // The buttons keep clear of the size grip in the window's corner.
    const auto* grip = findChild<QSizeGrip*>();
    bottom->setContentsMargins(8, 0, 8 + (grip ? grip->sizeHint().width() : 0), 0);
    bottom->addWidget(pnlError);
    bottom->addWidget(mLogErrors);
    bottom->addStretch(1);
    bottom->addWidget(cmdInstall, 0, Qt::AlignBottom);
    bottom->addWidget(cmdClose, 0, Qt::AlignBottom);
    layout->addLayout(bottom);

    objLanguages = NewComponent<TFindFile>(this, "objLanguages");
    objLanguages->Criteria.Files.SetFileName(QStringLiteral("*.lng"));
    objLanguages->Criteria.Files.SetLiteralLocation(true);
    objLanguages->Criteria.Files.SetSubfolders(false);
    objLanguages->Criteria.Attributes.SetArchive(fsSet);
    objLanguages->OnFileMatch = [this](TFindFile* sender, const TFileDetails& file) {
        objLanguagesFileMatch(sender, file);
    };
    objFolders = NewComponent<TFindFile>(this, "objFolders");
    objFolders->Criteria.Files.SetFileName(QStringLiteral("*.ttf"));
    objFolders->Criteria.Files.SetLiteralLocation(true);
    objFolders->Criteria.Files.SetSubfolders(false);
    objFolders->Criteria.Attributes.SetDirectory(fsIgnore);
    objFolders->Criteria.Attributes.SetArchive(fsSet);
    objFolders->OnFileMatch = [this](TFindFile* sender, const TFileDetails& file) {
        objFoldersFileMatch(sender, file);
    };

    // A click on a row builds its page; moving with the keyboard only moves the table's row.
    ConnectGuarded(grdFiles, &QTableView::clicked, this, &TfrmDownloads::grdFilesCellClick);
    OnClick(cmdInstall, this, &TfrmDownloads::cmdInstallClick);
    OnClick(cmdClose, this, &TfrmDownloads::cmdCloseClick);
}

void TfrmDownloads::BindGrid(TWebListSource* source) {
    source->Bind();
    if (grdFiles->model() != source) grdFiles->setModel(source);
    // The grid's row is the table's current row, however the user moves in it.
    QItemSelectionModel* selection = grdFiles->selectionModel();
    if (selection != m_watchedSelection) {
        m_watchedSelection = selection;
        connect(selection, &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
            auto* shown = dynamic_cast<TWebListSource*>(grdFiles->model());
            TTable* table = shown ? shown->Table() : nullptr;
            if (!table || !current.isValid() || !table->Active()) return;
            table->First();
            table->MoveBy(current.row());
        });
    }
    const int row = source->Table() && source->Table()->Active() ? source->Table()->RecNo() - 1 : -1;
    if (row >= 0) grdFiles->setCurrentIndex(source->index(row, 0));
}

QString TfrmDownloads::CacheFile(const QString& name) const {
    return ProgramSubfolder(kCacheFolderName) + name;
}

TTable& TfrmDownloads::KindTable() const {
    return AppConfig.DownloadKind == kDownloadThemes ? dataMod->tabWebThemes : dataMod->tabWebLanguages;
}

void TfrmDownloads::FormCreate() {
    HTMLViewer->SetAllowedFolder(ProgramSubfolder(kCacheFolderName));
    if (AppConfig.DownloadKind == kDownloadLanguages)
        CreateLanguages();
    else if (AppConfig.DownloadKind == kDownloadThemes)
        CreateThemes();
}

bool TfrmDownloads::ShowWelcome(const QString& fileName) {
    return Guarded([&] { HTMLViewer->LoadFromFile(CacheFile(fileName)); });
}

void TfrmDownloads::CreateLanguages() {
    imgLanguages->setVisible(true);
    lblWelcome->setText(strDownWelcomeLanguages);
    // The site keeps a list for each version of the program.
    const QString address =
        AppConfig.WebUrl + GetConfigValue(Setting::WebUrlLanguages) + AppConfig.AppVersion;
    // The list read before in this run stays on show whatever happens to this fetch.
    tWebLang->setHeaderData(0, Qt::Horizontal, strLanguages);
    if (g_languagesRead) BindGrid(tWebLang);
    // Without the welcome page nothing is fetched.
    if (!ShowWelcome(QLatin1String(cache_files::kWelcomeLanguages))) return;
    const QString list = CacheFile(QLatin1String(cache_files::kLanguagesList));
    QString error;
    DownloadWebFile(address, list, error);
    if (!error.isEmpty()) {
        AddLog(error, false);
        return;
    }
    const int read = ReadXML(list, kDownloadLanguages);
    if (m_cancel.Cancelled()) return;
    if (read == 0) {
        dataMod->tabWebLanguages.First();
        tWebLang->setHeaderData(0, Qt::Horizontal, QStringLiteral("   ") + strLanguages);
        BindGrid(tWebLang);
    }
    LogListFailure(read);
}

void TfrmDownloads::CreateThemes() {
    // The design's grid shows the language table; a theme window shows no entries until its own list
    // has been read.
    imgThemes->setVisible(true);
    lblWelcome->setText(strDownWelcomeThemes);
    grdFiles->setModel(tWebThemes);
    tWebThemes->setHeaderData(0, Qt::Horizontal, strCalendarThemes);
    // Without the welcome page nothing is fetched.
    if (!ShowWelcome(QLatin1String(cache_files::kWelcomeThemes))) return;
    // The site keeps a list for each version of the program.
    const QString address = AppConfig.WebUrl + GetConfigValue(Setting::WebUrlThemes) + AppConfig.AppVersion;
    const QString list = CacheFile(QLatin1String(cache_files::kThemesList));
    QString error;
    DownloadWebFile(address, list, error);
    if (!error.isEmpty()) {
        AddLog(strErrorNoWebResponse, false);
        return;
    }
    const int read = ReadXML(list, kDownloadThemes);
    if (m_cancel.Cancelled()) return;
    if (read == 0) {
        dataMod->tabWebThemes.First();
        BindGrid(tWebThemes);
    }
    LogListFailure(read);
}

void TfrmDownloads::LogListFailure(int readResult) {
    if (readResult == kWebListNotRead)
        AddLog(strErrorCantOpenXML, false);
    else if (readResult == kWebListTooShort)
        AddLog(strErrorNoWebData, false);
}

void TfrmDownloads::DownloadWebFile(const QString& URL, const QString& FileName, QString& ErrorText,
                                    TDownloadKind Kind) {
    ErrorText.clear();
    // Only addresses of the maker's site are fetched.
    const QUrl address(URL, QUrl::StrictMode);
    if (!IsOnSite(AppConfig.WebUrl, address)) {
        ErrorText = strErrorDownloadingFile;
        return;
    }
    bool done = false;
    try {
        done = Fetch(address, FileName, Kind);
    } catch (const std::exception&) {
        ErrorText = strErrorNoWebResponse;
        return;
    }
    if (!done || !QFileInfo::exists(FileName)) ErrorText = strErrorDownloadingFile;
}

int TfrmDownloads::ReadXML(const QString& FileName, int Kind) {
    bool emptied = false;
    int result = 0;
    {
        // A long list takes a while: the window answers meanwhile, and closing it stops the storing.
        FetchScope scope(m_fetching);
        result = ReadWebList(
            FileName, Kind, emptied, [this] { AddLog(strInvalidData, false); },
            [this] {
                // Input, painting and posted events only: the schedule's timers, the folder monitor and
                // the hot keys wait the moment until the list is stored, so that nothing else writes
                // into its transaction.
                QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers |
                                                QEventLoop::X11ExcludeTimers);
                return !m_cancel.Cancelled();
            });
    }
    if (Kind == kDownloadLanguages && emptied) g_languagesRead = true;
    // With a languages list read, the languages installed here are looked for among its rows.
    if (result == kWebListRead && Kind == kDownloadLanguages && !m_cancel.Cancelled()) {
        objLanguages->Criteria.Files.SetLocation(ProgramPath(kLanguagesFolderName));
        objLanguages->Execute();
    }
    return result;
}

QString TfrmDownloads::GetFileName(const QString& URL) {
    return ListFileName(URL);
}

void TfrmDownloads::AddLog(const QString& Text, bool Success) {
    imgIcon->setPixmap(Success ? imgSuccess->pixmap() : imgError->pixmap());
    if (pnlError->isHidden()) {
        pnlError->show();
        mLogErrors->show();
    }
    mLogErrors->appendPlainText(Text);
}

void TfrmDownloads::objLanguagesFileMatch(TFindFile*, const TFileDetails& FileInfo) {
    TTable& table = dataMod->tabWebLanguages;
    if (table.Locate(QStringLiteral("filename"), FileInfo.Name.toLower())) table.Delete();
}

void TfrmDownloads::objFoldersFileMatch(TFindFile*, const TFileDetails& FileInfo) {
    const QString path = FileInfo.Location + FileInfo.Name;
    if (path.isEmpty()) return;
    std::string error;
    platform::AddSessionFont(path.toStdString(), 2000, error); // a font that does not load is left out
}

// ---------------------------------------------------------------------------------------------------
// Detail page

QString TfrmDownloads::FetchPicture(const QString& relativePath) {
    if (relativePath.isEmpty()) return QString();
    const QString safe = SafeRelativePath(relativePath);
    if (safe.isEmpty()) {
        AddLog(strErrorDownloadingFile, false);
        return QString();
    }
    const QString local = CacheFile(safe);
    // Only what this fetch wrote may be dropped: a path naming a file that is there (a template, a
    // list, an earlier download) leaves it as it is.
    bool fetched = false;
    if (!QFileInfo::exists(local)) {
        const QUrl address = SiteAddress(AppConfig.WebUrl, safe);
        QString error = strErrorDownloadingFile;
        if (address.isValid() && QDir().mkpath(QFileInfo(local).absolutePath()))
            DownloadWebFile(address.toString(QUrl::FullyEncoded), local, error, TDownloadKind::Picture);
        if (!error.isEmpty()) {
            AddLog(error, false);
            return safe;
        }
        fetched = true;
    }
    if (fetched && QFileInfo(local).isFile()) {
        try {
            ReadPicture(local, PictureFormat(local));
        } catch (const std::exception&) {
            // Fetched again at the next click.
            QFile::remove(local);
        }
    }
    return safe;
}

void TfrmDownloads::grdFilesCellClick() {
    if (m_fetching) return;
    const int kind = AppConfig.DownloadKind;
    if (kind != kDownloadLanguages && kind != kDownloadThemes) return;
    TTable& table = KindTable();
    if (!table.Active() || table.IsEmpty()) return;
    BuildPage(kind);
}

void TfrmDownloads::BuildPage(int kind) {
    TTable& table = KindTable();
    // The page's pattern comes from the cache; nothing can be installed until the page shows.
    mHtml = ReadLines(CacheFile(kind == kDownloadLanguages ? QLatin1String(cache_files::kLanguagesTemplate)
                                                           : QLatin1String(cache_files::kThemesTemplate)));
    cmdInstall->setEnabled(false);
    // The row's values before anything is fetched: the row stays current, but the fetch runs events.
    const QDate date = QDate::fromString(table.FieldAsString(QStringLiteral("release_date")), Qt::ISODate);
    const QString shortDate = HtmlEscaped(QLocale::system().toString(date, QLocale::ShortFormat));
    auto text = [&table](const char* field) {
        return HtmlEscaped(table.FieldAsString(QString::fromLatin1(field)));
    };
    std::vector<std::pair<QString, QString>> replacements;
    QPointer<TfrmDownloads> alive(this);
    if (kind == kDownloadLanguages) {
        replacements = {
            {QStringLiteral("[language]"), text("language")}, {QStringLiteral("[date]"), shortDate},
            {QStringLiteral("[author]"), text("author")},     {QStringLiteral("[size]"), text("file_size")},
            {QStringLiteral("[contact]"), text("contact")},   {QStringLiteral("[url_flag]"), QString()},
            {QStringLiteral("[comments]"), text("comments")}};
        const QString safe = FetchPicture(table.FieldAsString(QStringLiteral("url_flag")));
        // The page lies in the cache folder and finds the picture by its relative path.
        replacements[5].second = safe.isEmpty() ? QString() : HtmlPathAttribute(safe);
    } else {
        replacements = {{QStringLiteral("[name]"), text("name")},
                        {QStringLiteral("[date]"), shortDate},
                        {QStringLiteral("[author]"), text("author")},
                        {QStringLiteral("[size]"), text("file_size")},
                        {QStringLiteral("[url_preview]"), QString()}};
        const QString safe = FetchPicture(table.FieldAsString(QStringLiteral("url_preview")));
        replacements[4].second = safe.isEmpty() ? QString() : HtmlFileAttribute(CacheFile(safe));
    }
    if (!alive) return;
    // Every placeholder in its turn, every occurrence, letter case as written.
    for (QString& line : mHtml)
        for (const auto& [placeholder, value] : replacements)
            line.replace(placeholder, value, Qt::CaseSensitive);
    const QString page = CacheFile(kind == kDownloadLanguages ? QLatin1String(cache_files::kLanguagePage)
                                                              : QLatin1String(cache_files::kThemePage));
    SaveLines(page, mHtml);
    mHtml.clear();
    if (QFileInfo::exists(page)) {
        try {
            HTMLViewer->LoadFromFile(page);
            cmdInstall->setEnabled(true);
        } catch (const std::exception&) {
            // Install stays disabled; the log says why, as it says the page's other failures.
            AddLog(strErrorReadingFile + QLatin1Char(' ') + QFileInfo(page).fileName(), false);
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Installing

void TfrmDownloads::cmdInstallClick() {
    if (m_fetching) return;
    TTable& table = KindTable();
    if (!table.Active() || table.IsEmpty()) return;
    if (AppConfig.DownloadKind == kDownloadLanguages)
        InstallLanguage();
    else if (AppConfig.DownloadKind == kDownloadThemes)
        InstallTheme();
}

void TfrmDownloads::CallCounter(const QString& replyFile) {
    // How often an entry was fetched is the site's business: its answer and its failure are not.
    const QString id = QString::number(KindTable().FieldAsInteger(QStringLiteral("id")));
    QString counter = GetConfigValue(Setting::WebUrlUpdateCounter);
    counter.replace(QLatin1String("{0}"), id);
    const QUrl address = SiteAddress(AppConfig.WebUrl, counter);
    if (!address.isValid()) return;
    try {
        Fetch(address, CacheFile(replyFile), TDownloadKind::Page);
    } catch (const std::exception&) {
    }
}

bool TfrmDownloads::Fetch(const QUrl& address, const QString& localFile, TDownloadKind kind) {
    // The window is on show while it fetches (the list is fetched as it is made), so that the user
    // sees what it waits for and can cancel it; it is a modal window, as it is opened.
    if (!isVisible() && !m_cancel.Cancelled()) {
        setWindowModality(Qt::ApplicationModal);
        show();
    }
    FetchScope scope(m_fetching);
    return DownloadFile(address.toString(QUrl::FullyEncoded), localFile, kind, &m_cancel);
}

void TfrmDownloads::InstallLanguage() {
    const QString installed = ::InstallLanguage(InstallContext());
    if (!installed.isEmpty()) emit LanguageInstalled(installed);
}

void TfrmDownloads::InstallTheme() {
    ::InstallTheme(InstallContext(), *objFolders);
}

TInstallContext TfrmDownloads::InstallContext() {
    return TInstallContext{
        *this,
        [this](const QUrl& address, const QString& localFile, TDownloadKind kind) {
            return Fetch(address, localFile, kind);
        },
        [this](const QString& name) { return CacheFile(name); },
        [this](const QString& replyFile) { CallCounter(replyFile); },
    };
}

// ---------------------------------------------------------------------------------------------------

void TfrmDownloads::cmdCloseClick() {
    close();
}

void TfrmDownloads::closeEvent(QCloseEvent* event) {
    // The fetch runs events: the window stays until it is done with it, and closes after.
    if (m_fetching) {
        m_cancel.Cancel();
        event->ignore();
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    TDialogWindow::closeEvent(event);
}
