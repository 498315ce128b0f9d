#include "core/Messages.h"

QString strWallpapers;
QString strFileNotFound;
QString strFileNotExist;
QString strGeneratingPreview;
QString strFormat;
QString strDimension;
QString strFileSize;
QString strNoItemsInList;
QString strAtLeastOneWallpaper;
QString strFiles;
QString strFolder;
QString strHours;
QString strMinutes;
QString strMsgAreYouSureExit;
QString strErrorConvertJPG;
QString strErrorConvertPNG;
QString strErrorConvertBMP;
QString strErrorReadingFile;
QString strAppStartUp;
QString strErrorHelpNotFound;
QString strErrorCantDrawCalendar;
QString strErrorCantAddFile;
QString strMsgRemoveAllFiles;
QString strErrorCantAssignHotKey;
QString strErrorHotkeyNotAvailable;
QString strAtLeastOneSpecialKey;
QString strErrorCantWriteRegistry;
QString strSkinNone;
QString strCalendarActive;
QString strCalendarInactive;
QString strFolderMonitorActive;
QString strFolderMonitorInactive;
QString strScheduleActive;
QString strScheduleInactive;
QString strWallpapersAdded;
QString strWallpapersRemoved;
QString strWallpapersError;
QString strMsgSelectFolder;
QString strHotKeysActive;
QString strHotKeysInactive;
QString strMsgErrorSchedule;
QString strMsgNoThemeFile;
QString strThemeBackgroundNotSet;
QString strThemeBackgroundNotExist;
QString strThemeInvalidNumber;
QString strMsgThemeFolderNotFound;
QString strDownWelcomeLanguages;
QString strDownWelcomeThemes;
QString strErrorDownloadingFile;
QString strErrorNoWebResponse;
QString strLanguageInstalled;
QString strErrorCopyingFile;
QString strErrorExtractingFiles;
QString strCalendarThemes;
QString strLanguages;
QString strErrorNoWebData;
QString strErrorCantOpenXML;
QString strUsingLatestVersion;
QString strInvalidData;
QString strThemeInstalled;

const std::array<MessageText, 60> MessageTexts = {{
    {"strWallpapers", u"Wallpapers", &strWallpapers},
    {"strFileNotFound", u"File not found", &strFileNotFound},
    {"strFileNotExist", u"File doesn\u00B4t exist:", &strFileNotExist},
    {"strGeneratingPreview", u"Generating preview...", &strGeneratingPreview},
    {"strFormat", u"Format:", &strFormat},
    {"strDimension", u"Dimension:", &strDimension},
    {"strFileSize", u"File size:", &strFileSize},
    {"strNoItemsInList", u"There are no wallpapers in the list", &strNoItemsInList},
    {"strAtLeastOneWallpaper", u"You must specify at least one wallpaper in the list",
     &strAtLeastOneWallpaper},
    {"strFiles", u"Files", &strFiles},
    {"strFolder", u"Folder", &strFolder},
    {"strHours", u"hours", &strHours},
    {"strMinutes", u"minutes", &strMinutes},
    {"strMsgAreYouSureExit", u"Are you sure you want to exit?", &strMsgAreYouSureExit},
    {"strErrorConvertJPG", u"Can't convert JPG file:", &strErrorConvertJPG},
    {"strErrorConvertPNG", u"Can't convert PNG file:", &strErrorConvertPNG},
    {"strErrorConvertBMP", u"Can't convert BMP file:", &strErrorConvertBMP},
    {"strErrorReadingFile", u"Error reading file:", &strErrorReadingFile},
    {"strAppStartUp", u"Application startup", &strAppStartUp},
    {"strErrorHelpNotFound", u"Help file is not found", &strErrorHelpNotFound},
    {"strErrorCantDrawCalendar", u"Can't draw calendar", &strErrorCantDrawCalendar},
    {"strErrorCantAddFile", u"Can't add file to the list", &strErrorCantAddFile},
    {"strMsgRemoveAllFiles", u"Are you sure you want to remove all files?", &strMsgRemoveAllFiles},
    {"strErrorCantAssignHotKey", u"Can't assign hotkey:", &strErrorCantAssignHotKey},
    {"strErrorHotkeyNotAvailable", u"This hotkey is not available or is already in use",
     &strErrorHotkeyNotAvailable},
    {"strAtLeastOneSpecialKey", u"You must specify at least one special key", &strAtLeastOneSpecialKey},
    {"strErrorCantWriteRegistry", u"Error when trying to write to the Windows registry",
     &strErrorCantWriteRegistry},
    {"strSkinNone", u"<None>", &strSkinNone},
    {"strCalendarActive", u"Show calendar in wallpaper is active", &strCalendarActive},
    {"strCalendarInactive", u"Show calendar in wallpaper is inactive", &strCalendarInactive},
    {"strFolderMonitorActive", u"Folder monitoring is active", &strFolderMonitorActive},
    {"strFolderMonitorInactive", u"Folder monitoring is inactive", &strFolderMonitorInactive},
    {"strScheduleActive", u"Schedule is active", &strScheduleActive},
    {"strScheduleInactive", u"Schedule is inactive", &strScheduleInactive},
    {"strWallpapersAdded", u" Wallpapers where added to the list.", &strWallpapersAdded},
    {"strWallpapersRemoved", u" Wallpapers where removed from the list.", &strWallpapersRemoved},
    {"strWallpapersError", u" Errors where found while trying to add to the list.", &strWallpapersError},
    {"strMsgSelectFolder", u"You must select a folder to continue", &strMsgSelectFolder},
    {"strHotKeysActive", u"Hotkeys are active", &strHotKeysActive},
    {"strHotKeysInactive", u"Hotkeys are inactive", &strHotKeysInactive},
    {"strMsgErrorSchedule", u"There are invalid parameters in the configuration.", &strMsgErrorSchedule},
    {"strMsgNoThemeFile", u"The configuration file (theme.ini) doesn't exist", &strMsgNoThemeFile},
    {"strThemeBackgroundNotSet", u"The theme background not set.", &strThemeBackgroundNotSet},
    {"strThemeBackgroundNotExist", u"The theme background file doesn't exist.", &strThemeBackgroundNotExist},
    {"strThemeInvalidNumber", u"Invalid number.", &strThemeInvalidNumber},
    {"strMsgThemeFolderNotFound", u"Theme forder not found", &strMsgThemeFolderNotFound},
    {"strDownWelcomeLanguages", u"Here you can choose and download a diferent application languages.",
     &strDownWelcomeLanguages},
    {"strDownWelcomeThemes",
     u"Here you can select various calendar themes to download and use with wallpapers.",
     &strDownWelcomeThemes},
    {"strErrorDownloadingFile", u"Error downloading file.", &strErrorDownloadingFile},
    {"strErrorNoWebResponse", u"Error there is not web site response.", &strErrorNoWebResponse},
    {"strLanguageInstalled", u"Language file was installed successfully.", &strLanguageInstalled},
    {"strErrorCopyingFile", u"Error copying file.", &strErrorCopyingFile},
    {"strErrorExtractingFiles", u"Error extracting files.", &strErrorExtractingFiles},
    {"strCalendarThemes", u"Calendar themes", &strCalendarThemes},
    {"strLanguages", u"Languages", &strLanguages},
    {"strErrorNoWebData", u"No server information response.", &strErrorNoWebData},
    {"strErrorCantOpenXML", u"Error can't open XML file", &strErrorCantOpenXML},
    {"strUsingLatestVersion", u"You are using the latest version.", &strUsingLatestVersion},
    {"strInvalidData", u"Invalid data.", &strInvalidData},
    {"strThemeInstalled", u"Theme file was installed successfully.", &strThemeInstalled},
}};

void SetDefaultMessages() {
    for (const MessageText& m : MessageTexts) *m.Text = QString::fromUtf16(m.Default);
}

void ReleaseMessages() {
    for (const MessageText& m : MessageTexts) *m.Text = QString();
}
