#pragma once
// Fetching a file from the web, within the limits of what is fetched. Errors reach the caller as
// exceptions (core/Exceptions.h).

#include "platform/Download.h"

#include <QString>

// What is fetched; each kind has its own limits on size and on the whole transfer's time.
enum class TDownloadKind {
    Page,         // a list, the version file, a page of the site: 4 MiB, 60 s
    Picture,      // a flag or a preview: 4 MiB, 60 s
    LanguageFile, // 16 MiB (what the language reader reads), 120 s
    ThemeArchive, // 64 MiB (the theme archive's cap), 300 s
};
inline constexpr qint64 kPageDownloadSize = qint64{4} << 20;
inline constexpr qint64 kPictureDownloadSize = qint64{4} << 20;
inline constexpr qint64 kLanguageDownloadSize = qint64{16} << 20;
inline constexpr qint64 kThemeDownloadSize = qint64{64} << 20;
struct TDownloadLimit {
    qint64 MaxBytes;
    int TotalMs;
};
TDownloadLimit DownloadLimit(TDownloadKind Kind);
// Tests shorten the limits; the defaults come back with ResetDownloadLimits.
void SetDownloadLimit(TDownloadKind Kind, TDownloadLimit Limit);
void ResetDownloadLimits();

// Fetches Url into LocalFile, blocking the caller while every event is still processed, user input
// included. True: the file holds the whole resource. False: the server answered with an error status
// (a redirect to another site included), or the resource is larger than its kind allows; the file is
// untouched. Raises EInternetError when no answer came (bad address, refused connection, timeout),
// the transfer took longer than its kind allows or Cancel was used, and EInOutError when the local
// file cannot be created or written. A failed download never leaves a half-written file in place of
// the old one.
bool DownloadFile(const QString& Url, const QString& LocalFile, TDownloadKind Kind = TDownloadKind::Page,
                  platform::DownloadCancel* Cancel = nullptr);
// The longest wait for the server without data; 30 seconds unless changed.
int DownloadTimeout();
void SetDownloadTimeout(int Milliseconds);
