// One window per class: opening a window that is already open brings that one forward instead of
// making a second; a closed window is made anew.
#include "windows/support/WindowOpener.h"
#include "windows/support/WindowSupport.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <QTest>
#include <gtest/gtest.h>

class TfrmSample : public QWidget {
    Q_OBJECT
};

// A dialog built as the program's windows are: Esc runs its Cancel handler, which closes it.
class TfrmSampleDialog : public TDialogWindow {
    Q_OBJECT
public:
    TfrmSampleDialog() {
        BuildWindow(
            this, [] {}, [] {});
    }
    int Cancelled = 0;
    int* Closed = nullptr;

protected:
    void reject() override {
        ++Cancelled;
        close();
    }
    // Its FormClose runs however it closes.
    void closeEvent(QCloseEvent* event) override {
        if (Closed) ++*Closed;
        TDialogWindow::closeEvent(event);
    }
};

namespace {

int OpenSamples() {
    int count = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<TfrmSample*>(w)) ++count;
    return count;
}

TEST(WindowOpener, OneWindowPerClassNotModal) {
    TfrmSample* first = OpenSingleWindow<TfrmSample>();
    ASSERT_TRUE(first->isVisible());
    EXPECT_FALSE(first->isModal());
    first->hide(); // hidden behind other windows or minimised: still the one to bring back
    TfrmSample* again = OpenSingleWindow<TfrmSample>();
    EXPECT_EQ(again, first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(OpenSamples(), 1);

    first->close(); // frees itself
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(OpenSamples(), 0);
    TfrmSample* fresh = OpenSingleWindow<TfrmSample>();
    EXPECT_EQ(OpenSamples(), 1);
    fresh->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A window opened from another one: modal, a new instance each time; the opener goes on once it has
// closed (also a dialog that only hides itself), and it is freed then. A test's runner gets the window
// instead, and whatever it leaves open is closed and freed.
TEST(WindowOpener, ModalWindowsReturnWhenClosedAndAreFreed) {
    for (const bool dialog : {false, true}) {
        QPointer<QWidget> window = dialog ? new QDialog() : new QWidget();
        bool wasModal = false;
        QTimer::singleShot(0, [&] {
            wasModal = window->isModal() && window->isVisible();
            if (auto* d = qobject_cast<QDialog*>(window.data()))
                d->reject();
            else
                window->close();
        });
        ShowModal(window);
        EXPECT_TRUE(wasModal);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull()) << dialog;
    }

    QStringList answered;
    SetModalRunner([&](QWidget* w) { answered << w->objectName(); });
    QPointer<QWidget> left = new QWidget();
    left->setObjectName("left open");
    ShowModal(left);
    SetModalRunner({});
    EXPECT_EQ(answered, QStringList{"left open"});
    EXPECT_TRUE(left.isNull());
}

// However a dialog closes (its own close, as OK and Cancel do; Esc; the title bar's close box), it
// goes and frees itself, and only Esc counts as its Cancel.
TEST(WindowOpener, DialogsCloseAndFreeThemselves) {
    for (const char* closing : {"close", "esc", "title"}) {
        auto* dialog = new TfrmSampleDialog();
        int closed = 0;
        dialog->Closed = &closed;
        QPointer<TfrmSampleDialog> alive(dialog);
        dialog->show();
        if (QString(closing) == "close") {
            EXPECT_TRUE(dialog->close());
        } else if (QString(closing) == "esc") {
            QTest::keyClick(dialog, Qt::Key_Escape);
        } else {
            // What the close box does: the window system asks the window to close.
            EXPECT_TRUE(dialog->windowHandle()->close());
        }
        const int cancelled = alive ? alive->Cancelled : -1;
        EXPECT_EQ(cancelled, QString(closing) == "esc" ? 1 : 0) << closing;
        EXPECT_EQ(closed, 1) << closing;
        EXPECT_FALSE(alive && alive->isVisible()) << closing;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(alive.isNull()) << closing;
    }
}

} // namespace

#include "window_opener_test.moc"
