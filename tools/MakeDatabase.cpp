#include "MakeDatabase.h"

#include "core/Exceptions.h"
#include "core/data/Database.h"
#include "core/data/uData.h"

#include <QFile>

namespace {
QString DataDirOr(const QString& dir) {
    return dir.isEmpty() ? QStringLiteral(KELBO_DATA_SOURCE_DIR) : dir;
}

QString ReadText(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) throw EInOutError(QStringLiteral("Cannot read ") + fileName);
    return QString::fromUtf8(file.readAll());
}
} // namespace

QList<QPair<QString, QString>> ShippedConfiguration(const QString& dataDir) {
    QList<QPair<QString, QString>> rows;
    const QStringList lines =
        ReadText(DataDirOr(dataDir) + QStringLiteral("/configuration.tsv")).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const int tab = line.indexOf(QLatin1Char('\t'));
        if (tab < 0) throw EInOutError(QStringLiteral("configuration.tsv: no tab in line: ") + line);
        rows.append({line.left(tab), line.mid(tab + 1)});
    }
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
        insert.Reset();
        insert.Bind(1, key);
        insert.Bind(2, value);
        insert.Step();
    };
    QMap<QString, QVariant> pending = recipe.Set;
    for (const auto& [key, value] : ShippedConfiguration(recipe.DataDir)) {
        if (recipe.Omit.contains(key)) continue;
        add(key, pending.contains(key) ? pending.take(key) : QVariant(value));
    }
    for (auto it = pending.cbegin(); it != pending.cend(); ++it) add(it.key(), it.value());
    db.Commit();
}
