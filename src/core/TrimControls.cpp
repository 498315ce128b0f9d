/*
 * Trims codes 0 to 32 from both ends by moving two indexes inward, then copies the middle once.
 */
#include "core/TrimControls.h"

QString TrimControls(const QString& text) {
    qsizetype begin = 0, end = text.size();
    while (begin < end && IsBlankOrControl(text[begin])) ++begin;
    while (end > begin && IsBlankOrControl(text[end - 1])) --end;
    return text.mid(begin, end - begin);
}
