/*
 * Defines each message text as an empty QString, builds the table of key, English default and
 * variable over them, and empties them all at release.
 */
#include "core/Messages.h"

// Each list entry becomes one global definition, for example QString strFormat;, which stays empty
// until the texts are loaded.
#define KELBO_MESSAGE_TEXT(name, english) QString name;
KELBO_MESSAGES(KELBO_MESSAGE_TEXT)
#undef KELBO_MESSAGE_TEXT

const std::array<MessageText, kMessageCount> MessageTexts = {{
#define KELBO_MESSAGE_ENTRY(name, english) {#name, english, &name},
    KELBO_MESSAGES(KELBO_MESSAGE_ENTRY)
#undef KELBO_MESSAGE_ENTRY
}};

void ReleaseMessages() {
    // Writes through each row's pointer, so every global text named in the list is emptied in
    // table order.
    for (const MessageText& m : MessageTexts) *m.Text = QString();
}
