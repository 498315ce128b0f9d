// The form localizer on a window with every kind of control the program's windows use: translated
// from a small language file while the window is built, and given back its design texts.
#include "localization/BuildForm.h"
#include "localization/LocalProperties.h"
#include "localization/QLocalSource.h"
#include "localization_TestFiles.h"
#include "localization_WindowWalker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A label whose caption cannot be set, to see how a failing property is reported.
class BrokenLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
};

// The design of a window as the program's windows make theirs: the window's name, every control's
// name and its English text; controls sit in panels, group boxes, tabs and menus.
class frmTest : public QWidget {
    Q_OBJECT
public:
    // Hands BuildForm the design step and the creation handler as two separate callbacks, and
    // keeps the localizer it returns. A null source builds a window that keeps its design texts,
    // which is how the first test records them. The default name matches the [frmTest] section of
    // the language files; another name reaches no section.
    explicit frmTest(TQCustomLanguageSource* source, const char* name = "frmTest") {
        Localizer = BuildForm(
            this, source, [this, name] { Design(name); }, [this] { FormCreate(); });
    }

    // Keys in a language file find controls by object name alone, so each control that should be
    // translated gets a name here. Some controls exist only to test a key that must leave things
    // alone: lblEmpty has an empty design text, txtPath has no caption, and spnHours has Qt's own
    // inner line edit.
    void Design(const char* name) {
        setObjectName(QLatin1String(name));
        setWindowTitle("Test window");
        auto* layout = new QVBoxLayout(this);
        auto* pnlMain = new QWidget(this);
        pnlMain->setObjectName("pnlMain");
        layout->addWidget(pnlMain);
        auto* panelLayout = new QVBoxLayout(pnlMain);
        grpOptions = new QGroupBox("Options", pnlMain);
        grpOptions->setObjectName("grpOptions");
        panelLayout->addWidget(grpOptions);
        auto* groupLayout = new QVBoxLayout(grpOptions);
        lblName = add<QLabel>(groupLayout, "lblName", "Name:");
        lblEmpty = add<QLabel>(groupLayout, "lblEmpty", "");
        lblComputed = add<QLabel>(groupLayout, "lblComputed", "computed later");
        cmdOk = add<QPushButton>(groupLayout, "cmdOk", "OK");
        cmdOk->setToolTip("Accept");
        chkSubfolders = add<QCheckBox>(groupLayout, "chkSubfolders", "Include subfolders");
        optTile = add<QRadioButton>(groupLayout, "optTile", "Tile");
        txtPath = new QLineEdit("/home", grpOptions);
        txtPath->setObjectName("txtPath");
        spnHours = new QSpinBox(grpOptions); // holds Qt's own "qt_spinbox_lineedit"
        spnHours->setObjectName("spnHours");

        // The icon, the current index of 1 and the change counter let the test show that the items
        // are renamed in place rather than cleared and added again.
        cboResample = new QComboBox(pnlMain);
        cboResample->setObjectName("cboResample");
        QPixmap red(8, 8);
        red.fill(Qt::red);
        cboResample->addItem(QIcon(red), "Nearest");
        cboResample->addItem("Bilinear");
        cboResample->addItem("Bicubic");
        cboResample->setCurrentIndex(1);
        connect(cboResample, &QComboBox::currentIndexChanged, this, [this] { ++comboChanges; });

        lstDaysOfWeek = new QListWidget(pnlMain);
        lstDaysOfWeek->setObjectName("lstDaysOfWeek");
        // Both design items are checkable and the second is checked. The Spanish file lists three
        // days, so the third item has to be added with the same checkable flag.
        for (const char* day : {"Monday", "Tuesday"}) {
            auto* item = new QListWidgetItem(day, lstDaysOfWeek);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
        lstDaysOfWeek->item(1)->setCheckState(Qt::Checked);

        tvwNodes = new QTreeWidget(pnlMain);
        tvwNodes->setObjectName("tvwNodes");
        // Walked depth first, the nodes are Root, A, B. The file names two nodes, so Root and A
        // are renamed and B keeps its design text.
        auto* root = new QTreeWidgetItem(tvwNodes, {"Root"});
        new QTreeWidgetItem(root, {"A"});
        new QTreeWidgetItem(tvwNodes, {"B"});

        // The file's grdFiles keys leave these headers alone unless the localizer's property names
        // include Columns.Title.Caption.
        grdFiles = new QTableWidget(0, 2, pnlMain);
        grdFiles->setObjectName("grdFiles");
        grdFiles->setHorizontalHeaderLabels({"File", "Folder"});

        pgcPages = new QTabWidget(pnlMain);
        pgcPages->setObjectName("pgcPages");
        // The tab pages are keyed by their own names (tabGeneral, tabAdvanced), not by the tab
        // widget's name.
        tabGeneral = new QWidget;
        tabGeneral->setObjectName("tabGeneral");
        pgcPages->addTab(tabGeneral, "General");
        auto* tabAdvanced = new QWidget;
        tabAdvanced->setObjectName("tabAdvanced");
        pgcPages->addTab(tabAdvanced, "Advanced");

        // The popup menu and the tray icon are not in the layout, so their texts are reached
        // through the window's children. The tray hint is kept as its tooltip.
        mnuPop = new QMenu(this);
        mnuPop->setObjectName("mnuPop");
        mnuNext = mnuPop->addAction("Next wallpaper");
        mnuNext->setObjectName("mnuNext");
        mnuPop->addSeparator();
        mnuCalendar = mnuPop->addMenu("Calendar");
        mnuCalendar->setObjectName("mnuCalendar");
        mnuShowCalendar = mnuCalendar->addAction("Include calendar in wallpaper");
        mnuShowCalendar->setObjectName("mnuShowCalendar");
        mnuShowCalendar->setCheckable(true);
        objTray = new QSystemTrayIcon(this);
        objTray->setObjectName("objTray");
        objTray->setToolTip("Tray hint");

        // This label is added last. It fails only when a test registers a throwing Caption
        // property for BrokenLabel, so its design text otherwise stays as it is.
        lblBroken = add<BrokenLabel>(groupLayout, "lblBroken", "broken");
    }

    // This runs after the translation, so it overwrites the file's lblComputed text. That is why
    // lblComputed is left out of Texts.
    void FormCreate() { lblComputed->setText("set by the creation handler"); }

    // Builds the control from its design text, names it so that keys can reach it, and adds it to
    // the layout. The layout then reparents it to the group box.
    template <class T> T* add(QVBoxLayout* layout, const char* name, const char* text) {
        auto* w = new T(QString::fromLatin1(text));
        w->setObjectName(QLatin1String(name));
        layout->addWidget(w);
        return w;
    }

    // Set from BuildForm's result. Null until BuildForm returns.
    TQFormLocalizer* Localizer = nullptr;
    QGroupBox* grpOptions;
    QLabel *lblName, *lblEmpty, *lblComputed, *lblBroken;
    QPushButton* cmdOk;
    QCheckBox* chkSubfolders;
    QRadioButton* optTile;
    QLineEdit* txtPath;
    QSpinBox* spnHours;
    QComboBox* cboResample;
    QListWidget* lstDaysOfWeek;
    QTreeWidget* tvwNodes;
    QTableWidget* grdFiles;
    QTabWidget* pgcPages;
    QWidget* tabGeneral;
    QMenu *mnuPop, *mnuCalendar;
    QAction *mnuNext, *mnuShowCalendar;
    QSystemTrayIcon* objTray;
    // Counts currentIndexChanged signals. It stays 0 only if renaming the combo items never moves
    // or resets the current item.
    int comboChanges = 0;
};

// What a tooltip shows.
QString Shown(const QString& toolTip) {
    // Plain tooltips come back unchanged. Text that looks like markup is rendered by
    // QTextDocument, and the plain text is returned. A translated tooltip that still yields
    // "<b>Aceptar</b>" was therefore stored so that its tags show as typed.
    if (!Qt::mightBeRichText(toolTip)) return toolTip;
    QTextDocument document;
    document.setHtml(toolTip);
    return document.toPlainText();
}

// Every text of the window, as one list, to compare a window with its design.
QStringList Texts(frmTest& w) {
    // The order is fixed so that a design list and a translated list can be compared entry by
    // entry. The grid headers are read by index 0 and 1, so the grid must keep its two columns.
    QStringList texts{w.windowTitle(),
                      w.grpOptions->title(),
                      w.lblName->text(),
                      w.lblEmpty->text(),
                      w.cmdOk->text(),
                      Shown(w.cmdOk->toolTip()),
                      w.chkSubfolders->text(),
                      w.optTile->text(),
                      w.txtPath->text(),
                      w.pgcPages->tabText(0),
                      w.pgcPages->tabText(1),
                      w.mnuNext->text(),
                      w.mnuCalendar->title(),
                      w.mnuShowCalendar->text(),
                      w.objTray->toolTip(),
                      w.grdFiles->horizontalHeaderItem(0)->text(),
                      w.grdFiles->horizontalHeaderItem(1)->text()};
    // The number of items is read, not assumed, so items added from a longer file list show up in
    // the result.
    for (int i = 0; i < w.cboResample->count(); ++i) texts += w.cboResample->itemText(i);
    for (int i = 0; i < w.lstDaysOfWeek->count(); ++i) texts += w.lstDaysOfWeek->item(i)->text();
    // The nodes come back as one string, so the tree adds a single entry.
    texts += GetTreeNodesText(w.tvwNodes);
    return texts;
}

// Apart from the window section, the data includes key forms that must work, such as a differently
// cased name and quoted values with doubled quotes. It also includes keys that must change
// nothing: an empty design text, a property the edit lacks, the localizer itself, parent chains,
// an unknown name, Qt's inner spin-box edit, and a line without '='. The [frmRTL] section is never
// used by this window.
const QByteArray kSpanish = "[General Settings]\r\n"
                            "LanguageName=Espa\xF1ol\r\n"
                            "[frmTest]\r\n"
                            "Caption=\"Ventana de prueba\"\r\n"
                            "grpOptions.Caption=Opciones\r\n"
                            "LBLNAME.caption=\"Nombre:\"\r\n"
                            "lblEmpty.Caption=\"never shown\"\r\n"
                            "lblComputed.Caption=\"traducido\"\r\n"
                            "cmdOk.Caption=Aceptar\r\n"
                            "cmdOk.Hint=\"<b>Aceptar</b>\"\r\n"
                            "chkSubfolders.Caption=\"Incluir subcarpetas\"\r\n"
                            "optTile.Caption=Mosaico\r\n"
                            "txtPath.Caption=\"edits have no caption\"\r\n"
                            "cboResample.Items=\"Vecino,Bilineal,\"\"Bi c\xFA"
                            "bico\"\",Lanczos\"\r\n"
                            "lstDaysOfWeek.Items=\"Lunes,Martes,Mi\xE9rcoles\"\r\n"
                            "tvwNodes.Items=\"Ra\xEDz,\"\"Hijo A\"\"\"\r\n"
                            "grdFiles.Columns=\"Archivo,Carpeta\"\r\n"
                            "grdFiles.Columns.Title.Caption=\"Archivo,Carpeta\"\r\n"
                            "tabGeneral.Caption=\"Generales\"\r\n"
                            "tabAdvanced.Caption=\"Avanzado\"\r\n"
                            "mnuNext.Caption=\"Siguiente fondo\"\r\n"
                            "mnuCalendar.Caption=\"Calendario\"\r\n"
                            "mnuShowCalendar.Caption=\"Incluir calendario\"\r\n"
                            "objTray.Hint=\"Pista\"\r\n"
                            "Localizer.Caption=\"excluded\"\r\n"
                            "pnlMain.lblName.Caption=\"no parent chains\"\r\n"
                            "nobody.Caption=\"no such control\"\r\n"
                            "spnHours.qt_spinbox_lineedit.Caption=\"internal\"\r\n"
                            "qt_spinbox_lineedit.Caption=\"internal\"\r\n"
                            "a broken line\r\n"
                            "[frmRTL]\r\n"
                            "Caption=\"Derecha\"\r\n";

// The languages are registered in order: 0 English, 1 Spanish, 2 Hebrew. The tests choose them by
// those indexes.
class FormLocalizerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The English file is never written, so choosing it leaves the design texts in place.
        source.AddLanguage("English", dir.filePath("english_app_default.lng")); // not there: design texts
        // WriteBytes writes the file and returns its path, so each language points at a file that
        // now exists.
        source.AddLanguage(QStringLiteral("Español"), WriteBytes(dir.filePath("spanish.lng"), kSpanish));
        // The Hebrew file has General Settings only, which gives the right-to-left test a language
        // with no frmTest section.
        source.AddLanguage("Hebrew",
                           WriteBytes(dir.filePath("hebrew.lng"),
                                      "[General Settings]\r\nBiDiMode=1\r\nFontCharSet=HEBREW_CHARSET\r\n"));
        // Index -1 means no language. The source is armed, and each test then chooses a language
        // itself.
        source.SetActiveLanguage(-1); // arms the source, as the main form's loading does
    }
    QTemporaryDir dir;
    TQLanguageSource source;
};

TEST_F(FormLocalizerTest, TranslatesEveryKindOfControlWhileTheWindowIsBuilt) {
    // Recorded from a window with no source, before any language is active, so this is the pure
    // design.
    const QStringList design = [] {
        frmTest english(nullptr);
        return Texts(english);
    }();
    source.SetActiveLanguage(1);
    frmTest w(&source);

    // Expected entries worth noting: lblEmpty stays "", txtPath keeps "/home", and the grid
    // headers stay File and Folder. The combo goes from three items to four, ending with Lanczos
    // from the file. The list gains Miércoles as a third item.
    EXPECT_EQ(Texts(w), QStringList({"Ventana de prueba",
                                     "Opciones",
                                     "Nombre:",
                                     "",
                                     "Aceptar",
                                     "<b>Aceptar</b>",
                                     "Incluir subcarpetas",
                                     "Mosaico",
                                     "/home",
                                     "Generales",
                                     "Avanzado",
                                     "Siguiente fondo",
                                     "Calendario",
                                     "Incluir calendario",
                                     "Pista",
                                     "File",
                                     "Folder",
                                     "Vecino",
                                     "Bilineal",
                                     QStringLiteral("Bi cúbico"),
                                     "Lanczos",
                                     "Lunes",
                                     "Martes",
                                     QStringLiteral("Miércoles"),
                                     QStringLiteral("Raíz,\"Hijo A\",B")}))
        << "design: " << design.join('|').toStdString();
    // The creation handler runs after the translation and has the last word.
    EXPECT_EQ(w.lblComputed->text(), "set by the creation handler");

    // Items are renamed in place: icon, current item and check states stay, and no change handler ran.
    EXPECT_FALSE(w.cboResample->itemIcon(0).isNull());
    // The current item stays at index 1, now Bilineal, and comboChanges proves no signal fired on
    // the way.
    EXPECT_EQ(w.cboResample->currentIndex(), 1);
    EXPECT_EQ(w.comboChanges, 0);
    EXPECT_EQ(w.lstDaysOfWeek->item(1)->checkState(), Qt::Checked);
    // Item 2 did not exist at design time. It was added for the file's third day and still
    // received the checkable flag.
    EXPECT_TRUE(w.lstDaysOfWeek->item(2)->flags() & Qt::ItemIsUserCheckable);

    // Texts from the file are shown as plain text (the tooltip's markup shows as typed, see above).
    EXPECT_EQ(w.lblName->textFormat(), Qt::PlainText);

    // The design texts are kept in stored form, the empty one and the excluded localizer left out.
    EXPECT_EQ(w.Localizer->Originals.value(ListIndexOfName(w.Localizer->Originals, "cboResample.Items")),
              "cboResample.Items=\"Nearest,Bilinear,Bicubic\"");
    // Empty design texts are not stored, so going back to no language has nothing to restore for
    // lblEmpty.
    EXPECT_EQ(ListIndexOfName(w.Localizer->Originals, "lblEmpty.Caption"), -1);
    EXPECT_EQ(ListIndexOfName(w.Localizer->Originals, "Localizer.Caption"), -1);
    // The window's own caption is kept under the bare key Caption, with no control name in front.
    EXPECT_GE(ListIndexOfName(w.Localizer->Originals, "Caption"), 0);

    // Back to no language: every design text returns and Originals empties.
    source.SetActiveLanguage(-1);
    // Choosing no language restores every design text and then clears Originals.
    EXPECT_EQ(Texts(w), design);
    EXPECT_TRUE(w.Localizer->Originals.isEmpty());
}

// Starting in Spanish first fills Originals, so the switch to Hebrew has translated texts to take
// back.
TEST_F(FormLocalizerTest, KeysTheSectionLacksGoBackToTheDesign) {
    source.SetActiveLanguage(1);
    frmTest w(&source);
    ASSERT_EQ(w.lblName->text(), "Nombre:");
    // The Hebrew file has no frmTest section: texts return to the design, and the reading direction
    // of the language still reaches every widget.
    source.SetActiveLanguage(2);
    EXPECT_EQ(w.lblName->text(), "Name:");
    EXPECT_EQ(w.mnuCalendar->title(), "Calendar");
    // AppliedCharset reports the value the test expects for the Hebrew file's FontCharSet entry.
    EXPECT_EQ(w.Localizer->AppliedCharset(), 177);
    // The popup menu sits outside the window's layout, so it shows that the direction reaches more
    // than the laid-out widgets.
    for (QWidget* widget :
         {static_cast<QWidget*>(&w), static_cast<QWidget*>(w.cmdOk), static_cast<QWidget*>(w.mnuPop)})
        EXPECT_EQ(widget->layoutDirection(), Qt::RightToLeft) << widget->objectName().toStdString();
    // Originals are still needed while any language is active, even one without this section.
    EXPECT_FALSE(w.Localizer->Originals.isEmpty()); // kept while a language is active
    source.SetActiveLanguage(-1);
    // Choosing no language also restores the left-to-right direction.
    EXPECT_EQ(w.cmdOk->layoutDirection(), Qt::LeftToRight);
}

TEST_F(FormLocalizerTest, ColumnsAloneChangeNothingButTheirCaptionsCanBeReached) {
    source.SetActiveLanguage(1);
    frmTest w(&source);
    EXPECT_EQ(w.grdFiles->horizontalHeaderItem(0)->text(), "File");
    QString key = "grdFiles.Columns.Title.Caption";
    // With the default property names, a Columns.Title.Caption key finds no object.
    EXPECT_EQ(w.Localizer->FindKeyObject(key), nullptr);

    // The grid headers change only after the new name is added and Localize runs.
    w.Localizer->SetPropNames({"Caption", "Hint", "Items", "Columns.Title.Caption"});
    w.Localizer->Localize();
    EXPECT_EQ(w.grdFiles->horizontalHeaderItem(0)->text(), "Archivo");
    EXPECT_EQ(w.grdFiles->horizontalHeaderItem(1)->text(), "Carpeta");
    // Dropping the name again gives the captions back.
    w.Localizer->SetPropNames({"Caption", "Hint", "Items"});
    EXPECT_EQ(w.grdFiles->horizontalHeaderItem(0)->text(), "File");
}

TEST_F(FormLocalizerTest, AFailingPropertyNamesItsKeyAndStopsTheSection) {
    // Replaces BrokenLabel's Caption with a property whose setter always throws. The Get still
    // returns the design text, so the original can be stored first.
    RegisterLocalProperty(BrokenLabel::staticMetaObject, "Caption", [](QObject*, QObject*) {
        TQLocalProperty p;
        p.Get = [] { return QStringLiteral("broken"); };
        p.Set = [](const QString&) { throw EConvertError("'x' is not a valid integer value"); };
        return std::optional<TQLocalProperty>(p);
    });
    // Overwrites the Spanish file before language 1 is chosen. The file is read when the language
    // is chosen, so this content is used. lblBroken sits between two keys that work.
    WriteBytes(dir.filePath("spanish.lng"), "[frmTest]\r\nlblName.Caption=Uno\r\nlblBroken.Caption=Dos\r\n"
                                            "cmdOk.Caption=Tres\r\n");
    source.SetActiveLanguage(1);
    try {
        frmTest w(&source);
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        // The error is rethrown with the failing key and a CRLF in front of the first message.
        EXPECT_EQ(e.Message(), "lblBroken.Caption:\r\n'x' is not a valid integer value");
    }
    // Registers a factory that gives no property, so later tests in the run no longer meet the
    // throwing setter.
    RegisterLocalProperty(BrokenLabel::staticMetaObject, "Caption",
                          [](QObject*, QObject*) { return std::optional<TQLocalProperty>(); });
}

TEST_F(FormLocalizerTest, OneLocalizerPerWindowAndAnOwnerIsNeeded) {
    // The window already holds the localizer built by BuildForm, and the error message quotes this
    // name.
    frmTest w(&source, "frmPreferences");
    try {
        // A second localizer on the same window is refused in its constructor.
        TQFormLocalizer second(&w);
        FAIL() << "no error";
    } catch (const EQLocalError& e) {
        EXPECT_EQ(e.Message(), "'frmPreferences' already contains instance of TQFormLocalizer class!");
    }
    try {
        // A localizer without an owner is refused as well.
        TQFormLocalizer none(nullptr);
        FAIL() << "no error";
    } catch (const EQLocalError& e) {
        EXPECT_EQ(e.Message(), "Owner is not specified!");
    }
}

TEST_F(FormLocalizerTest, ASourceThatGoesAwayLeavesTheDesignTexts) {
    auto* other = new TQLanguageSource;
    // Reuses the Spanish file SetUp wrote, registered here as this source's only language, index
    // 0.
    other->AddLanguage(QStringLiteral("Español"), dir.filePath("spanish.lng"));
    other->SetActiveLanguage(0);
    frmTest w(other);
    ASSERT_EQ(w.cmdOk->text(), "Aceptar");
    // Deleting the source clears the localizer's pointer to it and puts the design texts back.
    delete other;
    EXPECT_EQ(w.Localizer->Source(), nullptr);
    EXPECT_EQ(w.cmdOk->text(), "OK");
}

TEST_F(FormLocalizerTest, WindowWalkerFindsMissingNamesAndDeadKeys) {
    source.SetActiveLanguage(1);
    const QString spanish = dir.filePath("spanish.lng");
    // The names must exist in the window. CBORESAMPLE passes, which shows the names are matched
    // without regard to case.
    LocalizedWindowCheck check{"frmTest",
                               [this] { return new frmTest(&source); },
                               {"cmdOk", "CBORESAMPLE", "mnuCalendar", "objTray", "mnuMissing"}};
    const QStringList problems = CheckLocalizedWindow(check, {spanish});
    // Missing names are reported first, then the file's keys in file order. Keys that are
    // case-only variants and the line without '=' are not reported.
    const QStringList expected{
        "frmTest: no object named mnuMissing",
        spanish + " [frmTest] lblEmpty.Caption: the design text is empty",
        spanish + " [frmTest] txtPath.Caption: the object has no such property",
        spanish + " [frmTest] grdFiles.Columns.Title.Caption: reaches no object",
        spanish + " [frmTest] Localizer.Caption: reaches no object",
        spanish + " [frmTest] pnlMain.lblName.Caption: reaches no object",
        spanish + " [frmTest] nobody.Caption: reaches no object",
        spanish + " [frmTest] spnHours.qt_spinbox_lineedit.Caption: reaches no object",
        spanish + " [frmTest] qt_spinbox_lineedit.Caption: reaches no object",
    };
    EXPECT_EQ(problems, expected);

    // With no files given, only the window's name is checked against the expected one.
    LocalizedWindowCheck misnamed{"frmOther", [this] { return new frmTest(&source); }, {}};
    EXPECT_EQ(CheckLocalizedWindow(misnamed, {}), QStringList{"frmOther: the window is named \"frmTest\""});
}

// The least time of a few runs, in milliseconds: what the work costs, without the machine's noise.
template <typename Work> double LeastMs(Work&& work) {
    // Starts above any real time, so the first run always sets the minimum.
    double least = 1e300;
    // Five runs, keeping the fastest, which is the run least disturbed by other work on the
    // machine.
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        // Converts nanoseconds to milliseconds, for example 2,500,000 ns gives 2.5 ms.
        least = std::min(least, timer.nsecsElapsed() / 1e6);
    }
    return least;
}

// A window section of many thousand keys (a hostile or broken file) costs what reading them costs:
// four times the keys take about four times as long, not sixteen.
TEST_F(FormLocalizerTest, ASectionOfManyKeysCostsAboutWhatReadingItCosts) {
    // Writes a section of unknown keys plus one real key at the end, registers it under a name
    // that holds the key count, and returns its index. The new language is always the last one
    // registered.
    auto languageWith = [this](int keys) {
        QByteArray bytes = "[frmTest]\r\n";
        for (int k = 0; k < keys; ++k) bytes += "nobody" + QByteArray::number(k) + ".Caption=\"x\"\r\n";
        bytes += "lblName.Caption=\"Nombre:\"\r\n";
        const QString file = QStringLiteral("keys%1.lng").arg(keys);
        source.AddLanguage(file, WriteBytes(dir.filePath(file), bytes));
        return source.LanguageCount() - 1;
    };
    const int small = languageWith(8000), large = languageWith(32000);
    // Built while no language is active, so the window exists before either big section is chosen.
    frmTest w(&source);
    // The files are read when they are chosen; what is timed is applying the section. The two sizes
    // take turns, so that a busy moment of the machine falls on both alike.
    double smallMs = 1e300, largeMs = 1e300;
    // Four turns of two sizes, each timed five times, gives 20 timings per size, of which the
    // least is kept.
    for (int turn = 0; turn < 4; ++turn) {
        for (const int language : {small, large}) {
            source.SetActiveLanguage(language);
            const double ms = LeastMs([&] { w.Localizer->Localize(); });
            (language == small ? smallMs : largeMs) = std::min(language == small ? smallMs : largeMs, ms);
        }
    }
    // Four times the keys should take about four times as long if the work is linear, and about
    // sixteen times if it is quadratic. Eight times leaves room for noise but still fails a
    // quadratic cost.
    EXPECT_LT(largeMs, 8 * smallMs) << smallMs << " ms for 8,000 keys, " << largeMs << " ms for 32,000";
    // The real key comes after 32,000 unknown ones and must still be applied.
    EXPECT_EQ(w.lblName->text(), "Nombre:");
}

} // namespace

#include "localization_form_test.moc"
