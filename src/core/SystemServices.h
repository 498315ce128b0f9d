#pragma once
// Thin wrappers over the operating system's services for the rest of the program: the autostart
// entry, locking the workstation, the taskbar's height, downloads, the character sets of a font and
// the size of a file. They keep no state; errors reach the caller as exceptions (Exceptions.h).

#include "platform/Download.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

struct TCharSetRec {
    const char* Name;
    std::int32_t Charset;
};

// The Windows character sets by name, in their fixed order; the first row is the default of theme
// files.
extern const std::array<TCharSetRec, 19> CharSetTable;

// Registers Data (the program's full path) to start with the session under Name; adding a name again
// replaces its data. Raises ERegistryException when the entry cannot be written.
void AddToWindowsStartup(const QString& Name, const QString& Data);
// Removes the entry; an absent one is no error. Raises ERegistryException when it cannot be deleted.
void RemoveFromWindowsStartup(const QString& Name);

// True when the workstation lock was requested; false when the system offers no way to lock.
bool LockComputer();

// Pixels the taskbar takes at the bottom of the primary screen: 0 when it hides itself, 30 when
// there is none to measure.
std::int32_t GetTaskbarHeight();
// Whether the taskbar hides itself (GetTaskbarHeight answers 0 then). Nothing in the program asks it
// (the platform's TaskbarHeight answers for it); it is kept as one of the named system services.
bool IsTaskbarAutoHide();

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

// Appends to List the names (CharSetTable, else "Unknown charset %d") of the character sets the face
// offers, in the order the system reports them. Names already in List stay, and none is added twice.
void GetFontCharsets(const QString& FaceName, QStringList& List);
// One reported character set: appends its name unless List holds it; returns 1 (go on).
int EnumCharsetsProc(int Charset, QStringList& List);

// The size of a file in bytes (files above 2 GiB report 2 GiB - 1). Raises EInOutError when the file
// cannot be opened.
std::int32_t FileSizeOf(const QString& Path);

// Puts the process into the idle priority (the low process priority of the settings). True on success.
bool SetIdlePriority();
