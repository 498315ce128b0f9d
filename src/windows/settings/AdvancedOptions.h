#pragma once
// The advanced options: the smart fit's background colour and the minimum percentage of the screen
// from which a picture is stretched to the whole screen, with a drawing of their effect. Opened
// modally from the list window.

#include "windows/support/WindowSupport.h"

class QFrame;
class QLabel;
class QPushButton;
class QSpinBox;
class TQFormLocalizer;
class TsColorSelect;
class TShape;

class TfrmAdvancedOptions : public TDialogWindow {
    Q_OBJECT
public:
    explicit TfrmAdvancedOptions(QWidget* parent = nullptr);

    QFrame* pnlOptions = nullptr;
    QLabel* lblImagePositioning = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    QLabel* Image3 = nullptr;
    TShape* shpPreviewBack = nullptr;
    QLabel* imgPreviewSmall = nullptr;
    QLabel* imgFull = nullptr;
    QLabel* lblCalculated = nullptr;
    QLabel* lblActual = nullptr;
    QLabel* lblBackgroundColor = nullptr;
    TsColorSelect* clWallBackColor = nullptr;
    QLabel* lblMinimumPercent = nullptr;
    QSpinBox* spnPrecentage = nullptr;
    QFrame* pnlLegend = nullptr;
    QLabel* lblTiled = nullptr;
    QLabel* lblCentered = nullptr;
    QLabel* lblFitScreen = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    TQFormLocalizer* Localizer = nullptr;

    // The sample screen's origin inside the drawing, in the screen's pixels (tests check the placing).
    int OffsetX() const { return m_x; }
    int OffsetY() const { return m_y; }

public slots:
    void FormCreate();
    void clWallBackColorChange();
    void spnPrecentageChange();
    void cmdOkClick();
    void cmdCancelClick();

private:
    void Design();
    // Places a control of the drawing at (left, top) from the sample screen's origin, with that
    // size. The origin (X, Y) is in the screen's pixels; the rest is in the window's own units, in
    // which the monitor pictures grow with the screen's scaling too.
    void PlaceInDrawing(QWidget* control, int left, int top, int width, int height);

    int m_x = 0;
    int m_y = 0;
};
