#pragma once
// The real message boxes: modal Qt boxes with plain text (texts may come from language files or
// file names, which must never be read as markup).

#include "core/Seams.h"

class WidgetMessageBoxes final : public IMessageBoxes {
public:
    MsgButton Show(const QString& caption, const QString& text, MsgIcon icon, uint32_t buttons) override;
};

// Makes the Qt boxes the program's default boxes.
void InstallWidgetMessageBoxes();
