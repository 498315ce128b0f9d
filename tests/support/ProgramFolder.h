#pragma once
// A temporary program folder with its own encrypted data.db, made by the same code as the shipped
// one, and the program's data module opened on it.

#include "MakeDatabase.h"
#include <QString>
#include <QTemporaryDir>

class TestProgramFolder {
public:
    // recipe.OutFile is ignored: the database goes into the folder. The splash is off (APP_SPLASH
    // "F") unless the recipe sets or omits APP_SPLASH. name: the start of the folder's
    // own name (a program folder may be called anything), in the temporary folder.
    explicit TestProgramFolder(DatabaseRecipe recipe = {}, const QString& name = {});
    ~TestProgramFolder();

    // The folder, ending in a separator.
    QString Path() const;
    QString DatabaseFile() const { return Path() + QStringLiteral("data.db"); }
    // Opens dataMod on the folder's database (as start-up does) and loads the settings.
    void OpenDataModule(bool loadConfiguration = true);
    // Closes and frees dataMod.
    void CloseDataModule();

private:
    QTemporaryDir m_dir;
};
