#include "windows/downloads/DownloadInstall.h"

#include "core/Exceptions.h"
#include "core/Messages.h"
#include "core/Paths.h"
#include "core/ProgramPaths.h"
#include "core/data/ConfigStore.h"
#include "core/data/tConfig.h"
#include "core/data/uData.h"
#include "core/search/FindFile.h"
#include "core/themes/ProfileFile.h"
#include "core/web/WebLists.h"
#include "core/web/WebSafety.h"
#include "localization/LanguageSetup.h"
#include "localization/MemIniFile.h"
#include "platform/Zip.h"
#include "windows/downloads/CacheFiles.h"
#include "windows/support/WindowSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace {

// A fetch that left no file, or an empty one, brought nothing to install.
bool HasContent(const QString& fileName) {
    const QFileInfo file(fileName);
    return file.isFile() && file.size() > 0;
}

// The names an archive unpacks into at the top of themes/ (theme folders, and files beside them): the
// first segment of each member's path, "\" read as "/" as the unpacking reads it.
QStringList ArchiveFolders(const std::vector<platform::ZipMember>& members) {
    QStringList folders;
    for (const platform::ZipMember& member : members) {
        const QString path = QString::fromStdString(member.name).replace(QLatin1Char('\\'), QLatin1Char('/'));
        const QString folder = path.section(QLatin1Char('/'), 0, 0);
        if (!folders.contains(folder)) folders += folder;
    }
    return folders;
}

// The theme folders and files the archive writes are the listed theme's own or new ones, letter
// case aside too (the calendar settings find a theme's folder so, and so does Windows): an entry of
// themes/ whose name differs from one of the archive's only in letter case is another that is there.
// Every theme file in it is one its reader takes: no larger than the reader's limit. (Whether a
// folder of exactly the same name may be written is the unpacking's own check.)
void CheckThemeArchive(const QString& archive, const QString& themes) {
    std::vector<platform::ZipMember> members;
    std::string error;
    if (!platform::ZipListMembers(archive.toStdString(), members, error))
        throw EInOutError(QString::fromStdString(error));
    const QStringList there =
        QDir(themes).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& folder : ArchiveFolders(members))
        for (const QString& entry : there)
            if (entry.compare(folder, Qt::CaseInsensitive) == 0 && entry != folder)
                throw EInOutError(QStringLiteral("The theme \"%1\" is there already").arg(entry));
    for (const platform::ZipMember& member : members) {
        const QString path = QString::fromStdString(member.name).replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (path.section(QLatin1Char('/'), 1).compare(QLatin1String("theme.ini"), Qt::CaseInsensitive) == 0 &&
            member.size > quint64(kMaxProfileFileSize))
            throw EInOutError(QStringLiteral("%1 is larger than a theme file may be").arg(path));
    }
}

// True when a download may be kept in the cache under fileName: the name is none of the program's own
// cache files, nor that of a flag or preview picture the lists show, so that no entry's address writes
// over a file the window reads again. Another entry's download of the same name is written over: an
// archive or language file is read only by its own install, and each install fetches it anew. Names
// are compared as Windows does, letter case aside.
bool IsEntrysCacheName(const QString& fileName) {
    const auto same = [&fileName](const QString& name) {
        return name.compare(fileName, Qt::CaseInsensitive) == 0;
    };
    for (const char* own : cache_files::kAll)
        if (same(QLatin1String(own))) return false;
    const struct {
        const char* table;
        const char* picture;
    } lists[] = {{"web_languages", "url_flag"}, {"web_themes", "url_preview"}};
    for (const auto& list : lists) {
        TQuery rows(dataMod->cnData);
        rows.SetSQL(QStringLiteral("select %1 picture from %2").arg(list.picture, list.table));
        rows.Open();
        for (rows.First(); !rows.Eof(); rows.Next())
            if (same(SafeRelativePath(rows.FieldByName(QStringLiteral("picture")).toString()))) return false;
    }
    return true;
}

// What is fetched is never more than what is read of it.
static_assert(kLanguageDownloadSize == kLanguageFileSizeLimit);
static_assert(kThemeDownloadSize == kMaxThemeArchiveSize);

} // namespace

QString InstallLanguage(const TInstallContext& context) {
    TTable& table = dataMod->tabWebLanguages;
    const QString url = table.FieldAsString(QStringLiteral("url"));
    const QString fileName = ListFileName(url);
    const QUrl address = SiteAddress(AppConfig.WebUrl, url);
    // Only a plain ".lng" name may become a file of the cache and the languages folder.
    if (!IsPlainFileName(fileName) || !fileName.endsWith(QLatin1String(".lng"), Qt::CaseInsensitive) ||
        !address.isValid() || !IsEntrysCacheName(fileName)) {
        context.log.AddLog(strErrorDownloadingFile, false);
        return QString();
    }
    const QString local = context.cacheFile(fileName);
    QString installed;
    try {
        // The language file goes into the cache first; only a whole one is copied on.
        if (!context.fetch(address, local, TDownloadKind::LanguageFile)) {
            context.log.AddLog(strErrorDownloadingFile, false);
            return QString();
        }
        // An empty answer is no language file.
        if (!HasContent(local)) {
            context.log.AddLog(strErrorDownloadingFile, false);
            return QString();
        }
        try {
            const QString target = ProgramSubfolder(kLanguagesFolderName) + fileName;
            // Never over a file that is there: a language the user has stays as it is.
            QFile::copy(local, target);
            if (!QFileInfo::exists(target))
                throw EInOutError(QStringLiteral("Cannot copy \"%1\"").arg(local));
            const QString name = ReadLanguageName(target);
            SetConfigValue(Setting::AppLanguage, name);
            // The settings record says what is stored, and the program's language list holds the new
            // language, so that a window listing the languages shows it chosen (the running program
            // keeps its language until the next start).
            AppConfig.AppLanguage = name;
            if (TQCustomLanguageSource* source = WindowLanguageSource())
                ListInstalledLanguage(*source, fileName);
            installed = name;
            context.log.AddLog(strLanguageInstalled, true);
        } catch (const std::exception&) {
            context.log.AddLog(strErrorCopyingFile, false);
            return QString();
        }
        // Only a language that was installed counts as a download.
        context.callCounter(QLatin1String(cache_files::kLanguageCounter));
    } catch (const std::exception&) {
        // No answer from the site.
        context.log.AddLog(strErrorNoWebResponse, false);
    }
    return installed;
}

void InstallTheme(const TInstallContext& context, TFindFile& fontSearch) {
    TTable& table = dataMod->tabWebThemes;
    const QString name = table.FieldAsString(QStringLiteral("name"));
    // The theme's name becomes its folder; nothing is fetched for a name that is no plain folder name.
    if (!IsPlainFileName(name)) {
        context.log.AddLog(strErrorExtractingFiles, false);
        return;
    }
    const QString url = table.FieldAsString(QStringLiteral("url"));
    const QString fileName = ListFileName(url);
    const QUrl address = SiteAddress(AppConfig.WebUrl, url);
    if (!IsPlainFileName(fileName) || !address.isValid() || !IsEntrysCacheName(fileName)) {
        context.log.AddLog(strErrorDownloadingFile, false);
        return;
    }
    const QString local = context.cacheFile(fileName);
    try {
        // The archive goes into the cache first; it is unpacked from there.
        if (!context.fetch(address, local, TDownloadKind::ThemeArchive)) {
            context.log.AddLog(strErrorDownloadingFile, false);
            return;
        }
        // An empty answer is no archive.
        if (!HasContent(local)) {
            context.log.AddLog(strErrorExtractingFiles, false);
            return;
        }
        // The theme is unpacked: its own folder replaced whole, other folders and files only as new ones.
        try {
            const QString themes = ProgramPath(kThemesFolderName);
            CheckThemeArchive(local, themes);
            platform::ZipLimits limits;
            limits.maxMembers = kMaxThemeArchiveMembers;
            limits.maxMemberSize = kMaxThemeArchiveMemberSize;
            limits.maxTotalSize = kMaxThemeArchiveSize;
            std::string error;
            if (!platform::ZipExtractFolder(local.toStdString(), themes.toStdString(), name.toStdString(),
                                            error, limits))
                throw EInOutError(QString::fromStdString(error));
            AppConfig.InstalledThemeName = name;
            fontSearch.Criteria.Files.SetLocation(themes + PathDelim() + AppConfig.InstalledThemeName);
            fontSearch.Execute();
            context.log.AddLog(strThemeInstalled, true);
            context.callCounter(QLatin1String(cache_files::kThemeCounter));
        } catch (const std::exception&) {
            context.log.AddLog(strErrorExtractingFiles, false);
        }
    } catch (const std::exception&) {
        // No answer from the site.
        context.log.AddLog(strErrorNoWebResponse, false);
    }
}
