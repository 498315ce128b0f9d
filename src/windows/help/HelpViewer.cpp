/*
 * Shows the pages of a compiled help file in a window of its own. THelpViewer opens the file once
 * and shares it with its THelpBrowser, which turns every topic, link and resource into a "help"
 * address and reads it through TChmFile, so only the help file's own contents are shown. The tool
 * bar's Back and Forward buttons follow the browser's history, and the window title follows the
 * page title. ShowHelpWindow reuses a visible viewer of the same file or makes a new one, which it
 * drops when the file will not open. InstallHelpViewer hands ShowHelpWindow to SetHelpWindow.
 */
#include "windows/help/HelpViewer.h"

#include "core/data/tConfig.h"
#include "windows/help/ChmFile.h"
#include "windows/support/WindowSeams.h"
#include "windows/support/WindowSupport.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
const QString kScheme = QStringLiteral("help");
} // namespace

THelpBrowser::THelpBrowser(std::shared_ptr<TChmFile> file, QWidget* parent)
    : QTextBrowser(parent), m_file(std::move(file)) {
    // The pages are written for white paper: their own colours (dark blue headings, blue links) would
    // be lost on a dark skin's face. The page keeps its paper and ink whatever look the program has.
    setStyleSheet(QStringLiteral("THelpBrowser { background-color: #ffffff; color: #000000; }"));
    document()->setDefaultStyleSheet(QStringLiteral("a { color: #0645ad; }"));
    // Every link goes through FollowLink, which keeps to the help file.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &THelpBrowser::FollowLink);
}

// A topic "page.html#part" becomes the path "/page.html" with the fragment "part"; a topic with no
// "#" becomes the path as a whole.
void THelpBrowser::ShowTopic(const QString& topic) {
    QUrl url;
    url.setScheme(kScheme);
    const int hash = topic.indexOf(QLatin1Char('#'));
    url.setPath(QLatin1Char('/') + (hash < 0 ? topic : topic.left(hash)));
    if (hash >= 0) url.setFragment(topic.mid(hash + 1));
    setSource(url, QTextDocument::HtmlResource);
}

void THelpBrowser::FollowLink(const QUrl& link) {
    // Resolved against the page shown, so "b.html" clicked on "help:/dir/a.html" becomes
    // "help:/dir/b.html".
    const QUrl target = source().resolved(link);
    if (target.scheme() != kScheme) return; // the web and mail are not part of the help
    setSource(target, QTextDocument::HtmlResource);
}

QVariant THelpBrowser::loadResource(int, const QUrl& name) {
    // Pictures and style sheets with relative names resolve the same way, and the address's path
    // is the object's path inside the file.
    const QUrl url = name.isRelative() ? source().resolved(name) : name;
    // An address of another scheme, or a viewer with no file, gives an empty value, so nothing is
    // loaded.
    if (url.scheme() != kScheme || !m_file) return QVariant();
    const std::optional<QByteArray> data = m_file->Read(url.path());
    if (!data) return QVariant();
    return *data;
}

THelpViewer::THelpViewer(const QString& helpFile, QWidget* parent)
    : QWidget(parent, Qt::Window), m_helpFile(helpFile), m_file(std::make_shared<TChmFile>(helpFile)) {
    setObjectName(QStringLiteral("frmHelp"));
    // The window deletes itself once closed, so no caller has to keep or free it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(AppConfig.AppTitle);
    resize(640, 520);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    auto* bar = new QHBoxLayout();
    bar->setSpacing(2);
    auto button = [this, bar](const char* name, QStyle::StandardPixmap icon, const char* tip) {
        auto* b = NewControl<QToolButton>(this, name);
        b->setIcon(style()->standardIcon(icon));
        b->setToolTip(QString::fromLatin1(tip));
        b->setAutoRaise(true);
        bar->addWidget(b);
        return b;
    };
    cmdBack = button("cmdBack", QStyle::SP_ArrowBack, "Back");
    cmdForward = button("cmdForward", QStyle::SP_ArrowForward, "Forward");
    cmdContents = button("cmdContents", QStyle::SP_DirHomeIcon, "Contents");
    bar->addStretch(1);
    layout->addLayout(bar);

    Browser = new THelpBrowser(m_file, this);
    Browser->setObjectName(QStringLiteral("Browser"));
    layout->addWidget(Browser, 1);

    // Both start disabled, and the browser's backwardAvailable and forwardAvailable signals enable
    // them as the history grows.
    cmdBack->setEnabled(false);
    cmdForward->setEnabled(false);
    connect(cmdBack, &QToolButton::clicked, Browser, &QTextBrowser::backward);
    connect(cmdForward, &QToolButton::clicked, Browser, &QTextBrowser::forward);
    connect(cmdContents, &QToolButton::clicked, Browser,
            [this] { Browser->ShowTopic(QStringLiteral("index.html")); });
    connect(Browser, &QTextBrowser::backwardAvailable, cmdBack, &QToolButton::setEnabled);
    connect(Browser, &QTextBrowser::forwardAvailable, cmdForward, &QToolButton::setEnabled);
    connect(Browser, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = Browser->documentTitle();
        setWindowTitle(title.isEmpty() ? AppConfig.AppTitle
                                       : title + QStringLiteral(" - ") + AppConfig.AppTitle);
    });
}

THelpViewer::~THelpViewer() = default;

void THelpViewer::keyPressEvent(QKeyEvent* event) {
    // Esc closes the help, as it closes the program's other windows.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool THelpViewer::IsOpen() const {
    return m_file && m_file->IsOpen();
}

bool ShowHelpWindow(QWidget* parent, const QString& helpFile, const QString& topic) {
    THelpViewer* viewer = nullptr;
    // Only a visible viewer of the same help file is reused; when there are several, the last one
    // found wins.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* open = qobject_cast<THelpViewer*>(w);
        if (open && open->isVisible() && open->HelpFile() == helpFile) viewer = open;
    }
    if (!viewer) {
        auto* made = new THelpViewer(helpFile);
        // Checked before anything is shown, so a missing or damaged file gives false and no empty
        // window.
        if (!made->IsOpen()) {
            delete made;
            return false;
        }
        viewer = made;
        // Placed beside the window that asked for it, as help is read next to it, and kept on its
        // screen.
        if (parent) {
            const QRect asking = parent->window()->frameGeometry();
            QPoint at = asking.topRight() + QPoint(8, 0);
            if (const QScreen* screen = parent->window()->screen()) {
                const QRect room = screen->availableGeometry();
                // Kept within the screen's free area: with the asking window's right edge at 1900,
                // at.x is 1908, and on a screen ending at 1919 with the viewer 640 wide, x becomes
                // min(1908, 1279) = 1279.
                at.setX(std::max(room.left(), std::min(at.x(), room.right() - viewer->width())));
                at.setY(std::max(room.top(), std::min(at.y(), room.bottom() - viewer->height())));
            }
            viewer->move(at);
        }
    }
    // The topic is shown on every call, also in a viewer that was already open, and the window is
    // brought to the front.
    viewer->Browser->ShowTopic(topic);
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
    return true;
}

void InstallHelpViewer() {
    SetHelpWindow(ShowHelpWindow);
}
