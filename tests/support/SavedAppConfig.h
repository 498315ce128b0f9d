#pragma once
// Keeps the settings record as a test found it and puts it back when the scope ends, also when a
// failed ASSERT leaves the test early.

#include "core/data/tConfig.h"

class SavedAppConfig {
public:
    SavedAppConfig() : m_saved(AppConfig) {}
    ~SavedAppConfig() { AppConfig = m_saved; }
    SavedAppConfig(const SavedAppConfig&) = delete;
    SavedAppConfig& operator=(const SavedAppConfig&) = delete;

private:
    const tConfig m_saved;
};
