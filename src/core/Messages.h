/*
 * The KELBO_MESSAGES X-macro is the single list behind everything here. It is expanded into extern
 * declarations and a count in this header, and into definitions and the MessageTexts table in
 * Messages.cpp. Adding one line to the list therefore adds the variable, its table row and one to
 * kMessageCount together. A name and its default appear in exactly one place. The position in the
 * list is the row's position in MessageTexts.
 */
#pragma once
// The program-wide message texts: questions, errors, balloon texts and a few labels. Each is empty
// until LoadMessages fills it from the active language (or its English default) at start-up.

#include <QString>
#include <array>

// X(name, English default): every text once, in the order LoadMessages reads them from the
// language's "Messages" section, where each stands under its name.
// clang-format off
#define KELBO_MESSAGES(X) \
    X(strWallpapers, u"Wallpapers") \
    X(strFileNotFound, u"File not found") \
    X(strFileNotExist, u"File doesn\u00B4t exist:") \
    X(strGeneratingPreview, u"Generating preview...") \
    X(strFormat, u"Format:") \
    X(strDimension, u"Dimension:") \
    X(strFileSize, u"File size:") \
    X(strNoItemsInList, u"There are no wallpapers in the list") \
    X(strAtLeastOneWallpaper, u"You must specify at least one wallpaper in the list") \
    X(strFiles, u"Files") \
    X(strFolder, u"Folder") \
    X(strHours, u"hours") \
    X(strMinutes, u"minutes") \
    X(strMsgAreYouSureExit, u"Are you sure you want to exit?") \
    X(strErrorConvertJPG, u"Can't convert JPG file:") \
    X(strErrorConvertPNG, u"Can't convert PNG file:") \
    X(strErrorConvertBMP, u"Can't convert BMP file:") \
    X(strErrorReadingFile, u"Error reading file:") \
    X(strAppStartUp, u"Application startup") \
    X(strErrorHelpNotFound, u"Help file is not found") \
    X(strErrorCantDrawCalendar, u"Can't draw calendar") \
    X(strErrorCantAddFile, u"Can't add file to the list") \
    X(strMsgRemoveAllFiles, u"Are you sure you want to remove all files?") \
    X(strErrorCantAssignHotKey, u"Can't assign hotkey:") \
    X(strErrorHotkeyNotAvailable, u"This hotkey is not available or is already in use") \
    X(strAtLeastOneSpecialKey, u"You must specify at least one special key") \
    X(strErrorCantWriteRegistry, u"Error when trying to write to the Windows registry") \
    X(strSkinNone, u"<None>") \
    X(strCalendarActive, u"Show calendar in wallpaper is active") \
    X(strCalendarInactive, u"Show calendar in wallpaper is inactive") \
    X(strFolderMonitorActive, u"Folder monitoring is active") \
    X(strFolderMonitorInactive, u"Folder monitoring is inactive") \
    X(strScheduleActive, u"Schedule is active") \
    X(strScheduleInactive, u"Schedule is inactive") \
    X(strWallpapersAdded, u" Wallpapers where added to the list.") \
    X(strWallpapersRemoved, u" Wallpapers where removed from the list.") \
    X(strWallpapersError, u" Errors where found while trying to add to the list.") \
    X(strMsgSelectFolder, u"You must select a folder to continue") \
    X(strHotKeysActive, u"Hotkeys are active") \
    X(strHotKeysInactive, u"Hotkeys are inactive") \
    X(strMsgErrorSchedule, u"There are invalid parameters in the configuration.") \
    X(strMsgNoThemeFile, u"The configuration file (theme.ini) doesn't exist") \
    X(strThemeBackgroundNotSet, u"The theme background not set.") \
    X(strThemeBackgroundNotExist, u"The theme background file doesn't exist.") \
    X(strThemeInvalidNumber, u"Invalid number.") \
    X(strMsgThemeFolderNotFound, u"Theme forder not found") \
    X(strDownWelcomeLanguages, u"Here you can choose and download a diferent application languages.") \
    X(strDownWelcomeThemes, u"Here you can select various calendar themes to download and use with wallpapers.") \
    X(strErrorDownloadingFile, u"Error downloading file.") \
    X(strErrorNoWebResponse, u"Error there is not web site response.") \
    X(strLanguageInstalled, u"Language file was installed successfully.") \
    X(strErrorCopyingFile, u"Error copying file.") \
    X(strErrorExtractingFiles, u"Error extracting files.") \
    X(strCalendarThemes, u"Calendar themes") \
    X(strLanguages, u"Languages") \
    X(strErrorNoWebData, u"No server information response.") \
    X(strErrorCantOpenXML, u"Error can't open XML file") \
    X(strUsingLatestVersion, u"You are using the latest version.") \
    X(strInvalidData, u"Invalid data.") \
    X(strThemeInstalled, u"Theme file was installed successfully.")
// clang-format on

#define KELBO_MESSAGE_TEXT(name, english) extern QString name;
// Declares one QString per entry, for example extern QString strFormat;.
KELBO_MESSAGES(KELBO_MESSAGE_TEXT)
#undef KELBO_MESSAGE_TEXT

struct MessageText {
    // The variable's name turned into a string by the macro, for example "strFormat" for
    // strFormat.
    const char* Key;
    // The English text from the list, a UTF-16 string literal with static lifetime, so the pointer
    // stays valid for the whole run.
    const char16_t* Default;
    // Points at the global QString of the same name and does not own it; writing through it
    // changes the text the rest of the program reads.
    QString* Text;
};

// The texts in the order LoadMessages reads them.
#define KELBO_MESSAGE_ONE(name, english) +1
// Each entry expands to "+1", so the expression becomes 0 +1 +1 ..., one term per entry; a list of
// three entries would give 0 +1 +1 +1 = 3.
inline constexpr std::size_t kMessageCount = 0 KELBO_MESSAGES(KELBO_MESSAGE_ONE);
#undef KELBO_MESSAGE_ONE
// Its size and its initializer are expanded from the same list, so the row count always equals
// kMessageCount.
extern const std::array<MessageText, kMessageCount> MessageTexts;

// Releases the texts when the program ends.
void ReleaseMessages();
