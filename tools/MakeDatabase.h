#pragma once
// Writes a new encrypted data.db: the schema of data/ and every setting of the settings table
// (core/data/SettingsKeys.h) with the value it ships with, with optional changes for test fixtures.

#include "core/data/SettingsKeys.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

struct DatabaseRecipe {
    QString OutFile;
    QByteArray Password;         // empty: the program's password (DatabasePassword())
    QString DataDir;             // where schema.sql is; empty: the source tree's data/
    QMap<QString, QVariant> Set; // settings to change or add; a null QVariant stores NULL
    QStringList Omit;            // settings to leave out

    // The same for a key of the settings table.
    DatabaseRecipe& Change(Setting key, const QVariant& value) {
        Set.insert(SettingName(key), value);
        return *this;
    }
    DatabaseRecipe& LeaveOut(Setting key) {
        Omit << SettingName(key);
        return *this;
    }
};

// Raises EDatabaseError or EInOutError.
void MakeDatabase(const DatabaseRecipe& recipe);

// The shipped settings in the settings table's order (key, value): the rows data.db is made with.
QList<QPair<QString, QString>> ShippedConfiguration();
