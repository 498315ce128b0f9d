#pragma once
// The settings record: one field per configuration key read at start, plus the values the program
// computes at run time and the parameters one window hands to the next. AppConfig is the one shared
// instance; the calendar settings window makes a second one for its preview.

#include "core/types/DateTime.h"
#include "core/types/TColor.h"
#include "core/types/TFont.h"
#include <QString>
#include <QStringList>
#include <cstdint>

class tConfig {
public:
    QString AppTitle;
    bool AppSplash = false;
    bool AppLoadWindows = false;
    QString AppLanguage;
    int LanguageIndex = 0;
    QString LastFolder;
    QString AppPath;
    uint8_t AppPriority = 0;
    bool SchedActive = false;
    int8_t SchedType = 0;
    int8_t SchedHours = 0;
    int8_t SchedMinutes = 0;
    QString SchedDays;
    TDateTime NextChange = 0;
    TDateTime LastChange = 0;
    bool WallpaperOrdered = false;
    uint8_t WallpaperPosition = 0;
    uint8_t WallpaperResample = 0;
    int32_t WallpaperLastId = 0;
    uint8_t AppTrayDblClick = 0;
    QString SelectedPath;
    QString FileTypeFlags;
    QString IncludeSubfolders;
    QString FileMask;
    QString AllowDuplicates;
    bool WallpaperShowCalendar = false;
    // Read from CAL_SHOW_FRAME and CAL_MARK_DAY, which data.db holds, and used by nothing: kept so
    // that the record reads the file's keys in their order.
    bool CalShowFrame = false;
    bool CalMarkDay = false;
    int8_t CalHeader = 0;
    // Where DrawCalendar put the text grid; nothing reads them, but drawing stores them in the record
    // it draws from, as the record's users expect.
    int32_t CalLeft = 0;
    int32_t CalTop = 0;
    int32_t CalWidth = 0;
    int32_t CalHeight = 0;
    uint8_t CalMonthAlign = 0;
    TFont CalMonthFont;
    TFont CalWeekDaysFont;
    TFont CalMonthDaysFont;
    TFont CalCurrDayFont;
    uint8_t CalWeekBegins = 0;
    bool CalTextShadow = false;
    int8_t CalTextShadowOffset = 0;
    uint8_t CalTextShadowDirection = 0;
    int16_t CalMarginHorizontal = 0;
    int16_t CalMarginVertical = 0;
    int16_t CalPosition = 0;
    QString CalBackground;
    bool HkUseHotkeys = false;
    int32_t HkNextWallpaper = 0;
    int32_t HkPrevWallpaper = 0;
    int32_t HkRandomWallpaper = 0;
    int32_t HkLockComputer = 0;
    bool PopupShowing = false;
    int32_t PendingWallpaperId = 0;
    // The next change time a popup preview was showing for when the user closed it without Proceed
    // or Cancel; 0 none. Once that change is due it is made without a fresh popup.
    TDateTime PopupClosedFor = 0;
    bool AppShowPopup = false;
    int8_t AppShowPopupTime = 0;
    bool AppExitAfterChange = false;
    bool AppExitPopupConfirm = false;
    bool MonitorActive = false;
    QString MonitorFolder;
    QString AppSkin;
    QStringList SkinList;
    int32_t WallpaperBackground = 0;
    uint8_t WallpaperResampleMinPercent = 0;
    float DpiScale = 0;
    bool AppChangeAtStart = false;
    bool AppExitConfirm = false;
    QString CalThemeName;
    int16_t CalInnerX = 0;
    int16_t CalInnerY = 0;
    int32_t CalTextboxWidth = 0;
    int32_t CalTextboxHeight = 0;
    QString AppVersion;
    uint8_t DownloadKind = 0; // kDownloadLanguages or kDownloadThemes
    QString InstalledThemeName;
    QString WebUrl;
    QString CalCurrDayBackground;
};

// What the downloads window lists (DownloadKind).
enum : uint8_t { kDownloadLanguages = 1, kDownloadThemes = 2 };

// The program's one settings record, filled with the product values when the program initializes.
extern tConfig AppConfig;

// The product values every run starts with.
inline constexpr const char* kAppTitle = "Kelbo Wallpaper Vozirid";
inline constexpr const char* kAppVersion = "1.6";
// Root address of the maker's web site (ends in "/"); KELBO_WEB_URL overrides it.
inline constexpr const char* kDefaultWebUrl = "http://www.kelbowallpaper.example/";

// Resets a record to the state the program starts with: product title, version, web address, empty
// skin list, everything else zero or empty.
void InitConfig(tConfig& config);
