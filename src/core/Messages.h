#pragma once
// The program-wide message texts: questions, errors, balloon texts and a few labels. Each is empty
// until LoadMessages fills it from the active language (or its English default) at start-up.

#include <QString>
#include <array>

extern QString strWallpapers;
extern QString strFileNotFound;
extern QString strFileNotExist;
extern QString strGeneratingPreview;
extern QString strFormat;
extern QString strDimension;
extern QString strFileSize;
extern QString strNoItemsInList;
extern QString strAtLeastOneWallpaper;
extern QString strFiles;
extern QString strFolder;
extern QString strHours;
extern QString strMinutes;
extern QString strMsgAreYouSureExit;
extern QString strErrorConvertJPG;
extern QString strErrorConvertPNG;
extern QString strErrorConvertBMP;
extern QString strErrorReadingFile;
extern QString strAppStartUp;
extern QString strErrorHelpNotFound;
extern QString strErrorCantDrawCalendar;
extern QString strErrorCantAddFile;
extern QString strMsgRemoveAllFiles;
extern QString strErrorCantAssignHotKey;
extern QString strErrorHotkeyNotAvailable;
extern QString strAtLeastOneSpecialKey;
extern QString strErrorCantWriteRegistry;
extern QString strSkinNone;
extern QString strCalendarActive;
extern QString strCalendarInactive;
extern QString strFolderMonitorActive;
extern QString strFolderMonitorInactive;
extern QString strScheduleActive;
extern QString strScheduleInactive;
extern QString strWallpapersAdded;
extern QString strWallpapersRemoved;
extern QString strWallpapersError;
extern QString strMsgSelectFolder;
extern QString strHotKeysActive;
extern QString strHotKeysInactive;
extern QString strMsgErrorSchedule;
extern QString strMsgNoThemeFile;
extern QString strThemeBackgroundNotSet;
extern QString strThemeBackgroundNotExist;
extern QString strThemeInvalidNumber;
extern QString strMsgThemeFolderNotFound;
extern QString strDownWelcomeLanguages;
extern QString strDownWelcomeThemes;
extern QString strErrorDownloadingFile;
extern QString strErrorNoWebResponse;
extern QString strLanguageInstalled;
extern QString strErrorCopyingFile;
extern QString strErrorExtractingFiles;
extern QString strCalendarThemes;
extern QString strLanguages;
extern QString strErrorNoWebData;
extern QString strErrorCantOpenXML;
extern QString strUsingLatestVersion;
extern QString strInvalidData;
extern QString strThemeInstalled;

struct MessageText {
    const char* Key;
    const char16_t* Default;
    QString* Text;
};

// The 60 texts in the order LoadMessages reads them.
extern const std::array<MessageText, 60> MessageTexts;

// Sets every text to its English default (what a language without a "Messages" section yields). The
// texts start so; tests call it to start again from them.
void SetDefaultMessages();
// Releases the texts when the program ends.
void ReleaseMessages();
