/*
 * The About box: a title, a version frame, a background picture with panels of link icons, update
 * notes and a translation strip, and a check of the program's version against the web site.
 * TClickImage turns a left press and release inside a label into clicked, and TWebLabel opens its
 * Address only when it is a web link. TPanelTransition shows a panel either by fading it in or by
 * sliding it up, over one duration that all transitions share. Design builds the controls and
 * starts two timers that each bring in a panel once. The check icon fetches a version file into
 * the cache folder and then shows either the new version's link and notes or a tick.
 */
#include "windows/downloads/About.h"

#include "core/Exceptions.h"
#include "core/Messages.h"
#include "core/ProgramPaths.h"
#include "core/data/ConfigStore.h"
#include "core/data/tConfig.h"
#include "core/services/Download.h"
#include "core/web/VersionFile.h"
#include "core/web/WebSafety.h"
#include "windows/downloads/CacheFiles.h"
#include "windows/support/WindowSeams.h"
#include "windows/support/WindowSupport.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVariantAnimation>
#include <cstdlib>

namespace {

// Milliseconds that every TPanelTransition takes; at 0 Show shows a panel at once without
// animating.
int g_transitionDuration = 1000;

// A label holding a resource picture; its place and size are left to the caller.
QLabel* Picture(QWidget* parent, const char* name, const char* resource) {
    auto* l = NewControl<QLabel>(parent, name);
    l->setPixmap(QPixmap(QString::fromLatin1(resource)));
    return l;
}

} // namespace

int PanelTransitionDuration() {
    return g_transitionDuration;
}

void SetPanelTransitionDuration(int milliseconds) {
    // A negative duration is kept as 0, which makes Show skip the animation.
    g_transitionDuration = milliseconds < 0 ? 0 : milliseconds;
}

// ---------------------------------------------------------------------------------------------------

TClickImage::TClickImage(QWidget* parent) : QLabel(parent) {
    setCursor(Qt::PointingHandCursor);
}

void TClickImage::mousePressEvent(QMouseEvent* event) {
    // Only a left press is remembered; a press of another button clears it, so a later left
    // release is no click.
    m_pressed = event->button() == Qt::LeftButton;
}

void TClickImage::mouseReleaseEvent(QMouseEvent* event) {
    // Both the press and the release must be left-button ones, and the release must fall inside
    // the label: pressing, dragging out and releasing emits nothing.
    const bool click =
        m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // Cleared whatever the outcome, so each release ends the press it belonged to.
    m_pressed = false;
    if (click) emit clicked();
}

TWebLabel::TWebLabel(QWidget* parent) : QLabel(parent) {
    // The text is shown as it stands, never rendered as markup.
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    QPalette link = palette();
    link.setColor(QPalette::WindowText, QColor(0x1a, 0x4f, 0xb5));
    setPalette(link);
}

void TWebLabel::mousePressEvent(QMouseEvent* event) {
    // The label's own press handling runs before the address is tested.
    QLabel::mousePressEvent(event);
    if (event->button() != Qt::LeftButton || Address.isEmpty()) return;
    // The address is the web site's word: a file, a program or a share is never opened.
    if (!IsWebLink(Address)) return;
    Prompts().OpenUrl(QUrl(Address, QUrl::StrictMode));
}

// ---------------------------------------------------------------------------------------------------

TPanelTransition::TPanelTransition(TKind kind, QObject* parent) : QObject(parent), Kind(kind) {}

void TPanelTransition::Show(QWidget* panel) {
    // A transition still running is ended first and its panel put in its place, so one object
    // animates one panel at a time.
    Finish();
    const int duration = PanelTransitionDuration();
    if (duration <= 0) {
        panel->show();
        return;
    }
    // Kept for Done, which removes the effect or undoes the move and mask once the animation ends.
    m_panel = panel;
    auto* animation = new QVariantAnimation(this);
    animation->setDuration(duration);
    if (Kind == Blend) {
        // The effect belongs to the panel; at opacity 0 the panel shows invisibly when shown
        // below.
        auto* effect = new QGraphicsOpacityEffect(panel);
        effect->setOpacity(0);
        panel->setGraphicsEffect(effect);
        animation->setStartValue(0.0);
        animation->setEndValue(1.0);
        connect(animation, &QVariantAnimation::valueChanged, effect,
                [effect](const QVariant& value) { effect->setOpacity(value.toDouble()); });
        // With StopOnClick, the whole application's events are watched, so a press in this window
        // ends the fade at once; Done removes the filter.
        if (StopOnClick) qApp->installEventFilter(this);
    } else {
        // The panel rises from the bottom of its place and shows only what has risen into it.
        m_place = panel->pos();
        const int height = panel->height();
        auto place = [panel, this, height](int offset) {
            panel->move(m_place.x(), m_place.y() + offset);
            // Only the top height - offset rows stay visible, at least 1: for a 32-pixel panel,
            // offset 31 shows one row at y + 31, and offset 0 shows all 32 at its place.
            panel->setMask(QRegion(0, 0, panel->width(), qMax(1, height - offset)));
        };
        // Placed before it is shown, so it never appears at full size in its place first.
        place(height - 1);
        animation->setStartValue(height - 1);
        animation->setEndValue(0);
        connect(animation, &QVariantAnimation::valueChanged, panel,
                [place](const QVariant& value) { place(value.toInt()); });
    }
    // Done clears the state; DeleteWhenStopped has the animation delete itself.
    connect(animation, &QAbstractAnimation::finished, this, [this] { Done(); });
    // A non-null m_animation marks the transition as running; Finish tests it.
    m_animation = animation;
    panel->show();
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void TPanelTransition::Done() {
    qApp->removeEventFilter(this);
    m_animation = nullptr;
    if (m_panel) {
        if (Kind == Blend) {
            // Replacing the effect with null deletes the opacity effect Show installed.
            m_panel->setGraphicsEffect(nullptr);
        } else {
            m_panel->move(m_place);
            m_panel->clearMask();
        }
    }
    m_panel = nullptr;
}

void TPanelTransition::Finish() {
    if (!m_animation) return;
    // Stopping releases it (DeleteWhenStopped); the panel is then put in its place.
    QVariantAnimation* animation = m_animation;
    Done();
    animation->stop();
}

bool TPanelTransition::eventFilter(QObject* watched, QEvent* event) {
    // Only while a panel is animating: a press on any widget of the panel's window ends the fade.
    if (event->type() == QEvent::MouseButtonPress && m_panel) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == m_panel->window()) Finish();
    }
    // The event is never consumed, so the press still reaches its widget.
    return false;
}

// ---------------------------------------------------------------------------------------------------

TfrmAbout::TfrmAbout(QWidget* parent) : TDialogWindow(parent, &TfrmAbout::cmdOkClick) {
    setObjectName(QStringLiteral("frmAbout"));
    Localizer = BuildWindow(
        this, [this] { Design(); }, [this] { FormCreate(); });
}

void TfrmAbout::Design() {
    // Registers the resource set the :/about/ pictures below are loaded from, so it must come
    // before them.
    Q_INIT_RESOURCE(downloads);
    setWindowTitle(QStringLiteral("About..."));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(409, 348);

    auto icon = [](QWidget* parent, const char* name, const char* resource, int left, const char* hint) {
        auto* l = NewControl<TClickImage>(parent, name, QRect(left, 1, 16, 16));
        l->setPixmap(QPixmap(QString::fromLatin1(resource)));
        l->setToolTip(QString::fromLatin1(hint));
        return l;
    };

    sLabelFX1 = NewLabel(this, "sLabelFX1", QStringLiteral("Kelbo Wallpaper Vozirid"));
    QFont title(QStringLiteral("Tahoma"));
    title.setPixelSize(17);
    title.setBold(true);
    sLabelFX1->setFont(title);
    sLabelFX1->setGeometry(13, 9, 300, 26);
    auto* shadow = new QGraphicsDropShadowEffect(sLabelFX1);
    shadow->setOffset(1.5, 1.5);
    shadow->setBlurRadius(3);
    shadow->setColor(QColor(0, 0, 0, 90));
    sLabelFX1->setGraphicsEffect(shadow);

    // The status line and the link share one place above the picture; a long translation takes a
    // second line there.
    QFont small = font();
    small.setPixelSize(11);
    lblCheckVersion =
        NewLabel(this, "lblCheckVersion", QStringLiteral("Click on the icon below to check for updates."));
    lblCheckVersion->setFont(small);
    lblCheckVersion->setWordWrap(true);
    lblCheckVersion->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    lblCheckVersion->setGeometry(18, 47, 298, 30);
    lblNewVersion = NewControl<TWebLabel>(this, "lblNewVersion");
    lblNewVersion->setText(QStringLiteral("A new version is available (click here to download)"));
    lblNewVersion->Address = AppConfig.WebUrl;
    QFont link = lblNewVersion->font();
    link.setPixelSize(11);
    lblNewVersion->setFont(link);
    lblNewVersion->setWordWrap(true);
    lblNewVersion->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    lblNewVersion->setGeometry(19, 47, 298, 30);
    lblNewVersion->hide();

    sPanel2 = NewControl<QFrame>(this, "sPanel2", QRect(321, 7, 71, 68));
    sPanel2->setFrameShape(QFrame::StyledPanel);
    lblVersion = NewLabel(sPanel2, "lblVersion", QStringLiteral("Version"));
    lblVersion->setAlignment(Qt::AlignCenter);
    lblVersion->setGeometry(2, 4, 67, 16);
    imgVersion = Picture(sPanel2, "imgVersion", ":/about/version.svg");
    imgVersion->setGeometry(0, 22, 50, 40);

    pnlBackground = NewControl<QFrame>(this, "pnlBackground", QRect(17, 80, 375, 220));
    Image2 = Picture(pnlBackground, "Image2", ":/about/background.svg");
    Image2->setScaledContents(true);
    Image2->setGeometry(0, 0, 375, 220);

    // The icon row starts hidden and transparent; objTimer's tick fades it in.
    pnlInfo = NewControl<QWidget>(pnlBackground, "pnlInfo", QRect(7, 8, 115, 23));
    pnlInfo->setAttribute(Qt::WA_TranslucentBackground);
    pnlInfo->hide();
    imgCheckVersion = icon(pnlInfo, "imgCheckVersion", ":/about/check.svg", 2, "Check for latest version");
    // Shares its place with imgCheckVersion: it shows only after the notes panel has been hidden,
    // and the check icon is hidden by then.
    imgWhatsNew = icon(pnlInfo, "imgWhatsNew", ":/about/whatsnew.svg", 2, "What's new?");
    imgWhatsNew->hide();
    imgWeb = icon(pnlInfo, "imgWeb", ":/about/web.svg", 23, "Click here to visit website");
    imgEmail =
        icon(pnlInfo, "imgEmail", ":/about/email.svg", 44, "Click here to send an e-mail to the author");
    imgMadeIn = icon(pnlInfo, "imgMadeIn", ":/about/madein.svg", 65, "Made in");
    // The made-in icon has no click handler, so it keeps the arrow cursor.
    imgMadeIn->setCursor(Qt::ArrowCursor);

    // Covers the right of the background; it slides in only after a differing version is found, or
    // from the what's-new icon.
    pnlComments = NewControl<QFrame>(pnlBackground, "pnlComments", QRect(94, 8, 275, 175));
    pnlComments->setFrameShape(QFrame::StyledPanel);
    pnlComments->setAutoFillBackground(true);
    pnlComments->hide();
    lblComments = NewLabel(pnlComments, "lblComments", QStringLiteral("New"));
    lblComments->setWordWrap(true);
    lblComments->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblComments->setGeometry(10, 20, 255, 150);
    cmdHidePanel = NewControl<QToolButton>(pnlComments, "cmdHidePanel", QRect(249, 5, 18, 18));
    cmdHidePanel->setIcon(QIcon(QStringLiteral(":/about/hide.svg")));
    cmdHidePanel->setAutoRaise(true);

    pnlTranslate = NewControl<QFrame>(pnlBackground, "pnlTranslate");
    pnlTranslate->setAutoFillBackground(true);
    QPalette black = pnlTranslate->palette();
    black.setColor(QPalette::Window, Qt::black);
    black.setColor(QPalette::WindowText, Qt::white);
    pnlTranslate->setPalette(black);
    // A strip of its own colours under every skin.
    pnlTranslate->setStyleSheet(
        QStringLiteral("#pnlTranslate { background: black; border: none; }"
                       "#pnlTranslate QLabel { color: white; background: transparent; }"));
    // FormCreate widens the strip to the background's full width.
    pnlTranslate->setGeometry(1, 188, 374, 32);
    pnlTranslate->hide();
    lblTranslated = NewLabel(pnlTranslate, "lblTranslated",
                             QStringLiteral("English texts by the Kelbo Wallpaper Vozirid team."));
    lblTranslated->setWordWrap(true);
    lblTranslated->setAlignment(Qt::AlignCenter);
    lblTranslated->setPalette(black);

    // A hidden holder of the tick picture, which is copied into the check icon when the version
    // matches.
    imgOk = Picture(this, "imgOk", ":/about/ok.svg");
    imgOk->setGeometry(0, 0, 16, 16);
    imgOk->hide();

    // A dialog's own push button (auto-default, as NewButton's are not).
    sButton1 = NewControl<QPushButton>(this, "sButton1", QRect(297, 309, 95, 30));
    sButton1->setText(QStringLiteral("&Ok"));
    sButton1->setDefault(true);

    // 2000 and 3000 ms: each handler stops its timer after the first tick, so each panel comes in
    // once.
    objTimer = NewTimer(this, "objTimer", 2000);
    objTimer2 = NewTimer(this, "objTimer2", 3000);
    TransitionList1 = NewComponent<QObject>(this, "TransitionList1");
    Transition1 = new TPanelTransition(TPanelTransition::Blend, TransitionList1);
    Transition1->setObjectName(QStringLiteral("Transition1"));
    Transition1->StopOnClick = true;
    // The sliding transition is shared by the translation strip and the notes panel, so showing
    // the notes ends a strip slide still running.
    Transition2 = new TPanelTransition(TPanelTransition::SlideUp, TransitionList1);
    Transition2->setObjectName(QStringLiteral("Transition2"));

    OnTimer(objTimer, this, &TfrmAbout::objTimerTimer);
    OnTimer(objTimer2, this, &TfrmAbout::objTimer2Timer);
    auto onImage = [this](TClickImage* image, void (TfrmAbout::*handler)()) {
        ConnectGuarded(image, &TClickImage::clicked, this, handler);
    };
    onImage(imgCheckVersion, &TfrmAbout::imgCheckVersionClick);
    onImage(imgWhatsNew, &TfrmAbout::imgWhatsNewClick);
    onImage(imgWeb, &TfrmAbout::imgWebClick);
    onImage(imgEmail, &TfrmAbout::imgEmailClick);
    OnClick(cmdHidePanel, this, &TfrmAbout::cmdHidePanelClick);
    OnClick(sButton1, this, &TfrmAbout::cmdOkClick);

    // Both panels come in a moment after the box opened.
    objTimer->start();
    objTimer2->start();
}

void TfrmAbout::FormCreate() {
    imgMadeIn->setToolTip(imgMadeIn->toolTip() + QLatin1Char(' ') + QString::fromLatin1(kCountry));
    // Centres the picture across the frame: with a frame 71 wide and a picture 50 wide, x = 35 -
    // 25 = 10.
    imgVersion->move(std::abs(sPanel2->width() / 2 - imgVersion->width() / 2), imgVersion->y());
    pnlTranslate->resize(pnlBackground->width(), pnlTranslate->height());
    lblTranslated->setGeometry(6, 0, pnlTranslate->width() - 12, pnlTranslate->height());
}

void TfrmAbout::objTimerTimer() {
    Transition1->Show(pnlInfo);
    objTimer->stop();
}

void TfrmAbout::objTimer2Timer() {
    Transition2->Show(pnlTranslate);
    objTimer2->stop();
}

void TfrmAbout::imgCheckVersionClick() {
    // The fetch runs events, so a second click can come in while it is under way; this flag turns
    // it away.
    if (m_checking) return;
    // The version file comes from the site into the cache folder.
    const QUrl address = SiteAddress(AppConfig.WebUrl, GetConfigValue(Setting::WebUrlCheckUpdate));
    const QString versionFile = ProgramSubfolder(kCacheFolderName) + QLatin1String(cache_files::kVersionFile);
    // The wait cursor shows while it is fetched, and a second click meanwhile does nothing.
    bool done = false;
    try {
        // An unusable address ends in the same catch as a failed fetch and reports no answer from
        // the site.
        if (!address.isValid()) throw EInternetError(QStringLiteral("Not an address of the web site"));
        m_checking = true;
        m_cancel.Reset();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Its destructor runs however the try block is left, by return or by exception, restoring
        // the cursor and clearing m_checking; it is made after the cursor is set, so each override
        // is undone once.
        struct Restore {
            bool& flag;
            ~Restore() {
                QApplication::restoreOverrideCursor();
                flag = false;
            }
        } restore{m_checking};
        done =
            DownloadFile(address.toString(QUrl::FullyEncoded), versionFile, TDownloadKind::Page, &m_cancel);
    } catch (const std::exception&) {
        // No answer from the site.
        lblCheckVersion->setText(strErrorNoWebResponse);
        return;
    }
    // An error status of the site gives no version file: said like one that cannot be read.
    TVersionInfo info;
    // A fetch that fails without throwing and an unreadable file give the same message.
    if (!done || !ReadVersionFile(versionFile, info)) {
        lblCheckVersion->setText(strErrorDownloadingFile);
        return;
    }
    // Any other version string, older or newer, counts as a new one: the link then goes to the
    // address the file gives, and the notes panel slides in.
    if (info.Version != AppConfig.AppVersion) {
        lblNewVersion->Address = info.Url;
        lblComments->setText(info.Comments);
        lblNewVersion->show();
        lblCheckVersion->hide();
        imgCheckVersion->hide();
        ShowCommentsPanel();
    } else {
        // The check icon keeps its place but shows the tick and no longer offers its hint.
        imgCheckVersion->setPixmap(imgOk->pixmap());
        imgCheckVersion->setToolTip(QString());
        lblCheckVersion->setText(strUsingLatestVersion);
    }
}

void TfrmAbout::ShowCommentsPanel() {
    Transition2->Show(pnlComments);
}

void TfrmAbout::cmdHidePanelClick() {
    // A slide still running is ended first, which puts the panel back in its place unmasked before
    // it is hidden.
    Transition2->Finish();
    pnlComments->hide();
    imgWhatsNew->show();
}

void TfrmAbout::imgWhatsNewClick() {
    ShowCommentsPanel();
    imgWhatsNew->hide();
}

void TfrmAbout::imgWebClick() {
    if (IsWebLink(AppConfig.WebUrl)) Prompts().OpenUrl(QUrl(AppConfig.WebUrl, QUrl::StrictMode));
}

void TfrmAbout::imgEmailClick() {
    // A mail link built from kContactAddress; unlike the web links, it is not tested by IsWebLink.
    Prompts().OpenUrl(QUrl(QStringLiteral("mailto:") + QString::fromLatin1(kContactAddress)));
}

void TfrmAbout::cmdOkClick() {
    close();
}

void TfrmAbout::closeEvent(QCloseEvent* event) {
    // Closing cancels the check; the fetch runs events, so the box stays until it has returned and
    // closes right after.
    if (m_checking) {
        m_cancel.Cancel();
        // The close is refused while the check runs; the zero-delay close comes back through here,
        // and is refused again, until Restore has cleared m_checking, and then it goes through.
        event->ignore();
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    TDialogWindow::closeEvent(event);
}
