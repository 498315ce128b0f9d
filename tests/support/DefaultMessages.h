#pragma once
// The message texts start empty, and only the language set-up of start fills them. A test (or a
// benchmark, a fuzz target) that shows a text without that set-up first sets every text to its
// English default, what a language without a "Messages" section yields.

#include "core/Messages.h"

inline void SetDefaultMessages() {
    for (const MessageText& m : MessageTexts) *m.Text = QString::fromUtf16(m.Default);
}
