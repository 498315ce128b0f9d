// make-database --out FILE [--data DIR] [--set KEY=VALUE]...
// Writes a new encrypted data.db from the schema (data/schema.sql, or DIR/schema.sql) and the
// settings table's shipped values. The password is the program's (KELBO_DB_PASSWORD when set).
#include "MakeDatabase.h"
#include "core/Exceptions.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    DatabaseRecipe recipe;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == QLatin1String("--out") && hasValue) {
            recipe.OutFile = args[++i];
        } else if (arg == QLatin1String("--data") && hasValue) {
            recipe.DataDir = args[++i];
        } else if (arg == QLatin1String("--set") && hasValue) {
            const QString pair = args[++i];
            const int eq = pair.indexOf(QLatin1Char('='));
            if (eq <= 0) {
                std::fprintf(stderr, "make-database: --set needs KEY=VALUE\n");
                return 2;
            }
            recipe.Set.insert(pair.left(eq), pair.mid(eq + 1));
        } else {
            std::fprintf(stderr, "usage: make-database --out FILE [--data DIR] [--set KEY=VALUE]...\n");
            return 2;
        }
    }
    if (recipe.OutFile.isEmpty()) {
        std::fprintf(stderr, "make-database: --out is required\n");
        return 2;
    }
    try {
        MakeDatabase(recipe);
    } catch (const Exception& e) {
        std::fprintf(stderr, "make-database: %s\n", e.what());
        return 1;
    }
    return 0;
}
