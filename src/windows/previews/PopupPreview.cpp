#include "windows/previews/PopupPreview.h"

#include "core/Messages.h"
#include "core/Paths.h"
#include "core/Seams.h"
#include "core/change/ScheduleCalc.h"
#include "core/data/tConfig.h"
#include "core/data/uData.h"
#include "core/image/Filters.h"
#include "core/image/Pictures.h"
#include "core/types/DateTime.h"
#include "windows/previews/PopupPlacement.h"
#include "windows/previews/Transitions.h"
#include "windows/support/Glyphs.h"
#include "windows/support/Shape.h"
#include "windows/support/WindowSupport.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

int32_t ShownWallpaperId = 0;
int32_t FirstShownWallpaperId = 0;

namespace {
constexpr int kThumbnailWidth = 150;
constexpr int kThumbnailHeight = 100;
// The count the design shows, for a label whose (translated) text is not a number.
constexpr int kDesignSeconds = 30;
} // namespace

TfrmPopupPreview::TfrmPopupPreview(QWidget* owner) : QWidget(nullptr) {
    setObjectName(QStringLiteral("frmPopupPreview"));
    FreeWithOwner(this, owner);
    Localizer = BuildWindow(
        this, [this] { Design(); }, [this] { FormCreate(); });
}

TfrmPopupPreview::~TfrmPopupPreview() {
    // Freed without being closed (its owner went first): the scheduler must not wait for it.
    if (!m_closed) AppConfig.PopupShowing = false;
}

void TfrmPopupPreview::Design() {
    setWindowTitle(QStringLiteral("Popup preview window"));
    // A title bar without buttons; above other windows, yet never taking the keyboard from them.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(284, 189);
    ShowAsPanel(this);
    QPalette window = palette();
    window.setColor(QPalette::Window, window.color(QPalette::Base));
    setPalette(window);
    setAutoFillBackground(true);

    auto glyphButton = [this](const char* name, const char* hint, Glyph glyph, QRect geometry) {
        return NewPictureButton(this, name, QString::fromLatin1(hint), GlyphIcon(glyph, 20), QSize(20, 20),
                                geometry);
    };
    cmdPrevious = glyphButton("cmdPrevious", "Previous wallpaper", Glyph::Previous, {16, 8, 30, 28});
    cmdRandom = glyphButton("cmdRandom", "Random wallpaper", Glyph::Random, {13, 8, 30, 28});
    cmdProceed = NewButton(this, "cmdProceed", QStringLiteral("Proceed"), {50, 8, 80, 28});
    cmdNext = glyphButton("cmdNext", "Next wallpaper", Glyph::Next, {134, 8, 30, 28});
    cmdCancel = NewButton(this, "cmdCancel", QStringLiteral("Cancel"), {192, 8, 80, 28});

    const QRect thumbnail(67, 45, kThumbnailWidth, kThumbnailHeight);
    shpPreview = NewControl<TShape>(this, "shpPreview", thumbnail);
    shpPreview->SetBrushColor(Qt::black);
    imgPreview = NewControl<QLabel>(this, "imgPreview", thumbnail);
    imgPreview->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto label = [this](const char* name, const char* text, Qt::Alignment alignment, QRect geometry) {
        QLabel* l = NewLabel(this, name, QString::fromLatin1(text), geometry);
        l->setAlignment(alignment | Qt::AlignVCenter);
        return l;
    };
    lblFilename = label("lblFilename", "", Qt::AlignHCenter, {14, 151, 260, 17});
    lblNumSeconds = label("lblNumSeconds", "30", Qt::AlignRight, {85, 168, 44, 17});
    lblSeconds = label("lblSeconds", "seconds", Qt::AlignLeft, {133, 168, 140, 17});

    // The countdown runs from the window's creation, not from its showing.
    tmrClose = NewTimer(this, "tmrClose", 1000);
    tmrClose->start();

    OnClick(cmdNext, this, &TfrmPopupPreview::cmdNextClick);
    OnClick(cmdPrevious, this, &TfrmPopupPreview::cmdPreviousClick);
    OnClick(cmdRandom, this, &TfrmPopupPreview::cmdRandomClick);
    OnClick(cmdProceed, this, &TfrmPopupPreview::cmdProceedClick);
    OnClick(cmdCancel, this, &TfrmPopupPreview::cmdCancelClick);
    OnTimer(tmrClose, this, &TfrmPopupPreview::tmrCloseTimer);
}

void TfrmPopupPreview::FormCreate() {
    // No wallpaper chosen yet.
    AppConfig.PendingWallpaperId = 0;
    OpenList();
    KeepAboveTaskbar(this, 5);
    // The next wallpaper in the list's order or a random one, with the buttons of that order.
    ShownWallpaperId = AppConfig.WallpaperLastId;
    if (AppConfig.WallpaperOrdered) {
        cmdRandom->hide();
        CreatePreview(1);
    } else {
        cmdNext->hide();
        cmdPrevious->hide();
        CreatePreview(0);
    }
    if (AppConfig.AppShowPopupTime > 0) lblNumSeconds->setText(QString::number(AppConfig.AppShowPopupTime));
    // The count lives here; the label, whose text a language file may change, only shows it.
    bool number = false;
    const int shown = lblNumSeconds->text().trimmed().toInt(&number);
    m_seconds = number ? shown : kDesignSeconds;
    lblNumSeconds->setText(QString::number(m_seconds));
    FirstShownWallpaperId = ShownWallpaperId;
}

void TfrmPopupPreview::OpenList() {
    m_list.clear();
    m_current = 0;
    if (!dataMod || !dataMod->cnData.Connected()) return;
    // A query of its own over the list: the shared ones belong to the list and adding-files windows.
    TQuery query(dataMod->cnData);
    query.SetSQL(QStringLiteral("select * from files order by id"));
    query.Open();
    for (query.First(); !query.Eof(); query.Next())
        m_list.push_back({query.FieldByName(QStringLiteral("id")).toInt(),
                          query.FieldByName(QStringLiteral("folder")).toString(),
                          query.FieldByName(QStringLiteral("filename")).toString()});
    query.Close();
}

void TfrmPopupPreview::CreatePreview(int Direction) {
    const int count = static_cast<int>(m_list.size());
    if (AppConfig.WallpaperOrdered) {
        // From the entry on show; when it is no longer listed, from the current position.
        for (int i = 0; i < count; ++i)
            if (m_list[i].Id == ShownWallpaperId) {
                m_current = i;
                break;
            }
        if (count > 0) {
            if (Direction == 1)
                m_current = m_current + 1 < count ? m_current + 1 : 0;
            else
                m_current = m_current > 0 ? m_current - 1 : count - 1;
        }
    } else if (count > 0) {
        const int position = m_current + 1;
        int drawn = Random().Between(1, count);
        while (drawn == position && count >= 2) drawn = Random().Between(1, count);
        m_current = drawn - 1;
    }
    ShownWallpaperId = count > 0 ? m_list[m_current].Id : 0;
    if (count > 0) ShowThumbnail(m_list[m_current]);
}

void TfrmPopupPreview::ShowThumbnail(const Entry& entry) {
    const QString path = entry.Folder + entry.FileName;
    lblFilename->setText(entry.FileName.trimmed());
    const QString name = ExtractFileName(path);
    if (name.isEmpty()) return;
    const QFileInfo file(path);
    if (!file.exists() || file.isDir()) {
        lblFilename->setText(strFileNotFound);
        imgPreview->clear();
        return;
    }
    const QByteArray format = WallpaperPictureFormat(name);
    if (format.isEmpty()) return;
    // Whatever goes wrong with the picture is told in the name's place; the countdown goes on.
    try {
        // A JPEG picture is decoded only in the rows the Bilinear filter reads.
        const QImage thumbnail =
            ReadThumbnail24(path, format, QSize(kThumbnailWidth, kThumbnailHeight), nullptr, rfBilinear);
        imgPreview->setPixmap(QPixmap::fromImage(thumbnail));
    } catch (const std::exception&) {
        lblFilename->setText(strErrorReadingFile + QLatin1Char(' ') + name);
    }
}

void TfrmPopupPreview::cmdNextClick() {
    CreatePreview(1);
}

void TfrmPopupPreview::cmdPreviousClick() {
    CreatePreview(-1);
}

void TfrmPopupPreview::cmdRandomClick() {
    CreatePreview(0);
}

void TfrmPopupPreview::cmdProceedClick() {
    AppConfig.PendingWallpaperId = ShownWallpaperId;
    m_answered = true;
    close();
}

void TfrmPopupPreview::cmdCancelClick() {
    AppConfig.PendingWallpaperId = 0;
    AppConfig.LastChange = Now();
    m_answered = true;
    try {
        CalcNextChange();
    } catch (...) {
        // The error is shown, and the popup is gone all the same: the scheduler waits for it.
        close();
        throw;
    }
    close();
}

void TfrmPopupPreview::tmrCloseTimer() {
    if (m_seconds <= 0) {
        AppConfig.PendingWallpaperId = FirstShownWallpaperId;
        m_answered = true;
        close();
        return;
    }
    --m_seconds;
    lblNumSeconds->setText(QString::number(m_seconds));
}

void TfrmPopupPreview::FormClose() {
    tmrClose->stop();
    // Closed without an answer: the scheduler makes this change without offering it again once it
    // is due.
    if (!m_closed && !m_answered) AppConfig.PopupClosedFor = AppConfig.NextChange;
    m_closed = true;
    AppConfig.PopupShowing = false;
}

void TfrmPopupPreview::closeEvent(QCloseEvent* event) {
    // Whatever closes the window (its buttons, the countdown, the window manager) ends the popup.
    FormClose();
    event->accept();
}

void TfrmPopupPreview::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_transitionPlayed) return;
    m_transitionPlayed = true;
    PlayPixelateTransition(this, 50);
}
