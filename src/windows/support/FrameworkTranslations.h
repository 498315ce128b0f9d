#pragma once
// The toolkit's own texts (the Yes and No of the question boxes, the file and folder choosers) in the
// language of the system's locale, as the system's own boxes show them. The program's own texts keep
// following the chosen language file.

#include <QLocale>

// Installs the toolkit's translation for locale (the system's unless the default was set otherwise)
// in place of any installed before; false, with the English texts left, when the system holds none.
bool InstallFrameworkTranslations(const QLocale& locale = QLocale());
