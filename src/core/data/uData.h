#pragma once
// The data module: the connection to data.db, its tables and the free-SQL queries. Created once at
// start and alive for the whole run.

#include "core/data/Database.h"

class TdataMod {
public:
    TdataMod();
    ~TdataMod();

    TDatabase cnData;
    // The wallpaper list: one shared current row for the tray form, the list window and the previews.
    TTable tabFiles;
    // The settings store (key, value).
    TTable tabConfig;
    // Free SQL of the list window, the adding-files window and the popup preview.
    TQuery qryQuery;
    // Free SQL of the folder monitor: deletes.
    TQuery qryQuery3;
    // Free SQL of the folder monitor: selects and inserts.
    TQuery qryQuery2;
    // The last lists of downloadable language files and calendar themes.
    TTable tabWebLanguages;
    TTable tabWebThemes;
};

extern TdataMod* dataMod;

// The password of data.db: the setting KELBO_DB_PASSWORD, else the program's own. Never logged.
QByteArray DatabasePassword();
