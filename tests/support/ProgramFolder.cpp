#include "ProgramFolder.h"

#include "DefaultMessages.h"
#include "core/Messages.h"
#include "core/Startup.h"
#include "core/data/ConfigStore.h"
#include "core/data/tConfig.h"
#include "core/data/uData.h"

#include <QDir>
#include <QFile>
#include <filesystem>
#include <gtest/gtest.h>

TestProgramFolder::TestProgramFolder(DatabaseRecipe recipe, const QString& name)
    : m_dir(name.isEmpty() ? QTemporaryDir() : QTemporaryDir(QDir::tempPath() + QLatin1Char('/') + name)) {
    recipe.OutFile = DatabaseFile();
    // The program started from a test folder comes up without its three-second splash, unless the
    // test asks for the splash.
    if (!recipe.Set.contains(SettingName(Setting::AppSplash)) &&
        !recipe.Omit.contains(SettingName(Setting::AppSplash)))
        recipe.Change(Setting::AppSplash, QStringLiteral("F"));
    MakeDatabase(recipe);
}

TestProgramFolder::~TestProgramFolder() {
    CloseDataModule();
    // Removed by its bytes: Qt cannot name the files some tests make with names that are not UTF-8,
    // and would leave them (and the folder) behind.
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(QFile::encodeName(m_dir.path()).toStdString()),
                                ignored);
}

QString TestProgramFolder::Path() const {
    return m_dir.path() + QLatin1Char('/');
}

void TestProgramFolder::OpenDataModule(bool loadConfiguration) {
    CloseDataModule();
    InitConfig(AppConfig);
    SetDefaultMessages();
    if (!::OpenDataModule(Path())) throw EDatabaseError(QStringLiteral("test database did not open"));
    dataMod->tabFiles.Open();
    if (loadConfiguration) LoadConfiguration();
}

void TestProgramFolder::CloseDataModule() {
    delete dataMod;
    dataMod = nullptr;
}
