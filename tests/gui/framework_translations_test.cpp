// The toolkit's own texts follow the system's locale, as the system's own boxes do: a Spanish or
// French session's question boxes say "Sí"/"No" or "Oui"/"Non", and its choosers speak the same
// language; the program's own texts stay those of its language file.
#include "QtPrinters.h"
#include "core/Seams.h"
#include "windows/support/FrameworkTranslations.h"
#include "windows/support/MessageBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

struct ShownQuestion {
    QString Text, Yes, No;
};

// The exit question as the program asks it, read off the box and answered No.
ShownQuestion AskTheExitQuestion() {
    ShownQuestion shown;
    QTimer wait;
    QObject::connect(&wait, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        wait.stop();
        shown.Text = box->text();
        if (QAbstractButton* yes = box->button(QMessageBox::Yes)) shown.Yes = yes->text();
        if (QAbstractButton* no = box->button(QMessageBox::No)) shown.No = no->text();
        box->reject();
    });
    wait.start(10);
    MessageBoxes().Show("Kelbo Wallpaper Vozirid", "Are you sure you want to exit?", MsgIcon::Question,
                        mbYes | mbNo);
    return shown;
}

class FrameworkTranslations : public ::testing::Test {
protected:
    void SetUp() override { InstallWidgetMessageBoxes(); }
    void TearDown() override {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        InstallFrameworkTranslations();
    }
};

TEST_F(FrameworkTranslations, TheBoxesAndChoosersSpeakTheSystemsLanguage) {
    const struct {
        QLocale locale;
        const char* yes;
        const char* no;
        const char* lookIn;
    } cases[] = {
        {QLocale(QLocale::Spanish, QLocale::Spain), "&Sí", "&No", "Ver en:"},
        {QLocale(QLocale::French, QLocale::France), "&Oui", "&Non", "Voir dans :"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "&Yes", "&No", "Look in:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        QLocale::setDefault(c.locale);
        InstallFrameworkTranslations();
        const ShownQuestion shown = AskTheExitQuestion();
        EXPECT_EQ(shown.Yes, QString::fromUtf8(c.yes));
        EXPECT_EQ(shown.No, QString::fromUtf8(c.no));
        // The question itself is the program's text, from its language file.
        EXPECT_EQ(shown.Text, "Are you sure you want to exit?");
        QFileDialog chooser;
        chooser.setOption(QFileDialog::DontUseNativeDialog);
        EXPECT_EQ(chooser.labelText(QFileDialog::LookIn), QString::fromUtf8(c.lookIn));
    }
}

} // namespace
