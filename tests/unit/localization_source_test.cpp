// The language source: the language list, switching languages with its notifications in order, the
// shared current section, the language settings, and files that are missing or unreadable.
#include "localization/QLocalRConsts.h"
#include "localization/QLocalSource.h"
#include "localization_TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Records what the source asks of it.
class RecordingLocalizer : public TQCustomLocalizer {
public:
    // The source and the log are held by reference and must outlive the localizer. In these tests
    // they are fixture members or locals declared earlier.
    RecordingLocalizer(QObject* owner, TQCustomLanguageSource& source, QStringList& log, QString name)
        : TQCustomLocalizer(owner), m_source(source), m_log(log), m_name(std::move(name)) {}
    // Reads "probe" from the source's current section, or "-" when no language is open, so the log
    // shows which file was active at that moment.
    void Localize() override {
        const QString section = m_source.ReadString(QStringLiteral("probe"), QStringLiteral("-"));
        m_log += m_name + ":Localize(" + section + ")";
    }
    // Refusing here checks that a localizer's answer is ignored: the switch still goes ahead.
    void DoLanguageChanging(int index, bool& allow) override {
        m_log += m_name + ":Changing(" + QString::number(index) + ")";
        allow = false; // the source must not listen to this
    }
    void DoLanguageChanged() override { m_log += m_name + ":Changed"; }
    void CleanSections(QObject*) override {}

private:
    TQCustomLanguageSource& m_source;
    QStringList& m_log;
    QString m_name;
};

// Three entries: a file with only section [S], a Spanish file with settings, [S] and Messages, and
// a path to a file that does not exist.
class LanguageSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        english = WriteBytes(dir.filePath("english.lng"), "[S]\r\nprobe=en\r\n");
        spanish = WriteBytes(
            dir.filePath("spanish.lng"),
            "[General Settings]\r\nLanguageName=Espa\xF1ol\r\nBiDiMode=1\r\nFontCharSet=turkish_charset\r\n"
            "[S]\r\nprobe=es\r\n[Messages]\r\nstrFiles=Archivos\r\n");
        // Added one by one, as the start-up does: the source is then not armed yet.
        source.AddLanguage("English", english);
        source.AddLanguage(QStringLiteral("Español"), spanish);
        source.AddLanguage("Missing", dir.filePath("none.lng"));
        // The section is set before any language opens and is used once one does, as the first
        // Localize reading "en" shows.
        source.SetSection("S");
    }
    QTemporaryDir dir;
    QString english, spanish;
    QObject owner;
    TQLanguageSource source;
    QStringList log;
};

TEST_F(LanguageSourceTest, SwitchingSendsNotificationsInOrderOnlyOnceArmed) {
    RecordingLocalizer a(&owner, source, log, "a"), b(&owner, source, log, "b");
    // The second argument asks for localizing on registration, but no language is active yet, so
    // nothing is logged.
    source.RegisterLocalizer(&a, true);
    source.RegisterLocalizer(&b, true);
    // Registering again adds no second entry: "a" appears only once in each log.
    source.RegisterLocalizer(&a, true); // registered once
    source.OnLanguageChanging = [this](QObject*, int i, bool&) {
        log += "event:Changing(" + QString::number(i) + ")";
    };
    source.OnLanguageChanged = [this](QObject*) { log += "event:Changed"; };

    // A source made in code is not armed: the first activation only localizes.
    source.SetActiveLanguage(0);
    EXPECT_EQ(log, QStringList({"a:Localize(en)", "b:Localize(en)"}));
    log.clear();
    // The order is: every localizer's Changing in registration order, then the event, then every
    // Localize, then every Changed, then the event.
    source.SetActiveLanguage(1);
    EXPECT_EQ(log, QStringList({"a:Changing(1)", "b:Changing(1)", "event:Changing(1)", "a:Localize(es)",
                                "b:Localize(es)", "a:Changed", "b:Changed", "event:Changed"}));
    log.clear();
    // Index -1 is valid and closes the language: no file is open, and Localize reads "-".
    source.SetActiveLanguage(-1);
    EXPECT_EQ(source.LanguageFile(), nullptr);
    EXPECT_EQ(log, QStringList({"a:Changing(-1)", "b:Changing(-1)", "event:Changing(-1)", "a:Localize(-)",
                                "b:Localize(-)", "a:Changed", "b:Changed", "event:Changed"}));

    // Only the event can refuse.
    log.clear();
    // This handler refuses without logging, so only the localizers' Changing entries appear. No
    // Localize or Changed follows, and the index stays -1.
    source.OnLanguageChanging = [](QObject*, int, bool& allow) { allow = false; };
    source.SetActiveLanguage(0);
    EXPECT_EQ(source.ActiveLanguage(), -1);
    EXPECT_EQ(log, QStringList({"a:Changing(0)", "b:Changing(0)"}));

    source.UnregisterLocalizer(&a);
    EXPECT_FALSE(source.IsRegistered(&a));
}

// With a language active, registering with true localizes at once; registering with false waits
// for the next switch.
TEST_F(LanguageSourceTest, RegisteringWithALanguageActiveLocalizesAtOnce) {
    source.SetActiveLanguage(1);
    RecordingLocalizer late(&owner, source, log, "late"), quiet(&owner, source, log, "quiet");
    source.RegisterLocalizer(&late, true);
    source.RegisterLocalizer(&quiet, false);
    EXPECT_EQ(log, QStringList{"late:Localize(es)"});
}

// With three entries the valid indices are -1 to 2. The out-of-range calls throw before anything
// changes, so index 1 and its open file remain.
TEST_F(LanguageSourceTest, IndexOutOfBoundsChangesNothing) {
    source.SetActiveLanguage(1);
    for (int bad : {-2, 3}) {
        try {
            source.SetActiveLanguage(bad);
            FAIL() << bad;
        } catch (const EQLocalError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Index out of bounds (%1)").arg(bad));
        }
        EXPECT_THROW(source.GetLanguageName(bad), EQLocalError);
        EXPECT_THROW(source.GetLanguageFileName(bad), EQLocalError);
    }
    EXPECT_EQ(source.ActiveLanguage(), 1);
    EXPECT_NE(source.LanguageFile(), nullptr);
}

TEST_F(LanguageSourceTest, NamesAndFilesOfTheList) {
    // Index -1 stands for the "Original" entry, which has no file.
    EXPECT_EQ(source.GetLanguageName(-1), "Original");
    EXPECT_EQ(source.GetLanguageFileName(-1), "");
    // A name holding "=" and a name given twice: each entry keeps its own file.
    source.SetLanguages({{"A=B", english}, {"Twin", english}, {"twin", spanish}});
    EXPECT_EQ(source.GetLanguageName(0), "A=B");
    EXPECT_EQ(source.GetLanguageFileName(0), english);
    source.SetActiveLanguage(2);
    // The section is set again after the switch before reading.
    source.SetSection("S");
    EXPECT_EQ(source.ReadString("probe", "?"), "es");
    // Setting the list closes the language.
    source.SetLanguages({{"English", english}});
    EXPECT_EQ(source.ActiveLanguage(), -1);
    EXPECT_EQ(source.ReadString("probe", "?"), "?");
}

// With no language open, ReadSection leaves the caller's list as it was and ReadString returns the
// default.
TEST_F(LanguageSourceTest, SectionsReadsAndWrites) {
    QStringList list{"untouched"};
    source.ReadSection(&list);
    EXPECT_EQ(list, QStringList{"untouched"}); // no language open
    EXPECT_EQ(source.ReadString("probe", "dflt"), "dflt");

    source.SetActiveLanguage(1);
    EXPECT_EQ(source.ReadString("probe", "dflt"), "es");
    // An empty key also returns the default.
    EXPECT_EQ(source.ReadString("", "dflt"), "dflt");
    source.SetSection("Messages");
    EXPECT_EQ(source.ReadString("STRFILES", "Files"), "Archivos");
    // strFolder is absent from the Spanish file, so the default is returned.
    EXPECT_EQ(source.ReadString("strFolder", "Folder"), "Folder");

    source.SortSections = true;
    source.SetSection("New");
    QStringList values{"b=2", "A=1", "b=3"};
    // With SortSections on, the caller's list is sorted in place. For the repeated name "b", only
    // the first value (2) reaches the file.
    source.WriteSection(&values); // sorted, and a repeated name writes its first value
    EXPECT_EQ(values, QStringList({"A=1", "b=2", "b=3"}));
    // ReadSection gives "name=value" pairs from the file.
    source.ReadSection(&list);
    EXPECT_EQ(list, QStringList({"A=1", "b=2"}));
    source.EraseSection();
    source.ReadSection(&list);
    EXPECT_TRUE(list.isEmpty());
    // A fresh TQLanguageFile reads the file on disk, so this shows that the erase removed only
    // section "New".
    EXPECT_EQ(TQLanguageFile(spanish).ReadString("S", "probe", ""), "es"); // the rest of the file stays
}

// The settings object is taken once and then follows whichever language is active. With none
// active it gives "Default", left-to-right and DEFAULT_CHARSET.
TEST_F(LanguageSourceTest, SettingsComeFromGeneralSettingsAndGiveTheSectionBack) {
    TQLanguageSettings& settings = source.ActiveSettings();
    EXPECT_EQ(settings.GetLanguageName(), "Default");
    EXPECT_EQ(settings.GetBiDiMode(), bdLeftToRight);
    EXPECT_EQ(settings.GetFontCharSet(), DEFAULT_CHARSET);

    source.SetActiveLanguage(1);
    EXPECT_EQ(settings.GetLanguageName(), QStringLiteral("Español"));
    // BiDiMode=1 reads as right-to-left, and the lower-case "turkish_charset" still reads as
    // character set 162.
    EXPECT_EQ(settings.GetBiDiMode(), bdRightToLeft);
    EXPECT_EQ(settings.GetFontCharSet(), 162);
    // Reading the settings goes through "General Settings" but leaves the source's current section
    // as it was.
    EXPECT_EQ(source.GetSection(), "S");

    settings.SetBiDiMode(bdRightToLeftReadingOnly);
    settings.SetFontCharSet(42);
    // The setters write to the file: right-to-left reading-only is stored as 3, and the number 42
    // is stored as "DEFAULT_CHARSET".
    EXPECT_EQ(TQLanguageFile(spanish).ReadString("General Settings", "BiDiMode", ""), "3");
    EXPECT_EQ(TQLanguageFile(spanish).ReadString("General Settings", "FontCharSet", ""), "DEFAULT_CHARSET");
    EXPECT_EQ(source.GetSection(), "S");

    // Values a file may hold that are no mode or character set read as the defaults.
    for (const char* mode : {"4", "-1", "x", ""}) {
        source.SetSection("General Settings");
        // This writes into the Spanish file's General Settings, because the section was just set
        // to it.
        source.WriteString("BiDiMode", mode);
        EXPECT_EQ(settings.GetBiDiMode(), bdLeftToRight) << mode;
    }

    source.SetActiveLanguage(0); // no "General Settings" in the file
    // A file without General Settings gives an empty name, not the "Default" shown when no
    // language is active.
    EXPECT_EQ(settings.GetLanguageName(), "");
    EXPECT_EQ(settings.GetBiDiMode(), bdLeftToRight);
    EXPECT_EQ(settings.GetFontCharSet(), DEFAULT_CHARSET);

    EXPECT_THROW(TQLanguageSettings(nullptr), EQLocalError);
}

TEST_F(LanguageSourceTest, MissingAndUnreadableFilesReadAsEmpty) {
    // Opening the missing file succeeds, reads defaults and does not create the file. This
    // activation also arms the source, which is why the switch below logs Changing and Changed.
    source.SetActiveLanguage(2);
    EXPECT_EQ(source.ReadString("probe", "dflt"), "dflt");
    EXPECT_FALSE(QFile::exists(dir.filePath("none.lng")));

    // A file that cannot be read is treated like a missing one: the language still opens.
    QDir(dir.path()).mkdir("locked.lng");
    source.SetLanguages({{"English", english}, {"Locked", dir.filePath("locked.lng")}});
    RecordingLocalizer a(&owner, source, log, "a");
    source.RegisterLocalizer(&a, false);
    // Localize reads "-", showing that the unreadable file opens with nothing in it.
    source.SetActiveLanguage(1);
    EXPECT_EQ(source.ActiveLanguage(), 1);
    EXPECT_EQ(log, QStringList({"a:Changing(1)", "a:Localize(-)", "a:Changed"}));
}

// The base source refuses every write with the same EQLocalError, even when a language is active.
TEST(CustomLanguageSource, RefusesEveryWrite) {
    TQCustomLanguageSource source;
    // With no language active the settings are kept in the settings object.
    source.ActiveSettings().SetBiDiMode(bdRightToLeft);
    EXPECT_EQ(source.ActiveSettings().GetBiDiMode(), bdRightToLeft);
    source.AddLanguage("English", "x.lng");
    source.SetActiveLanguage(0);
    EXPECT_EQ(source.ReadString("k", "dflt"), "dflt");
    QStringList list;
    const std::function<void()> writes[] = {[&] { source.WriteString("k", "v"); },
                                            [&] { source.WriteSection(&list); },
                                            [&] { source.EraseSection(); }, [&] { source.Clear(); }};
    for (const auto& write : writes) {
        try {
            write();
            FAIL();
        } catch (const EQLocalError& e) {
            EXPECT_EQ(e.Message(), "Cannot write to source file (ReadOnly = True)!");
        }
    }
}

TEST(CustomLanguageSource, LoadingRemembersTheIndexAndArms) {
    TQCustomLanguageSource source;
    source.AddLanguage("English", "x.lng");
    QStringList log;
    source.OnLanguageChanged = [&](QObject*) { log += "changed"; };
    // While loading, SetActiveLanguage only remembers the index and the settings setter does
    // nothing. Loaded applies the remembered index only when it is in range, and 7 is not with one
    // entry.
    source.BeginLoad();
    source.SetActiveLanguage(7);                        // only remembered while loading
    source.ActiveSettings().SetBiDiMode(bdRightToLeft); // ignored while loading
    EXPECT_EQ(source.ActiveLanguage(), -1);
    source.Loaded(); // out of range: not applied
    EXPECT_EQ(source.ActiveLanguage(), -1);
    EXPECT_EQ(source.ActiveSettings().GetBiDiMode(), bdLeftToRight);
    // Setting the index it already has arms the source, so the next switch fires
    // OnLanguageChanged, once.
    source.SetActiveLanguage(-1); // the same index arms
    source.SetActiveLanguage(0);
    EXPECT_EQ(log, QStringList{"changed"});
}

} // namespace
