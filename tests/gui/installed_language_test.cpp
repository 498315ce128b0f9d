// A language installed while the program runs joins the language list the windows offer, once: the
// preferences list it after its install, and an install of the same file again (or of a file the
// start-up already listed) adds nothing.
#include "WindowTesting.h"
#include "localization/LanguageSetup.h"
#include "localization/QLocalSource.h"
#include "windows/settings/Preferences.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

class InstalledLanguage : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        AddDefaultLanguage(languages);
        SetWindowLanguageSource(&languages);
    }
    void TearDown() override {
        SetWindowLanguageSource(nullptr);
        WindowTest::TearDown();
    }
    void WriteLanguage(const QString& file, const QByteArray& name) {
        QDir().mkpath(folder.Path() + "languages");
        QFile out(folder.Path() + "languages/" + file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("[General Settings]\r\nLanguageName=\"" + name + "\"\r\n");
    }
    // The names the preferences window offers.
    QStringList Offered() {
        auto* window = new TfrmPreferences();
        QStringList names;
        for (int i = 0; i < window->cboLanguage->count(); ++i) names << window->cboLanguage->itemText(i);
        window->close();
        FreeClosedWindows();
        return names;
    }
    TQLanguageSource languages;
};

TEST_F(InstalledLanguage, IsListedOnceHoweverOftenItIsInstalled) {
    const QStringList before = Offered();
    ASSERT_FALSE(before.contains("Deutsch"));
    WriteLanguage("german.lng", "Deutsch");
    ListInstalledLanguage(languages, "german.lng");
    EXPECT_EQ(Offered(), before + QStringList{"Deutsch"});
    ListInstalledLanguage(languages, "german.lng");
    EXPECT_EQ(Offered(), before + QStringList{"Deutsch"});

    // A language the start-up listed from the folder is not listed again by its install.
    WriteLanguage("dutch.lng", "Nederlands");
    TQLanguageSource started;
    AddDefaultLanguage(started);
    SetUpLanguages(started);
    SetWindowLanguageSource(&started);
    const QStringList listed = Offered();
    ASSERT_EQ(listed.count("Nederlands"), 1);
    ListInstalledLanguage(started, "dutch.lng");
    EXPECT_EQ(Offered(), listed);
}

} // namespace
