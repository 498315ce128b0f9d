/*
 * Builds a new data.db: creates the file from schema.sql, then writes every shipped setting in one
 * transaction, swapping in the recipe's values, skipping omitted keys and adding set keys the
 * settings table lacks.
 */
#include "MakeDatabase.h"

#include "core/Exceptions.h"
#include "core/data/Database.h"
#include "core/data/SettingsKeys.h"
#include "core/data/uData.h"

#include <QFile>

namespace {
QString DataDirOr(const QString& dir) {
    // An empty directory falls back to the source tree's data folder fixed at build time.
    return dir.isEmpty() ? QStringLiteral(KELBO_DATA_SOURCE_DIR) : dir;
}

QString ReadText(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) throw EInOutError(QStringLiteral("Cannot read ") + fileName);
    return QString::fromUtf8(file.readAll());
}
} // namespace

QList<QPair<QString, QString>> ShippedConfiguration() {
    QList<QPair<QString, QString>> rows;
    for (const SettingKey& key : kSettingKeys)
        rows.append({QString::fromLatin1(key.Name), QString::fromUtf8(key.Shipped)});
    return rows;
}

void MakeDatabase(const DatabaseRecipe& recipe) {
    const QByteArray password = recipe.Password.isEmpty() ? DatabasePassword() : recipe.Password;
    TDatabase::CreateFile(recipe.OutFile, password,
                          ReadText(DataDirOr(recipe.DataDir) + QStringLiteral("/schema.sql")));
    TDatabase db;
    db.DatabaseFileName = recipe.OutFile;
    db.Password = password;
    db.Open();
    db.StartTransaction();
    TStatement insert(db, QStringLiteral("INSERT INTO configuration (key, value) VALUES (?, ?)"));
    auto add = [&](const QString& key, const QVariant& value) {
        // Reset lets the one prepared statement run again for each row.
        insert.Reset();
        insert.Bind(1, key);
        insert.Bind(2, value);
        insert.Step();
    };
    // take() removes each matched change, so only keys the settings table does not ship remain.
    QMap<QString, QVariant> pending = recipe.Set;
    for (const auto& [key, value] : ShippedConfiguration()) {
        if (recipe.Omit.contains(key)) continue;
        add(key, pending.contains(key) ? pending.take(key) : QVariant(value));
    }
    // These come after the shipped rows; a key both set and omitted still lands here.
    for (auto it = pending.cbegin(); it != pending.cend(); ++it) add(it.key(), it.value());
    db.Commit();
}
