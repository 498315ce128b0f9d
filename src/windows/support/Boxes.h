#pragma once
// The boxes a window shows, through the program's message boxes (core/Seams.h, which tests answer).
// Texts are shown as plain text.

#include <QString>

// Error box: the product title as caption, the error icon, OK.
void ShowErrorBox(const QString& text);
// Warning box: the product title as caption, the warning icon, OK.
void ShowWarningBox(const QString& text);
// Information box: the product title as caption, the information icon, OK.
void ShowInformationBox(const QString& text);
// Question: the product title as caption, the question icon, Yes and No; true for Yes.
bool AskYesNo(const QString& text);
// The toolkit's own notices, with their own captions ("Error", "Information") and an OK button.
void ShowStandardError(const QString& text);
void ShowStandardInformation(const QString& text);
