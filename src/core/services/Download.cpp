/*
 * Keeps process-wide download settings: one idle timeout, plus a size and total-time limit for
 * each kind. It passes them, with the program file's name as agent, to the platform downloader.
 * DownloadFile turns each platform status into true, false or an exception.
 */
#include "core/services/Download.h"

#include "core/Exceptions.h"
#include "platform/Download.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <array>
#include <atomic>

namespace {

std::atomic<int> g_downloadTimeoutMs{30000};

// Rows follow TDownloadKind's order (Page 0 to ThemeArchive 3), since DownloadLimit and
// ResetDownloadLimits index by the kind's underlying value.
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

int DownloadTimeout() {
    return g_downloadTimeoutMs.load();
}

void SetDownloadTimeout(int Milliseconds) {
    // Zero or a negative value is stored as 1 ms, so the timeout stays positive;
    // SetDownloadTimeout(0) stores 1.
    g_downloadTimeoutMs.store(Milliseconds > 0 ? Milliseconds : 1);
}

TDownloadLimit DownloadLimit(TDownloadKind Kind) {
    return g_downloadLimits[static_cast<std::size_t>(Kind)];
}

void SetDownloadLimit(TDownloadKind Kind, TDownloadLimit Limit) {
    g_downloadLimits[static_cast<std::size_t>(Kind)] = Limit;
}

void ResetDownloadLimits() {
    for (std::size_t i = 0; i < std::size(kDefaultDownloadLimits); ++i)
        SetDownloadLimit(static_cast<TDownloadKind>(i), kDefaultDownloadLimits[i]);
}

bool DownloadFile(const QString& Url, const QString& LocalFile, TDownloadKind Kind,
                  platform::DownloadCancel* Cancel) {
    // The agent is the program file's name without its folder.
    const QString agent = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // The limits are copied here once, so a SetDownloadLimit call made during this blocking
    // transfer does not change it.
    const TDownloadLimit limit = DownloadLimit(Kind);
    platform::DownloadLimits limits;
    limits.timeoutMs = DownloadTimeout();
    limits.maxBytes = limit.MaxBytes;
    limits.totalMs = limit.TotalMs;
    const platform::DownloadResult result = platform::DownloadToFile(
        Url.toStdString(), LocalFile.toStdString(), agent.toStdString(), limits, Cancel);
    // Done is the only success, and HttpError or TooLarge give false. A local file failure raises
    // EInOutError, and the remaining statuses fall through to EInternetError.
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
    // Also reached by any status value the switch does not list.
    throw EInternetError(QString::fromStdString(result.error));
}
