#include "windows/settings/AdvancedOptions.h"

#include "core/ScreenSize.h"
#include "core/data/ConfigStore.h"
#include "core/data/tConfig.h"
#include "core/types/TColor.h"
#include "windows/support/ColorSelect.h"
#include "windows/support/Shape.h"
#include "windows/support/WindowSupport.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

namespace {
// The sample screen the percentage is drawn on.
constexpr int kSampleWidth = 177;
constexpr int kSampleHeight = 111;
} // namespace

TfrmAdvancedOptions::TfrmAdvancedOptions(QWidget* parent)
    : TDialogWindow(parent, &TfrmAdvancedOptions::cmdCancelClick) {
    setObjectName(QStringLiteral("frmAdvancedOptions"));
    Localizer = BuildWindow(
        this, [this] { Design(); }, [this] { FormCreate(); });
}

void TfrmAdvancedOptions::Design() {
    setWindowTitle(QStringLiteral("Advanced options"));
    setWindowFlags(kDialogFlags);
    setFixedSize(504, 438);

    auto picture = [](QWidget* parent, const char* name, const QString& resource) {
        auto* l = NewControl<QLabel>(parent, name);
        l->setAttribute(Qt::WA_TranslucentBackground);
        if (!resource.isEmpty()) {
            const QPixmap pixmap(resource);
            l->setPixmap(pixmap);
            l->resize(pixmap.size());
        }
        return l;
    };

    pnlOptions = NewControl<QFrame>(this, "pnlOptions", QRect(8, 8, 488, 384));
    pnlOptions->setFrameShape(QFrame::StyledPanel);

    lblImagePositioning = NewLabel(pnlOptions, "lblImagePositioning", QStringLiteral("Image positioning"));
    QFont bold = lblImagePositioning->font();
    bold.setBold(true);
    lblImagePositioning->setFont(bold);
    lblImagePositioning->setGeometry(15, 6, 300, 18);

    // The drawing, from back to front: the two monitors, the sample screen in the background colour,
    // the sample picture on it, the full-screen sample and the arrow between them.
    Image1 = picture(pnlOptions, "Image1", QStringLiteral(":/pictures/monitor.svg"));
    Image1->move(15, 28);
    Image2 = picture(pnlOptions, "Image2", QStringLiteral(":/pictures/monitor.svg"));
    Image2->move(254, 28);
    shpPreviewBack = NewControl<TShape>(pnlOptions, "shpPreviewBack");
    imgPreviewSmall = picture(pnlOptions, "imgPreviewSmall", QString());
    imgPreviewSmall->setPixmap(QPixmap(QStringLiteral(":/pictures/sample.svg")));
    imgPreviewSmall->setScaledContents(true);
    imgPreviewSmall->setGeometry(0, 0, 88, 55);
    imgFull = picture(pnlOptions, "imgFull", QStringLiteral(":/pictures/sample.svg"));
    Image3 = picture(pnlOptions, "Image3", QStringLiteral(":/pictures/arrow.svg"));
    Image3->move(219, 87);

    lblCalculated = NewLabel(pnlOptions, "lblCalculated", QStringLiteral("800x600"));
    lblCalculated->setAlignment(Qt::AlignCenter);
    lblCalculated->setGeometry(15, 206, Image1->width(), 18);
    lblActual = NewLabel(pnlOptions, "lblActual", QStringLiteral("1024x768"));
    lblActual->setAlignment(Qt::AlignCenter);
    lblActual->setGeometry(254, 206, Image2->width(), 18);

    lblBackgroundColor = NewLabel(pnlOptions, "lblBackgroundColor", QStringLiteral("Background color"));
    lblBackgroundColor->setGeometry(15, 234, 140, 22);
    clWallBackColor = NewControl<TsColorSelect>(pnlOptions, "clWallBackColor", QRect(160, 232, 56, 26));
    clWallBackColor->SetColorValue(clBlack);

    lblMinimumPercent = NewLabel(pnlOptions, "lblMinimumPercent", QStringLiteral("Minimum percentage"));
    lblMinimumPercent->setGeometry(254, 234, 140, 22);
    spnPrecentage = NewControl<QSpinBox>(pnlOptions, "spnPrecentage", QRect(398, 232, 75, 26));
    spnPrecentage->setRange(50, 95);
    spnPrecentage->setSingleStep(5);
    spnPrecentage->setValue(50);
    // The arrows only: no typing.
    spnPrecentage->findChild<QLineEdit*>()->setReadOnly(true);
    spnPrecentage->findChild<QLineEdit*>()->setMaxLength(2);

    pnlLegend = NewControl<QFrame>(pnlOptions, "pnlLegend", QRect(15, 268, 458, 110));
    pnlLegend->setFrameShape(QFrame::StyledPanel);
    // The legend's smaller font is set on each text itself: under a skin's style sheet a label takes
    // the application's font, not the one set on its panel.
    QFont small = pnlLegend->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    auto* legendLayout = new QVBoxLayout(pnlLegend);
    legendLayout->setContentsMargins(8, 4, 8, 0);
    legendLayout->setSpacing(0);
    auto legend = [&](const char* name, const char* text) {
        QLabel* l = NewLabel(pnlLegend, name, QString::fromLatin1(text) + QLatin1Char('\n'));
        l->setFont(small);
        l->setWordWrap(true);
        legendLayout->addWidget(l);
        return l;
    };
    lblTiled = legend("lblTiled", "TILED= Images with dimensions less than 50% of the screen size.");
    lblCentered =
        legend("lblCentered", "CENTERED = Images with dimensions from 50% to the <Minimum precentage> - 1.");
    lblFitScreen =
        legend("lblFitScreen", "FIT TO SCREEN = Images with dimensions from <Minimum precentage> to 100%.");
    legendLayout->addStretch();

    // OK is a dialog's own push button (auto-default, as NewButton's are not).
    cmdOk = NewControl<QPushButton>(this, "cmdOk", QRect(326, 400, 80, 28));
    cmdOk->setText(QStringLiteral("&Ok"));
    cmdOk->setDefault(true);
    cmdCancel = NewButton(this, "cmdCancel", QStringLiteral("&Cancel"), QRect(414, 400, 80, 28));

    ConnectGuarded(clWallBackColor, &TsColorSelect::ColorChanged, this,
                   &TfrmAdvancedOptions::clWallBackColorChange);
    OnChange(spnPrecentage, this, &TfrmAdvancedOptions::spnPrecentageChange);
    OnClick(cmdOk, this, &TfrmAdvancedOptions::cmdOkClick);
    OnClick(cmdCancel, this, &TfrmAdvancedOptions::cmdCancelClick);
}

void TfrmAdvancedOptions::PlaceInDrawing(QWidget* control, int left, int top, int width, int height) {
    // Qt lays windows out in its own units, which it scales on high-density screens: only the
    // origin, taken from the screen's scale in pixels, is brought back to them.
    const qreal ratio = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1.0;
    control->setGeometry(qRound(m_x / ratio) + left, qRound(m_y / ratio) + top, width, height);
}

void TfrmAdvancedOptions::FormCreate() {
    // The captions under the monitors; the screen's own size under the actual one.
    const QSize screen = ScreenSize();
    lblCalculated->resize(Image1->width(), lblCalculated->height());
    lblActual->resize(Image2->width(), lblActual->height());
    lblActual->setText(QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height()));
    // The sample screen's origin in the drawing, at the screen's scale.
    m_x = static_cast<int>(std::trunc(27.0f * AppConfig.DpiScale));
    m_y = static_cast<int>(std::trunc(44.0f * AppConfig.DpiScale));
    shpPreviewBack->setGeometry(Image1->x() + 12, Image1->y() + 16, Image1->width() - 24,
                                Image1->height() - 62);
    PlaceInDrawing(imgPreviewSmall, 44, 28, imgPreviewSmall->width(), imgPreviewSmall->height());
    imgFull->move(Image2->x() + 12, Image2->y() + 16);
    // The stored colour and percentage, and the drawing showing them.
    clWallBackColor->SetColorValue(AppConfig.WallpaperBackground);
    clWallBackColorChange();
    spnPrecentage->setValue(AppConfig.WallpaperResampleMinPercent);
    spnPrecentageChange();
}

void TfrmAdvancedOptions::clWallBackColorChange() {
    shpPreviewBack->SetBrushColor(TColorToQColor(clWallBackColor->ColorValue()));
}

void TfrmAdvancedOptions::spnPrecentageChange() {
    const double v = spnPrecentage->value();
    if (v < 50) return;
    const int p = static_cast<int>(std::trunc(v));
    const int width = p * kSampleWidth / 100;
    const int height = p * kSampleHeight / 100;
    PlaceInDrawing(imgPreviewSmall, (kSampleWidth - width) / 2, (kSampleHeight - height) / 2, width, height);
    const QSize screen = ScreenSize();
    lblCalculated->setText(QStringLiteral("%1x%2")
                               .arg(static_cast<qint64>(std::trunc(screen.width() * v / 100)))
                               .arg(static_cast<qint64>(std::trunc(screen.height() * v / 100))));
}

void TfrmAdvancedOptions::cmdOkClick() {
    const int percent = static_cast<int>(std::trunc(spnPrecentage->value()));
    // Stored first: a failed store leaves the record as it was too.
    StoreSettingsTogether([&] {
        SetConfigValue(Setting::WallpaperBackground, clWallBackColor->ColorValue());
        SetConfigValue(Setting::WallpaperResampleMinPercent, percent);
    });
    AppConfig.WallpaperBackground = clWallBackColor->ColorValue();
    AppConfig.WallpaperResampleMinPercent = static_cast<uint8_t>(percent);
    close();
}

void TfrmAdvancedOptions::cmdCancelClick() {
    close();
}
