// Start-up in the configured language: the tray menu and the message texts come from its file; a
// language that is not installed leaves the English design texts.
#include "ProgramFolder.h"
#include "StartedMainForm.h"
#include "core/Messages.h"
#include "core/data/tConfig.h"
#include "tray/Schedule.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QMenu>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Builds a test program folder whose database names a language, copies every shipped .lng file
// into the folder's languages directory and opens the data module, so that a main form started
// afterwards loads that language. The Spanish test checks single menu texts and a message string,
// then opens the tray menu and walks it and every submenu, requiring each named item exactly once
// with its Spanish text. The unknown-language test expects language index 0 and the English design
// texts, both in menus and in message strings.
std::unique_ptr<TestProgramFolder> FolderSpeaking(const char* language) {
    DatabaseRecipe recipe;
    recipe.Change(Setting::AppLanguage, QString::fromUtf8(language));
    auto folder = std::make_unique<TestProgramFolder>(recipe);
    // The directory is made first because QFile::copy does not create the target's directory.
    QDir(folder->Path()).mkdir("languages");
    const QDir shipped(QStringLiteral(KELBO_SOURCE_DIR "/data/languages"));
    for (const QString& name : shipped.entryList({"*.lng"}, QDir::Files))
        QFile::copy(shipped.filePath(name), folder->Path() + "languages/" + name);
    folder->OpenDataModule(false);
    return folder;
}

TEST(TrayLanguage, StartsInSpanishWhenConfigured) {
    auto folder = FolderSpeaking("Español");
    StartedMainForm form;
    // Index 0 holds the English design texts, so any index above it shows a language file was
    // chosen.
    EXPECT_GT(AppConfig.LanguageIndex, 0);
    EXPECT_EQ(form.mnuChangeNext->text(), "Siguiente fondo de escritorio");
    EXPECT_EQ(form.mnuSchedule->title(), "Programación");
    EXPECT_EQ(form.mnuAutoChange->text(), "Cambio automático de fondo");
    EXPECT_EQ(form.mnuExit->text(), "Salir");
    EXPECT_EQ(strNoItemsInList, "No hay fondos de escritorio en la lista");
    // Every item of the menu a user opens, its submenus' items too, in the Spanish of the file.
    const QMap<QString, QString> spanish{
        {"mnuChangeNext", "Siguiente fondo de escritorio"},
        {"mnuChangePrev", "Fondo de escritorio anterior"},
        {"mnuVoziriDandom", "Fondo de escritorio aleatorio"},
        {"mnuLockComputer", "Bloquear equipo"},
        {"mnuCalendar", "Calendario"},
        {"mnuShowCalendar", "Incluir calendario en el fondo"},
        {"mnuCalendarSettings", "Configurar tema del calendario..."},
        {"mnuSchedule", "Programación"},
        {"mnuAutoChange", "Cambio automático de fondo"},
        {"mnuShowPopupPreview", "Mostrar vista previa emergente"},
        {"mnuScheduleSettings", "Configurar programación..."},
        {"mnuFolderMonitoring", "Supervisión de carpetas"},
        {"mnuMonitoring", "Supervisar cambios"},
        {"mnuFolderSettings", "Configurar carpeta..."},
        {"mnuConfigure", "Configurar..."},
        {"mnuPreferences", "Preferencias..."},
        {"mnuAbout", "Acerca de..."},
        {"mnuExit", "Salir"},
    };
    form.mnuPop->popup(QPoint(100, 100));
    // Only a menu that is actually exposed is walked; otherwise the test stops here.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.mnuPop));
    QMap<QString, QString> shown;
    std::function<void(QMenu*)> walk = [&](QMenu* menu) {
        for (QAction* action : menu->actions()) {
            if (action->isSeparator()) continue;
            // A submenu's entry is recorded under the submenu's object name, so "mnuSchedule" maps
            // to the text of the action that opens it.
            const QString name = action->menu() ? action->menu()->objectName() : action->objectName();
            // A repeated name would silently overwrite its earlier text, so it is reported here.
            EXPECT_FALSE(shown.contains(name)) << name.toStdString();
            shown[name] = action->text();
            if (action->menu()) walk(action->menu());
        }
    };
    walk(form.mnuPop);
    // Map equality checks both the count of items and every text, so an extra, missing or
    // untranslated item fails.
    EXPECT_EQ(shown, spanish);
    form.mnuPop->close();
}

TEST(TrayLanguage, AnUnknownLanguageKeepsEnglish) {
    auto folder = FolderSpeaking("Klingon");
    StartedMainForm form;
    // An unknown language name falls back to index 0, the English design texts.
    EXPECT_EQ(AppConfig.LanguageIndex, 0);
    EXPECT_EQ(form.mnuChangeNext->text(), "Next wallpaper");
    EXPECT_EQ(form.mnuFolderMonitoring->title(), "Folder monitoring");
    EXPECT_EQ(strWallpapersAdded, " Wallpapers where added to the list.");
    EXPECT_EQ(strFileNotExist, QString::fromUtf8("File doesn´t exist:"));
}

} // namespace
