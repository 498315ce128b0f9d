/*
 * Maps the platform layer's results onto the program's exceptions: ERegistryException, EInOutError
 * and EInternetError. A download's outcome is split between a false return and a thrown error. The
 * download timeout is a shared atomic. The per-kind limits are an array indexed by TDownloadKind.
 * DownloadFile reads both afresh at each call, so a changed setting applies from the next download
 * on. Character sets reported for a font are named through CharSetTable.
 */
#include "core/SystemServices.h"

#include "core/Exceptions.h"
#include "platform/Autostart.h"
#include "platform/Download.h"
#include "platform/FileSize.h"
#include "platform/FontCharsets.h"
#include "platform/ProcessPriority.h"
#include "platform/Taskbar.h"
#include "platform/WorkstationLock.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <atomic>
#include <limits>

// EnumCharsetsProc looks rows up by number; each number appears once, so the first match is the
// only one.
const std::array<TCharSetRec, 19> CharSetTable = {{
    {"ANSI_CHARSET", 0},      {"DEFAULT_CHARSET", 1},    {"SYMBOL_CHARSET", 2},
    {"MAC_CHARSET", 77},      {"SHIFTJIS_CHARSET", 128}, {"HANGEUL_CHARSET", 129},
    {"JOHAB_CHARSET", 130},   {"GB2312_CHARSET", 134},   {"CHINESEBIG5_CHARSET", 136},
    {"GREEK_CHARSET", 161},   {"TURKISH_CHARSET", 162},  {"VIETNAMESE_CHARSET", 163},
    {"HEBREW_CHARSET", 177},  {"ARABIC_CHARSET", 178},   {"BALTIC_CHARSET", 186},
    {"RUSSIAN_CHARSET", 204}, {"THAI_CHARSET", 222},     {"EASTEUROPE_CHARSET", 238},
    {"OEM_CHARSET", 255},
}};

namespace {
std::atomic<int> g_downloadTimeoutMs{30000};
}

void AddToWindowsStartup(const QString& Name, const QString& Data) {
    std::string error;
    if (!platform::AddAutostart(Name.toStdString(), Data.toStdString(), error))
        throw ERegistryException(QString::fromStdString(error));
}

void RemoveFromWindowsStartup(const QString& Name) {
    std::string error;
    if (!platform::RemoveAutostart(Name.toStdString(), error))
        throw ERegistryException(QString::fromStdString(error));
}

bool LockComputer() {
    return platform::LockWorkstation();
}

std::int32_t GetTaskbarHeight() {
    return platform::TaskbarHeight();
}

bool IsTaskbarAutoHide() {
    return platform::TaskbarAutoHide();
}

int DownloadTimeout() {
    return g_downloadTimeoutMs.load();
}

void SetDownloadTimeout(int Milliseconds) {
    // Zero or a negative value is stored as 1 ms, so the timeout is always positive;
    // SetDownloadTimeout(0) stores 1.
    g_downloadTimeoutMs.store(Milliseconds > 0 ? Milliseconds : 1);
}

namespace {

// Rows are indexed by TDownloadKind's value, so their order must follow the enum: Page, Picture,
// LanguageFile, ThemeArchive.
constexpr TDownloadLimit kDefaultDownloadLimits[] = {
    {kPageDownloadSize, 60000},
    {kPictureDownloadSize, 60000},
    {kLanguageDownloadSize, 120000},
    {kThemeDownloadSize, 300000},
};
// Downloads run on the GUI thread only.
std::array<TDownloadLimit, 4> g_downloadLimits{kDefaultDownloadLimits[0], kDefaultDownloadLimits[1],
                                               kDefaultDownloadLimits[2], kDefaultDownloadLimits[3]};

} // namespace

TDownloadLimit DownloadLimit(TDownloadKind Kind) {
    // There is no range check: Kind must be one of the four enumerators.
    return g_downloadLimits[static_cast<std::size_t>(Kind)];
}

void SetDownloadLimit(TDownloadKind Kind, TDownloadLimit Limit) {
    g_downloadLimits[static_cast<std::size_t>(Kind)] = Limit;
}

void ResetDownloadLimits() {
    // Casts each index back to a kind, relying on the enumerators being 0 to 3 in the table's
    // order.
    for (std::size_t i = 0; i < std::size(kDefaultDownloadLimits); ++i)
        SetDownloadLimit(static_cast<TDownloadKind>(i), kDefaultDownloadLimits[i]);
}

bool DownloadFile(const QString& Url, const QString& LocalFile, TDownloadKind Kind,
                  platform::DownloadCancel* Cancel) {
    // The agent is the program file's name without its folder.
    const QString agent = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // The per-kind caps and the shared timeout are read now, so a change made by a test applies to
    // this download.
    const TDownloadLimit limit = DownloadLimit(Kind);
    platform::DownloadLimits limits;
    limits.timeoutMs = DownloadTimeout();
    limits.maxBytes = limit.MaxBytes;
    limits.totalMs = limit.TotalMs;
    const platform::DownloadResult result = platform::DownloadToFile(
        Url.toStdString(), LocalFile.toStdString(), agent.toStdString(), limits, Cancel);
    // Done gives true. HttpError and TooLarge give false. LocalFileError raises EInOutError.
    // NoResponse, TooLong and Cancelled leave the switch and reach the EInternetError below, as
    // does any status not listed.
    switch (result.status) {
    case platform::DownloadStatus::Done:
        return true;
    case platform::DownloadStatus::HttpError:
    case platform::DownloadStatus::TooLarge:
        return false;
    case platform::DownloadStatus::LocalFileError:
        throw EInOutError(QString::fromStdString(result.error));
    case platform::DownloadStatus::NoResponse:
    case platform::DownloadStatus::TooLong:
    case platform::DownloadStatus::Cancelled:
        break;
    }
    throw EInternetError(QString::fromStdString(result.error));
}

// The number is looked up in the table: 204 gives "RUSSIAN_CHARSET" and 300 gives "Unknown charset
// 300". A name already in List is not added again, and the answer is always 1.
int EnumCharsetsProc(int Charset, QStringList& List) {
    QString name = QStringLiteral("Unknown charset %1").arg(Charset);
    for (const TCharSetRec& row : CharSetTable)
        if (row.Charset == Charset) {
            name = QString::fromLatin1(row.Name);
            break;
        }
    if (!List.contains(name)) List.append(name);
    return 1;
}

void GetFontCharsets(const QString& FaceName, QStringList& List) {
    // A 0 answer from EnumCharsetsProc would end the walk early.
    for (const int charset : platform::FontCharsets(FaceName.toStdString()))
        if (EnumCharsetsProc(charset, List) == 0) break;
}

std::int32_t FileSizeOf(const QString& Path) {
    std::int64_t size = 0;
    std::string error;
    if (!platform::FileSize(Path.toStdString(), size, error))
        throw EInOutError(QString::fromStdString(error));
    // Sizes beyond the 32-bit range are clamped: a 3 GiB file reports 2147483647.
    return static_cast<std::int32_t>(qMin<std::int64_t>(size, std::numeric_limits<std::int32_t>::max()));
}

bool SetIdlePriority() {
    return platform::LowerProcessPriority();
}
