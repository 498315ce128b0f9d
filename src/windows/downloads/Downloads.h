#pragma once
// The downloads window: what the maker's web site offers, of one kind per opening (language files or
// calendar themes, by AppConfig.DownloadKind). Creating it fetches the list into the cache folder and
// stores it in its web table; a click on an entry shows its details as a page made from the cache's
// template, and Install fetches and installs the entry. Outcomes go to the log at the bottom, never
// into a message box. Opened modally by the preferences (languages) and the calendar settings
// (themes).
//
// Everything the site sends is outside input (WebSafety.h): names and paths become files only inside
// the program folder's cache, languages and themes folders, addresses never leave the site, page
// values are escaped, and the page viewer follows no link and reads only the cache.

#include "core/services/Download.h"
#include "core/web/WebLists.h"
#include "windows/downloads/DownloadInstall.h"
#include "windows/downloads/HtmlViewer.h"
#include "windows/support/WindowSupport.h"

#include <QDialog>
#include <QStringList>

class QFrame;
class QItemSelectionModel;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QUrl;
class TFileDetails;
class TFindFile;
class TQFormLocalizer;
class TTable;
class TWebListSource;

class TfrmDownloads : public TDialogWindow, public IDownloadLog {
    Q_OBJECT
public:
    explicit TfrmDownloads(QWidget* parent = nullptr);
    ~TfrmDownloads() override;

    QLabel* imgLanguages = nullptr;
    QLabel* imgThemes = nullptr;
    QLabel* lblWelcome = nullptr;
    QTableView* grdFiles = nullptr;
    THtmlViewer* HTMLViewer = nullptr;
    QPushButton* cmdInstall = nullptr;
    QPushButton* cmdClose = nullptr;
    QFrame* pnlError = nullptr;
    QLabel* imgIcon = nullptr;
    QPlainTextEdit* mLogErrors = nullptr;
    QLabel* imgSuccess = nullptr;
    QLabel* imgError = nullptr;
    // The template's lines while a page is built.
    QStringList mHtml;
    TWebListSource* tWebLang = nullptr;
    TWebListSource* tWebThemes = nullptr;
    TFindFile* objLanguages = nullptr;
    TFindFile* objFolders = nullptr;
    TQFormLocalizer* Localizer = nullptr;

    // Fetches URL into FileName within the limits of its kind. ErrorText: empty when the file is
    // there afterwards; strErrorDownloadingFile when the site refused it, it was too large or no file
    // came; strErrorNoWebResponse when the site did not answer in time.
    void DownloadWebFile(const QString& URL, const QString& FileName, QString& ErrorText,
                         TDownloadKind Kind = TDownloadKind::Page);
    // Reads a fetched list into the table of the kind (kDownloadLanguages or kDownloadThemes) and
    // answers as ReadWebList does (kWebListRead, kWebListTooShort, kWebListNotRead, kWebListNoFile). The
    // window answers while the list is stored; closing it stops the storing (kWebListNotRead, the table
    // as it was).
    int ReadXML(const QString& FileName, int Kind);
    // The text after the last "/" of URL; empty when it holds none.
    static QString GetFileName(const QString& URL);
    // Appends a line to the log, with the success or error icon.
    void AddLog(const QString& Text, bool Success) override;

    // An installed language file found by objLanguages: its entry leaves the list.
    void objLanguagesFileMatch(TFindFile* Sender, const TFileDetails& FileInfo);
    // A font of an installed theme found by objFolders: usable from now on.
    void objFoldersFileMatch(TFindFile* Sender, const TFileDetails& FileInfo);

    // The largest list file read (the real lists are a few kilobytes).
    static constexpr qint64 kMaxListSize = kMaxWebListSize;
    // The caps a theme archive is unpacked within.
    static constexpr int kMaxThemeMembers = kMaxThemeArchiveMembers;
    static constexpr qint64 kMaxThemeMemberSize = kMaxThemeArchiveMemberSize;
    static constexpr qint64 kMaxThemeSize = kMaxThemeArchiveSize;

signals:
    // A language was installed and chosen for the next start (its display name).
    void LanguageInstalled(const QString& name);

public slots:
    void FormCreate();
    void grdFilesCellClick();
    void cmdInstallClick();
    void cmdCloseClick();

protected:
    // Closing while a fetch is under way, or a list is being stored, cancels it; the window closes
    // once it has returned (it must outlive it), and no further fetch starts.
    void closeEvent(QCloseEvent* event) override;

private:
    // Fetches address into localFile while the window shows it is busy; as DownloadFile: false for a
    // failed download, an error when the site does not answer or the fetch was cancelled.
    bool Fetch(const QUrl& address, const QString& localFile, TDownloadKind kind);
    // The log line for a list that ReadXML could not take (other results log nothing).
    void LogListFailure(int readResult);
    void Design();
    void CreateLanguages();
    void CreateThemes();
    // Shows a welcome page; false (the error shown) when it cannot be read.
    bool ShowWelcome(const QString& fileName);
    // The table of the window's kind.
    TTable& KindTable() const;
    QString CacheFile(const QString& name) const;
    // Fetches a list entry's picture into the cache when it is not there, and drops what it fetched
    // when that is no picture; a file already there is never touched. Returns the picture's path below
    // the cache ("" when the path is unsafe).
    QString FetchPicture(const QString& relativePath);
    void BuildPage(int kind);
    void InstallLanguage();
    void InstallTheme();
    // What the install steps take from this window.
    TInstallContext InstallContext();
    void CallCounter(const QString& replyFile);
    // Points the grid at a list and moves the table to the row the grid shows.
    void BindGrid(TWebListSource* source);

    bool m_fetching = false;
    // Cancelled for good once the window is closed during a fetch.
    platform::DownloadCancel m_cancel;
    QItemSelectionModel* m_watchedSelection = nullptr;
};
