// One window per class: opening a window that is already open brings that one forward instead of
// making a second; a closed window is made anew.
#include "WindowOpener.h"

#include <QTest>
#include <gtest/gtest.h>

class TfrmSample : public QWidget {
    Q_OBJECT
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

} // namespace

#include "window_opener_test.moc"
