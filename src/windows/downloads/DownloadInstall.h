#pragma once
// Installing a download, the steps after Install is pressed on an entry of the downloads window: a
// language file is fetched into the cache and copied into languages/ (never over a file that is
// there) and chosen; a calendar theme's archive is fetched and unpacked within the caps below into
// themes/, where it replaces the folder named after the theme whole and may add folders and files
// that are not there yet (no other theme or file that is there is ever written). A download is never
// kept in the cache over the program's own cache files or a picture the lists show. Every outcome
// goes to the log the window passes in; only an install that succeeded is counted as a download.

#include "core/services/Download.h"

#include <QString>
#include <functional>

class QUrl;
class TFindFile;

// The caps a theme archive is unpacked within.
inline constexpr int kMaxThemeArchiveMembers = 256;
inline constexpr qint64 kMaxThemeArchiveMemberSize = 32LL << 20;
inline constexpr qint64 kMaxThemeArchiveSize = 64LL << 20;

// Where the install steps report their outcomes.
class IDownloadLog {
public:
    // Appends a line to the log, with the success or error icon.
    virtual void AddLog(const QString& Text, bool Success) = 0;

protected:
    ~IDownloadLog() = default;
};

// What the install steps take from the window that runs them.
struct TInstallContext {
    IDownloadLog& log;
    // Fetches an address of the site into a local file within the limits of its kind, as
    // DownloadFile: false for a failed download, an error when the site does not answer.
    std::function<bool(const QUrl&, const QString&, TDownloadKind)> fetch;
    // The path of a file name in the cache folder.
    std::function<QString(const QString&)> cacheFile;
    // Tells the site's counter that the current entry was fetched; replyFile keeps its answer.
    std::function<void(const QString&)> callCounter;
};

// Installs the current entry of the web languages table; returns the name of the language installed
// (empty when none was).
QString InstallLanguage(const TInstallContext& context);
// Installs the current entry of the web themes table; fontSearch is pointed at the new theme's
// folder so that its fonts become usable.
void InstallTheme(const TInstallContext& context, TFindFile& fontSearch);
