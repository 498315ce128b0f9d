#pragma once
// Writes a new encrypted data.db: the schema and the shipped settings of data/, with optional
// changes for test fixtures.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

struct DatabaseRecipe {
    QString OutFile;
    QByteArray Password;         // empty: the program's password (DatabasePassword())
    QString DataDir;             // empty: the source tree's data/
    QMap<QString, QVariant> Set; // settings to change or add; a null QVariant stores NULL
    QStringList Omit;            // settings to leave out
};

// Raises EDatabaseError or EInOutError.
void MakeDatabase(const DatabaseRecipe& recipe);

// The shipped settings in their file order (key, value).
QList<QPair<QString, QString>> ShippedConfiguration(const QString& dataDir = QString());
