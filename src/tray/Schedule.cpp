#include "tray/Schedule.h"

#include "core/ErrorGuard.h"
#include "core/Messages.h"
#include "core/ProgramPaths.h"
#include "core/Startup.h"
#include "core/TrayBalloon.h"
#include "core/change/ChangeCommands.h"
#include "core/change/ScheduleCalc.h"
#include "core/data/ConfigStore.h"
#include "core/data/SettingsKeys.h"
#include "core/data/tConfig.h"
#include "core/data/uData.h"
#include "core/hotkeys/ConfiguredHotKeys.h"
#include "core/hotkeys/HotKeyManager.h"
#include "core/image/Composer.h"
#include "core/search/FindFile.h"
#include "core/search/FolderMonitor.h"
#include "core/services/ProcessPriority.h"
#include "core/services/WorkstationLock.h"
#include "core/themes/CalendarThemes.h"
#include "core/types/DateTime.h"
#include "localization/BuildForm.h"
#include "localization/LanguageSetup.h"
#include "localization/QLocalSource.h"
#include "platform/SingleInstance.h"
#include "platform/WindowSystem.h"
#include "windows/calendar/ConfigCalendar.h"
#include "windows/downloads/About.h"
#include "windows/list/Config.h"
#include "windows/previews/PopupExit.h"
#include "windows/previews/PopupPreview.h"
#include "windows/previews/Splash.h"
#include "windows/settings/MonitorFolders.h"
#include "windows/settings/Preferences.h"
#include "windows/settings/ScheduleProg.h"
#include "windows/support/Glyphs.h"
#include "windows/support/SkinManager.h"
#include "windows/support/WindowOpener.h"
#include "windows/support/WindowSupport.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QIconEngine>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOption>
#include <QSystemTrayIcon>
#include <QTimer>
#include <algorithm>
#include <utility>
#include <vector>

TfrmMain* frmMain = nullptr;

namespace {
constexpr int kCountdownFrames = 11;

constexpr int kTrayGraceMs = 2000;
const char kNoTrayText[] =
    " is running, but this desktop has no notification area to show its "
    "icon in.\n\nThe wallpaper still changes on its schedule, and the hotkeys and folder monitoring "
    "keep working. The icon appears as soon as a notification area is started.";

// Frame k of the exit countdown: a clock face whose filled part shrinks from full to empty.
QIcon CountdownFrame(int frame) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(QColor(255, 255, 255));
    p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    const int left = kCountdownFrames - 1 - frame; // tenths of the circle still to go
    if (left > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(214, 64, 48));
        p.drawPie(QRectF(2, 2, 12, 12), 90 * 16, -left * 36 * 16);
    }
    return QIcon(pixmap);
}

// The program's picture, a framed landscape (sky, sun and a hill), drawn at the size it is asked for
// when it is asked for: the tray draws it once it shows the icon, not while the program starts.
class LandscapeIconEngine : public QIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        const int size = std::min(rect.width(), rect.height());
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.x() + (rect.width() - size) / 2, rect.y() + (rect.height() - size) / 2);
        painter->scale(size / 32.0, size / 32.0);
        QPainterPath frame;
        frame.addRoundedRect(QRectF(1.5, 4.5, 29, 23), 3, 3);
        painter->setPen(QPen(QColor(48, 48, 56), 2));
        painter->setBrush(QColor(92, 164, 230));
        painter->drawPath(frame);
        painter->setClipPath(frame);
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(255, 208, 64));
        painter->drawEllipse(QPointF(22, 11), 4, 4);
        painter->setBrush(QColor(76, 160, 72));
        painter->drawEllipse(QPointF(10, 30), 16, 10);
        painter->setBrush(QColor(52, 128, 56));
        painter->drawEllipse(QPointF(27, 32), 12, 9);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        const int side = std::min(size.width(), size.height());
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        {
            QPainter p(&pixmap);
            paint(&p, pixmap.rect(), mode, state);
        }
        if (mode == QIcon::Normal || mode == QIcon::Active) return pixmap;
        // Disabled and selected looks come from the style, as for any picture.
        QStyleOption option;
        option.palette = QApplication::palette();
        const QPixmap generated = QApplication::style()->generatedIconPixmap(mode, pixmap, &option);
        return generated.isNull() ? pixmap : generated;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = std::min(size.width(), size.height());
        return {side, side};
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        return {{16, 16}, {22, 22}, {24, 24}, {32, 32}, {48, 48}, {64, 64}};
    }

    QIconEngine* clone() const override { return new LandscapeIconEngine; }
};

} // namespace

QIcon TfrmMain::ApplicationIcon() {
    return QIcon(new LandscapeIconEngine);
}

TfrmMain::TfrmMain(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmMain"));
    RegisterTrayServices(this);
    setWindowTitle(QStringLiteral("frmMain"));
    setEnabled(false);
    move(-500, -500);

    // The one-instance guard acts while the form is built, before its creation handler: a copy that
    // finds another one running asks it to come forward and ends without doing anything else.
    abfOneInstance1 = std::make_unique<platform::SingleInstance>(AppConfig.AppTitle.toStdString());
    if (abfOneInstance1->AnotherInstanceRunning()) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                  Qt::QueuedConnection);
        return;
    }
    abfOneInstance1->SetActivateHandler([this] { ActivateFromAnotherCopy(); });

    LangSource = NewComponent<TQLanguageSource>(this, "LangSource");
    AddDefaultLanguage(*LangSource);
    // The design, then the localizer keeps its texts, then the creation handler.
    Localizer = BuildForm(
        this, LangSource, [this] { Design(); },
        [this] {
            Guarded([this] { FormCreate(); });
            TellWhenNoTray();
        });
}

void TfrmMain::TellWhenNoTray() {
    if (QSystemTrayIcon::isSystemTrayAvailable()) return;
    // At the start of a session the program may come up before the desktop's panel does: a tray that
    // appears within a moment needs no message. The icon shows by itself whenever a tray comes.
    QTimer::singleShot(kTrayGraceMs, this, [this] {
        if (QSystemTrayIcon::isSystemTrayAvailable()) return;
        Guarded([] {
            MessageBoxes().Show(AppConfig.AppTitle, AppConfig.AppTitle + QString::fromUtf8(kNoTrayText),
                                MsgIcon::Information, mbOK);
        });
    });
}

void TfrmMain::Design() {

    objTray = new QSystemTrayIcon(ApplicationIcon(), this);
    objTray->setObjectName(QStringLiteral("objTray"));
    // The icon is in the tray from the form's making on. The tray takes it in while the rest of the
    // form and the start-up are made: the request goes out now, not when the event loop first runs.
    objTray->show();
    platform::SendWindowRequests();
    BuildMenu();
    objTray->setContextMenu(mnuPop);
    connect(objTray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick) Guarded([this] { objTrayLButtonDblClick(); });
    });
    if (!BalloonSink()) SetBalloonSink(this);

    objAlarm = NewTimer(this, "objAlarm", 1000);
    OnTimer(objAlarm, this, &TfrmMain::objAlarmAlarm);

    HKManager = NewComponent<THotKeyManager>(this, "HKManager");
    ConnectGuarded(HKManager, &THotKeyManager::OnHotKeyPressed, this, &TfrmMain::HKManagerHotKeyPressed);

    objSkinManager = NewComponent<TsSkinManager>(this, "objSkinManager");

    objFindFile = NewComponent<TFindFile>(this, "objFindFile");
    objFindFile->Criteria.Files.SetFileName(QStringLiteral("*.lng"));
    objFindFile->Criteria.Files.SetSubfolders(false);
    objFindSkin = NewComponent<TFindFile>(this, "objFindSkin");
    objFindSkin->Criteria.Files.SetFileName(QStringLiteral("*.asz"));
    objFindSkin->Criteria.Files.SetSubfolders(false);
    // The skins folder lies in the program folder, which may be called anything: one folder, never
    // search syntax (";" between places, "<" and ">" for levels).
    objFindSkin->Criteria.Files.SetLiteralLocation(true);
    objFindSkin->OnFileMatch = [](TFindFile*, const TFileDetails& file) {
        // objFindSkinFileMatch: the skin's name is its file name without the extension.
        if (!file.Name.isEmpty()) AppConfig.SkinList << file.Name.chopped(4);
    };

    FolderMonitor = NewComponent<TFolderMonitor>(this, "FolderMonitor");

    tmrClose = NewTimer(this, "tmrClose", 1000);
    OnTimer(tmrClose, this, &TfrmMain::tmrCloseTimer);
    for (int frame = 0; frame < kCountdownFrames; ++frame) imgCount << CountdownFrame(frame);
}

TfrmMain::~TfrmMain() {
    if (BalloonSink() == this) SetBalloonSink(nullptr);
    WithdrawTrayServices(this);
}

void TfrmMain::BuildMenu() {
    mnuPop = new QMenu(this);
    mnuPop->setObjectName(QStringLiteral("mnuPop"));
    connect(mnuPop, &QMenu::aboutToShow, this, &TfrmMain::mnuPopPopup);
    // The items' pictures come from the desktop's icon theme, whose look-up costs as much as the rest
    // of the form: they are fetched when the menu first opens, not while the program starts. A theme's
    // pictures that stand out from the menu's face get a light rim; those that do not (pale grey ones
    // on a light menu, dark ones on a dark skin's menu) are drawn in the menu's text colour.
    using Icons = std::vector<std::pair<QAction*, QStyle::StandardPixmap>>;
    auto icons = std::make_shared<Icons>();
    connect(
        mnuPop, &QMenu::aboutToShow, this,
        [this, icons] {
            const QStyle* style = QApplication::style();
            const int iconSize = style->pixelMetric(QStyle::PM_SmallIconSize);
            mnuPop->ensurePolished();
            const QColor surface = mnuPop->palette().color(QPalette::Window);
            const QColor ink = mnuPop->palette().color(QPalette::WindowText);
            for (const auto& [action, icon] : *icons) {
                const QIcon picture = style->standardIcon(icon);
                action->setIcon(picture.isNull() ? picture : Legible(picture, iconSize, surface, ink));
            }
            icons->clear();
        },
        Qt::SingleShotConnection);

    auto command = [this, icons](QMenu* in, QAction*& action, const char* name, const char* caption,
                                 void (TfrmMain::*handler)(),
                                 QStyle::StandardPixmap icon = QStyle::SP_CustomBase) {
        action = in->addAction(QString::fromUtf8(caption));
        if (icon != QStyle::SP_CustomBase) icons->emplace_back(action, icon); // SP_CustomBase: none
        action->setObjectName(QString::fromLatin1(name));
        OnClick(action, this, handler);
    };
    auto check = [&](QMenu* in, QAction*& action, const char* name, const char* caption,
                     void (TfrmMain::*handler)()) {
        command(in, action, name, caption, handler);
        action->setCheckable(true);
    };
    auto submenu = [this, icons](const char* name, const char* caption, QStyle::StandardPixmap icon) {
        QMenu* menu = mnuPop->addMenu(QString::fromUtf8(caption));
        icons->emplace_back(menu->menuAction(), icon);
        menu->setObjectName(QString::fromLatin1(name));
        return menu;
    };
    auto separator = [this](QAction*& action, const char* name) {
        action = mnuPop->addSeparator();
        action->setObjectName(QString::fromLatin1(name));
    };

    command(mnuPop, mnuChangeNext, "mnuChangeNext", "Next wallpaper", &TfrmMain::mnuChangeNextClick,
            QStyle::SP_MediaSkipForward);
    command(mnuPop, mnuChangePrev, "mnuChangePrev", "Previous wallpaper", &TfrmMain::mnuChangePrevClick,
            QStyle::SP_MediaSkipBackward);
    command(mnuPop, mnuVoziriDandom, "mnuVoziriDandom", "Random wallpaper", &TfrmMain::mnuVoziriDandomClick,
            QStyle::SP_BrowserReload);
    command(mnuPop, mnuLockComputer, "mnuLockComputer", "Lock computer", &TfrmMain::mnuLockComputerClick,
            QStyle::SP_DialogNoButton);
    separator(MenuItem1, "MenuItem1");
    mnuCalendar = submenu("mnuCalendar", "Calendar", QStyle::SP_FileDialogDetailedView);
    check(mnuCalendar, mnuShowCalendar, "mnuShowCalendar", "Include calendar in wallpaper",
          &TfrmMain::mnuShowCalendarClick);
    command(mnuCalendar, mnuCalendarSettings, "mnuCalendarSettings", "Calendar theme settings...",
            &TfrmMain::mnuCalendarSettingsClick);
    mnuSchedule = submenu("mnuSchedule", "Schedule", QStyle::SP_BrowserReload);
    check(mnuSchedule, mnuAutoChange, "mnuAutoChange", "Automatic wallpaper change",
          &TfrmMain::mnuAutoChangeClick);
    check(mnuSchedule, mnuShowPopupPreview, "mnuShowPopupPreview", "Show a popup preview",
          &TfrmMain::mnuShowPopupPreviewClick);
    command(mnuSchedule, mnuScheduleSettings, "mnuScheduleSettings", "Schedule settings...",
            &TfrmMain::mnuScheduleSettingsClick);
    mnuFolderMonitoring = submenu("mnuFolderMonitoring", "Folder monitoring", QStyle::SP_DirOpenIcon);
    check(mnuFolderMonitoring, mnuMonitoring, "mnuMonitoring", "Monitoring for changes",
          &TfrmMain::mnuMonitoringClick);
    command(mnuFolderMonitoring, mnuFolderSettings, "mnuFolderSettings", "Folder settings...",
            &TfrmMain::mnuFolderSettingsClick);
    command(mnuPop, mnuConfigure, "mnuConfigure", "Configure...", &TfrmMain::mnuConfigureClick,
            QStyle::SP_FileDialogListView);
    command(mnuPop, mnuPreferences, "mnuPreferences", "Preferences...", &TfrmMain::mnuPreferencesClick,
            QStyle::SP_ComputerIcon);
    command(mnuPop, mnuAbout, "mnuAbout", "About...", &TfrmMain::mnuAboutClick,
            QStyle::SP_MessageBoxInformation);
    separator(MenuItem4, "MenuItem4");
    command(mnuPop, mnuExit, "mnuExit", "Exit", &TfrmMain::mnuExitClick, QStyle::SP_DialogCloseButton);
}

void TfrmMain::FormCreate() {
    // The built-in language until the settings name another.
    AppConfig.LanguageIndex = 0;
    setWindowTitle(AppConfig.AppTitle);
    // Without the database there are no settings to read: what follows this block runs on the defaults.
    if (dataMod && dataMod->cnData.Connected()) {
        dataMod->tabFiles.Open();
        LoadConfiguration();
        // The calendar draws with the configured theme's own fonts, which this run has not added yet.
        AddThemeFonts(CalendarThemeFolder(AppConfig.CalThemeName));
        // The welcome screen comes after the language, so it speaks it.
        SetUpLanguages(*LangSource);
        ShowSplash();
        ListSkins();
        ApplySkin();
        // "Next" goes on from the wallpaper shown last; the time to the next change counts from now.
        dataMod->tabFiles.Locate(QStringLiteral("id"), AppConfig.WallpaperLastId);
        AppConfig.LastChange = Now();
        CalcNextChange();
        if (AppConfig.AppChangeAtStart) {
            if (AppConfig.WallpaperOrdered)
                mnuChangeNextClick();
            else
                mnuVoziriDandomClick();
        }
        // The alarm ticks once a second from here on.
        SwitchAlarm(AppConfig.SchedActive);
        objTray->setToolTip(AppConfig.AppTitle);
    }
    mnuShowCalendar->setChecked(AppConfig.WallpaperShowCalendar);
    mnuMonitoring->setChecked(AppConfig.MonitorActive);
    mnuAutoChange->setChecked(AppConfig.SchedActive);
    if (AppConfig.HkUseHotkeys) RegisterHotKeys(*HKManager);
    if (AppConfig.AppPriority == 1) SetIdlePriority();
    // Ending after the change at start only makes sense when there was one.
    if (AppConfig.AppExitAfterChange && AppConfig.AppChangeAtStart) StartExitCountdown();
    PointFolderMonitor();
}

// ---------------------------------------------------------------------------------------------------
// Steps of the creation handler, and the components the settings switch

void TfrmMain::ShowSplash() {
    if (AppConfig.AppSplash) ShowSplashScreen();
}

void TfrmMain::ListSkins() {
    AppConfig.SkinList << strSkinNone;
    objFindSkin->Criteria.Files.SetLocation(ProgramPath(kSkinsFolderName));
    objFindSkin->Execute();
}

void TfrmMain::ApplySkin() {
    if (AppConfig.AppSkin.isEmpty() || AppConfig.AppSkin == QLatin1String(kAppSkinNone)) return;
    // Only a name of the skins folder is taken; a skin that cannot be used leaves the program
    // unskinned.
    if (!AppConfig.SkinList.mid(1).contains(AppConfig.AppSkin)) return;
    objSkinManager->SetSkinDirectory(ProgramSubfolder(kSkinsFolderName));
    objSkinManager->SetSkinName(AppConfig.AppSkin);
    objSkinManager->SetActive(true);
}

void TfrmMain::PointFolderMonitor() {
    FolderMonitor->PointAt(AppConfig.MonitorFolder, AppConfig.MonitorActive);
}

void TfrmMain::SwitchAlarm(bool on) {
    if (on)
        objAlarm->start();
    else
        objAlarm->stop();
}

void TfrmMain::StartExitCountdown() {
    if (AppConfig.AppExitPopupConfirm) {
        auto* exitWindow = new TfrmPopupExit(this);
        exitWindow->show();
        return;
    }
    m_closeCounter = 0;
    objTray->setIcon(imgCount.first());
    tmrClose->start();
}

void TfrmMain::StopExitCountdown() {
    tmrClose->stop();
    objTray->setIcon(ApplicationIcon());
}

// ---------------------------------------------------------------------------------------------------
// Tray icon, balloons, hotkeys

void TfrmMain::ShowBalloon(const QString& title, const QString& text, BalloonIcon icon, int timeoutMs) {
    // Balloons appear only where the tray can show them.
    if (!objTray || !QSystemTrayIcon::isSystemTrayAvailable() || !QSystemTrayIcon::supportsMessages()) return;
    QSystemTrayIcon::MessageIcon trayIcon = QSystemTrayIcon::NoIcon;
    switch (icon) {
    case BalloonIcon::Info:
        trayIcon = QSystemTrayIcon::Information;
        break;
    case BalloonIcon::Warning:
        trayIcon = QSystemTrayIcon::Warning;
        break;
    case BalloonIcon::Error:
        trayIcon = QSystemTrayIcon::Critical;
        break;
    case BalloonIcon::None:
        break;
    }
    // The texts break their lines with a carriage return; the balloons here (the tray's own and the
    // desktop's notifications) break them only at a line feed and show a lone carriage return as a
    // space.
    QString lines = text;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    objTray->showMessage(title, lines, trayIcon, timeoutMs);
}

void TfrmMain::ActivateFromAnotherCopy() {
    // The program has no main window: what comes forward are the windows it has open.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == this || !w->isVisible()) continue;
        w->raise();
        w->activateWindow();
    }
}

void TfrmMain::objTrayLButtonDblClick() {
    switch (AppConfig.AppTrayDblClick) {
    case kDblClickConfigure:
        StopExitCountdown();
        mnuConfigureClick();
        break;
    case kDblClickNext:
        mnuChangeNextClick();
        break;
    case kDblClickPrevious:
        mnuChangePrevClick();
        break;
    case kDblClickRandom:
        mnuVoziriDandomClick();
        break;
    case kDblClickLockComputer:
        mnuLockComputerClick();
        break;
    default:
        break;
    }
}

void TfrmMain::HKManagerHotKeyPressed(quint32 HotKey, quint16 /*Index*/) {
    // Each comparison stands on its own: one code set for two actions runs both.
    if (HotKey == static_cast<quint32>(AppConfig.HkNextWallpaper)) mnuChangeNextClick();
    if (HotKey == static_cast<quint32>(AppConfig.HkPrevWallpaper)) mnuChangePrevClick();
    if (HotKey == static_cast<quint32>(AppConfig.HkRandomWallpaper)) mnuVoziriDandomClick();
    if (HotKey == static_cast<quint32>(AppConfig.HkLockComputer)) mnuLockComputerClick();
}

// ---------------------------------------------------------------------------------------------------
// Menu

void TfrmMain::mnuChangeNextClick() {
    RunChangeCommand(ChangeKind::Next, ChangeWallpaper);
}
void TfrmMain::mnuChangePrevClick() {
    RunChangeCommand(ChangeKind::Previous, ChangeWallpaper);
}
void TfrmMain::mnuVoziriDandomClick() {
    RunChangeCommand(ChangeKind::Random, ChangeWallpaper);
}
void TfrmMain::mnuChangeUsingID() {
    RunChangeCommand(ChangeKind::PendingId, ChangeWallpaper);
}
void TfrmMain::mnuLockComputerClick() {
    LockComputer();
}

void TfrmMain::objAlarmAlarm() {
    SchedulerTick(AppConfig, Now(), dataMod->tabFiles.RecordCount(),
                  TickHooks{[this] { return PopupPreviewShown(); },
                            [](ChangeKind kind) { RunChangeCommand(kind, ChangeWallpaper); }});
}

void TfrmMain::ShowPopupPre() {
    auto* popup = new TfrmPopupPreview(this);
    popup->show();
}

bool TfrmMain::PopupPreviewShown() {
    ShowPopupPre();
    // Shown: a popup on the screen that has not closed yet (a closed one may wait to be freed).
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* popup = qobject_cast<TfrmPopupPreview*>(w); popup && popup->isVisible()) return true;
    return false;
}

void TfrmMain::mnuShowCalendarClick() {
    AppConfig.WallpaperShowCalendar = mnuShowCalendar->isChecked();
    SetConfigValue(Setting::WallpaperShowCalendar, AppConfig.WallpaperShowCalendar);
}

void TfrmMain::mnuShowPopupPreviewClick() {
    AppConfig.AppShowPopup = mnuShowPopupPreview->isChecked();
    SetConfigValue(Setting::AppShowPopup, AppConfig.AppShowPopup);
}

void TfrmMain::mnuMonitoringClick() {
    AppConfig.MonitorActive = mnuMonitoring->isChecked();
    SetConfigValue(Setting::MonitorActive, AppConfig.MonitorActive);
    // Takes effect at once, not only at the next start.
    PointFolderMonitor();
}

void TfrmMain::mnuAutoChangeClick() {
    AppConfig.SchedActive = mnuAutoChange->isChecked();
    SetConfigValue(Setting::SchedActive, AppConfig.SchedActive);
    // Takes effect at once; switched on, the schedule counts from now.
    if (AppConfig.SchedActive) {
        AppConfig.LastChange = Now();
        CalcNextChange();
    }
    SwitchAlarm(AppConfig.SchedActive);
}

void TfrmMain::mnuPopPopup() {
    mnuShowCalendar->setChecked(AppConfig.WallpaperShowCalendar);
    mnuShowPopupPreview->setChecked(AppConfig.AppShowPopup);
    mnuMonitoring->setChecked(AppConfig.MonitorActive);
    mnuAutoChange->setChecked(AppConfig.SchedActive);
}

// The windows of the menu: one instance each (OpenSingleWindow).

void TfrmMain::mnuConfigureClick() {
    OpenSingleWindow<TfrmConfig>();
}

void TfrmMain::mnuCalendarSettingsClick() {
    OpenSingleWindow<TfrmCalendarSettings>();
}

void TfrmMain::mnuScheduleSettingsClick() {
    OpenSingleWindow<TfrmScheduleConfig>();
}

void TfrmMain::mnuFolderSettingsClick() {
    OpenSingleWindow<TfrmFoldersMonitor>();
}

void TfrmMain::mnuPreferencesClick() {
    OpenSingleWindow<TfrmPreferences>();
}

void TfrmMain::mnuAboutClick() {
    OpenSingleWindow<TfrmAbout>();
}

void TfrmMain::mnuExitClick() {
    if (AppConfig.AppExitConfirm && MessageBoxes().Show(AppConfig.AppTitle, strMsgAreYouSureExit,
                                                        MsgIcon::Question, mbYes | mbNo) != mbYes)
        return;
    close();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    event->accept();
    // Whatever runs meanwhile (an update check waiting for the site, a download window's fetch)
    // ends with the program.
    EndProgram();
}

void TfrmMain::tmrCloseTimer() {
    if (m_closeCounter >= kCountdownFrames) {
        tmrClose->stop();
        EndProgram();
    } else {
        objTray->setIcon(imgCount[m_closeCounter]);
    }
    ++m_closeCounter;
}

void TfrmMain::WMEndSession() {
    if (AppConfig.HkUseHotkeys) UnregisterHotKeys(*HKManager);
    EndProgram();
}
