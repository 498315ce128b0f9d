#pragma once
// The files of the cache folder that are the program's own: the shipped welcome pages and page
// templates, the lists and the version file fetched into it, the download counter's answers and the
// detail pages made from the templates. No entry's download may be kept under one of these names.

namespace cache_files {

inline constexpr const char* kWelcomeLanguages = "welcome_languages.html";
inline constexpr const char* kWelcomeThemes = "welcome_themes.html";
inline constexpr const char* kLanguagesTemplate = "languages.html";
inline constexpr const char* kThemesTemplate = "themes.html";
inline constexpr const char* kLanguagesList = "languages.xml";
inline constexpr const char* kThemesList = "themes.xml";
inline constexpr const char* kVersionFile = "version.xml";
inline constexpr const char* kLanguageCounter = "xqb_empty_l.tmp";
inline constexpr const char* kThemeCounter = "xqb_empty_t.tmp";
inline constexpr const char* kLanguagePage = "tmp0001.html";
inline constexpr const char* kThemePage = "tmp0002.html";

inline constexpr const char* kAll[] = {
    kWelcomeLanguages, kWelcomeThemes,   kLanguagesTemplate, kThemesTemplate, kLanguagesList, kThemesList,
    kVersionFile,      kLanguageCounter, kThemeCounter,      kLanguagePage,   kThemePage};

} // namespace cache_files
