#pragma once
// Trimming as the readers of language and theme files trim a value.

#include <QString>

// A blank or a control character: code 32 or below.
inline bool IsBlankOrControl(QChar c) {
    return c.unicode() <= 32;
}

// Blanks and control characters (codes 0 to 32) off both ends; unlike QString::trimmed this keeps
// other Unicode spaces and removes every control character.
QString TrimControls(const QString& text);
