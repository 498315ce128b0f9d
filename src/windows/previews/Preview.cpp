#include "windows/previews/Preview.h"

#include "core/Exceptions.h"
#include "core/Messages.h"
#include "core/Paths.h"
#include "core/ScreenSize.h"
#include "core/change/ScheduleCalc.h"
#include "core/data/ConfigStore.h"
#include "core/data/tConfig.h"
#include "core/data/uData.h"
#include "core/image/AlphaDrawing.h"
#include "core/image/Filters.h"
#include "core/image/Pictures.h"
#include "core/image/Resampler.h"
#include "core/image/SmartFit.h"
#include "core/types/DateTime.h"
#include "core/types/TColor.h"
#include "windows/support/Glyphs.h"
#include "windows/support/PictureBox.h"
#include "windows/support/WindowSeams.h"
#include "windows/support/WindowSupport.h"

#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <cmath>

namespace {

const QString kId = QStringLiteral("id");

QString RowPath(const TTable& files) {
    return files.FieldAsString(QStringLiteral("folder")) + files.FieldAsString(QStringLiteral("filename"));
}

} // namespace

TfrmPreview::TfrmPreview(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmPreview"));
    Localizer = BuildWindow(
        this, [this] { Design(); }, [this] { FormCreate(); });
}

void TfrmPreview::Design() {
    setWindowTitle(QStringLiteral("Preview"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    resize(747, 446);
    // The window takes the keys; its buttons never take the focus from it.
    setFocusPolicy(Qt::StrongFocus);

    // The picture fills the window; black wherever the picture does not reach.
    imgPreview = NewControl<TPictureBox>(this, "imgPreview", rect());
    QPalette black = imgPreview->palette();
    black.setColor(QPalette::Window, Qt::black);
    imgPreview->setPalette(black);

    pnlControls = NewControl<QFrame>(this, "pnlControls");
    pnlControls->setFrameShape(QFrame::StyledPanel);
    pnlControls->setAutoFillBackground(true);
    pnlControls->resize(330, 75);

    auto button = [this](const char* name, const char* hint, const QIcon& icon, QRect geometry) {
        QToolButton* b = NewPictureButton(
            pnlControls, name, QString::fromLatin1(hint), icon,
            geometry.size() - QSize(geometry.width() > 20 ? 18 : 4, geometry.height() > 20 ? 10 : 4),
            geometry);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    cmdPrevious = button("cmdPrevious", "Left arrow key", GlyphIcon(Glyph::Previous, 28), {8, 6, 50, 40});
    cmdSetWallpaper =
        button("cmdSetWallpaper", "ENTER key", GlyphIcon(Glyph::SetWallpaper, 28), {60, 6, 50, 40});
    cmdNext = button("cmdNext", "Right arrow key", GlyphIcon(Glyph::Next, 28), {112, 6, 50, 40});
    cmdExit = button("cmdExit", "ESC key", GlyphIcon(Glyph::Close, 28), {164, 6, 50, 40});
    cmdUL = button("cmdUL", "Numpad 7", PlaceIcon(0, 0, 16), {244, 4, 20, 20});
    cmdUC = button("cmdUC", "Numpad 8", PlaceIcon(1, 0, 16), {266, 4, 20, 20});
    cmdUR = button("cmdUR", "Numpad 9", PlaceIcon(2, 0, 16), {288, 4, 20, 20});
    cmdLL = button("cmdLL", "Numpad 1", PlaceIcon(0, 1, 16), {244, 26, 20, 20});
    cmdLC = button("cmdLC", "Numpad 2", PlaceIcon(1, 1, 16), {266, 26, 20, 20});
    cmdLR = button("cmdLR", "Numpad 3", PlaceIcon(2, 1, 16), {288, 26, 20, 20});
    // A skin's padding would leave the placement pictures a few pixels of their 20.
    pnlControls->setStyleSheet(
        QStringLiteral("QToolButton#cmdUL, QToolButton#cmdUC, QToolButton#cmdUR, QToolButton#cmdLL,"
                       " QToolButton#cmdLC, QToolButton#cmdLR { padding: 0px; }"));

    Bevel1 = NewControl<QFrame>(pnlControls, "Bevel1", QRect(17, 50, 295, 2));
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);

    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSize(8);
    QPalette blue = pnlControls->palette();
    blue.setColor(QPalette::WindowText, TColorToQColor(8542779));
    auto fileLabel = [&](const char* name, const char* text) {
        QLabel* l = NewLabel(pnlControls, name, QString::fromLatin1(text), QRect(17, 54, 295, 17));
        l->setAlignment(Qt::AlignCenter);
        l->setFont(tahoma);
        l->setPalette(blue);
        return l;
    };
    lblImageFile = fileLabel("lblImageFile", "00000.JPG");
    lblWallpaperSet = fileLabel("lblWallpaperSet", "The wallpaper is set");
    lblWallpaperSet->hide();

    objTimer = NewTimer(this, "objTimer", 3000);

    OnClick(cmdExit, this, &TfrmPreview::cmdExitClick);
    OnClick(cmdUL, this, &TfrmPreview::cmdULClick);
    OnClick(cmdUC, this, &TfrmPreview::cmdUCClick);
    OnClick(cmdUR, this, &TfrmPreview::cmdURClick);
    OnClick(cmdLL, this, &TfrmPreview::cmdLLClick);
    OnClick(cmdLC, this, &TfrmPreview::cmdLCClick);
    OnClick(cmdLR, this, &TfrmPreview::cmdLRClick);
    OnClick(cmdNext, this, &TfrmPreview::cmdNextClick);
    OnClick(cmdPrevious, this, &TfrmPreview::cmdPreviousClick);
    OnClick(cmdSetWallpaper, this, &TfrmPreview::cmdSetWallpaperClick);
    OnTimer(objTimer, this, &TfrmPreview::objTimerTimer);
}

void TfrmPreview::FormCreate() {
    // The whole primary screen, counted in its own pixels (ScreenSize) and placed in the toolkit's
    // units.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    const QSize physical = ScreenSize();
    setGeometry(QRect(screen ? screen->geometry().topLeft() : QPoint(),
                      QSize(static_cast<int>(std::lround(physical.width() / ratio)),
                            static_cast<int>(std::lround(physical.height() / ratio)))));

    // The entry the list window asks for is its current row.
    if (TTable* files = dataMod && dataMod->tabFiles.Active() ? &dataMod->tabFiles : nullptr;
        files && files->RecordCount() > 0 && RowPath(*files) == AppConfig.SelectedPath)
        m_shownId = files->FieldAsInteger(kId);

    // A picture that cannot be read is reported, and the window still opens (black) so the user can
    // step on to the next one or close it.
    Guarded([this] { PreviewImage(); });
    cmdLCClick();
    show();
    raise();
    activateWindow();
    setFocus();
}

void TfrmPreview::keyPressEvent(QKeyEvent* event) {
    Guarded([this, event] { FormKeyDown(event->key(), event->modifiers()); });
}

void TfrmPreview::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    imgPreview->setGeometry(rect());
}

void TfrmPreview::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    switch (key) {
    case Qt::Key_Escape:
        cmdExitClick();
        return;
    // With Num Lock off the keypad's 4 and 6 are arrows too.
    case Qt::Key_Left:
        cmdPreviousClick();
        return;
    case Qt::Key_Right:
        cmdNextClick();
        return;
    // Even while the button is disabled: Enter applies the picture again.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        cmdSetWallpaperClick();
        return;
    default:
        break;
    }
    // The keypad's digits, which it sends only while Num Lock is on; the digits of the main keyboard
    // do nothing.
    if (!(modifiers & Qt::KeypadModifier)) return;
    switch (key) {
    case Qt::Key_1:
        cmdLLClick();
        break;
    case Qt::Key_2:
        cmdLCClick();
        break;
    case Qt::Key_3:
        cmdLRClick();
        break;
    case Qt::Key_7:
        cmdULClick();
        break;
    case Qt::Key_8:
        cmdUCClick();
        break;
    case Qt::Key_9:
        cmdURClick();
        break;
    default:
        break;
    }
}

void TfrmPreview::cmdExitClick() {
    close();
}

void TfrmPreview::MovePanel(int left, int top) {
    pnlControls->hide();
    pnlControls->move(left, top);
    pnlControls->show();
}

void TfrmPreview::cmdULClick() {
    MovePanel(0, 0);
}

void TfrmPreview::cmdUCClick() {
    MovePanel(width() / 2 - pnlControls->width() / 2, 0);
}

void TfrmPreview::cmdURClick() {
    MovePanel(width() - pnlControls->width(), 0);
}

void TfrmPreview::cmdLLClick() {
    MovePanel(0, height() - pnlControls->height());
}

void TfrmPreview::cmdLCClick() {
    MovePanel(width() / 2 - pnlControls->width() / 2, height() - pnlControls->height());
}

void TfrmPreview::cmdLRClick() {
    MovePanel(width() - pnlControls->width(), height() - pnlControls->height());
}

void TfrmPreview::PreviewImage() {
    const QString path = AppConfig.SelectedPath;
    const QFileInfo file(path);
    // A missing file changes nothing: the last picture and its name stay.
    if (!file.exists() || file.isDir()) return;
    const QString name = ExtractFileName(path);
    lblImageFile->setText(name);
    const QByteArray format = WallpaperPictureFormat(name);
    if (format.isEmpty()) return;

    QImage bitmap;
    try {
        bitmap = ReadBitmap24(path, format);
    } catch (const EConvertError&) {
        throw EConvertError(strErrorReadingFile + QLatin1Char(' ') + name);
    }
    // The smart fit's layout whatever the placement setting, with the cheaper of the smooth filters.
    const tWallConf fit = CalcSmartFit(bitmap.width(), bitmap.height());
    if (fit.NeedResample) ResampleBitmap(bitmap, fit.Width, fit.Height, rfBilinear);
    // Centred on the screen as the wallpaper is: a fitted picture higher than the screen is cut at
    // the top and the bottom.
    const QSize screen = ScreenSize();
    QImage canvas(screen, QImage::Format_RGB32);
    if (canvas.isNull()) throw EConvertError(strErrorReadingFile + QLatin1Char(' ') + name);
    canvas.fill(TColorToQColor(AppConfig.WallpaperBackground));
    {
        QPainter painter(&canvas);
        DrawBitmapAlpha(painter, (screen.width() - bitmap.width()) / 2,
                        (screen.height() - bitmap.height()) / 2, bitmap, 100);
    }
    imgPreview->SetPicture(std::move(canvas));
    imgPreview->repaint();
}

TTable* TfrmPreview::ListAtShownEntry() {
    if (!dataMod || !dataMod->tabFiles.Active()) return nullptr;
    TTable& files = dataMod->tabFiles;
    if (files.RecordCount() <= 0) return nullptr;
    // When the entry on show is gone, the current row stands in for it.
    if (m_shownId > 0 && files.FieldAsInteger(kId) != m_shownId) files.Locate(kId, m_shownId);
    return &files;
}

void TfrmPreview::Step(bool forward) {
    TTable* files = ListAtShownEntry();
    if (!files) return;
    if (forward) {
        files->Next();
        if (files->Eof()) files->First();
    } else {
        files->Prior();
        if (files->Bof()) files->Last();
    }
    m_shownId = files->FieldAsInteger(kId);
    AppConfig.SelectedPath = RowPath(*files);
    PreviewImage();
    cmdSetWallpaper->setEnabled(true);
}

void TfrmPreview::cmdNextClick() {
    Step(true);
}

void TfrmPreview::cmdPreviousClick() {
    Step(false);
}

void TfrmPreview::cmdSetWallpaperClick() {
    // A notice still up from the last set must not outlive its timer: it would tell of a failed set
    // that the wallpaper is set.
    objTimerTimer();
    TTable* files = ListAtShownEntry();
    if (!files) return;
    const QString path = RowPath(*files);
    const int32_t id = files->FieldAsInteger(kId);
    const QString error = WallpaperChanger()(path, AppConfig);
    if (!error.isEmpty()) {
        ShowErrorBox(error);
    } else {
        lblImageFile->hide();
        lblWallpaperSet->show();
        objTimer->start();
    }
    RememberLastWallpaper(id);
    AppConfig.LastChange = Now();
    CalcNextChange();
    cmdSetWallpaper->setEnabled(false);
}

void TfrmPreview::objTimerTimer() {
    lblWallpaperSet->hide();
    lblImageFile->show();
    objTimer->stop();
}
