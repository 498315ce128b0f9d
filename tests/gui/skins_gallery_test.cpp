// Every shipped skin on every standard control: a gallery window, an open menu, a combo box's drop-down,
// a tooltip and a message box are drawn under each skin and saved as PNG pictures in the build tree
// (tests/skins-gallery/<skin>.png) for a person to look at. The checks make sure the skin really took
// hold: its colours are on screen, also on the pop-ups, and its pictures (the check mark) were found
// inside the archive.
#include "Looks.h"
#include "StartedMainForm.h"
#include "Waits.h"
#include "tray/Schedule.h"
#include "windows/previews/Preview.h"
#include "windows/support/Glyphs.h"
#include "windows/support/MessageBoxes.h"
#include "windows/support/SkinManager.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct Gallery {
    QMainWindow window;
    QPushButton* defaultButton = nullptr;
    QPushButton* plainButton = nullptr;
    QCheckBox* checkedBox = nullptr;
    QComboBox* combo = nullptr;
    QWidget* page = nullptr;

    Gallery() {
        window.resize(860, 640);
        window.setWindowTitle("Gallery");
        QMenuBar* bar = window.menuBar();
        for (const char* title : {"&File", "&Edit", "&View", "&Help"}) bar->addMenu(title);
        QToolBar* tools = window.addToolBar("Tools");
        tools->addAction(window.style()->standardIcon(QStyle::SP_MediaSkipForward), "Next");
        tools->addAction(window.style()->standardIcon(QStyle::SP_MediaSkipBackward), "Previous");
        QAction* checked = tools->addAction(window.style()->standardIcon(QStyle::SP_DialogYesButton), "On");
        checked->setCheckable(true);
        checked->setChecked(true);
        tools->addSeparator();
        tools->addWidget(new QLabel("Tool bar "));
        window.statusBar()->showMessage("Ready");

        page = new QWidget;
        auto* grid = new QGridLayout(page);
        grid->setSpacing(10);
        window.setCentralWidget(page);

        // Buttons
        auto* buttons = new QGroupBox("Buttons");
        auto* bl = new QGridLayout(buttons);
        plainButton = new QPushButton("Push button");
        defaultButton = new QPushButton("Default");
        defaultButton->setDefault(true);
        auto* disabled = new QPushButton("Disabled");
        disabled->setEnabled(false);
        auto* toggled = new QPushButton("Toggled");
        toggled->setCheckable(true);
        toggled->setChecked(true);
        auto* withMenu = new QPushButton("Menu");
        withMenu->setMenu(new QMenu(withMenu));
        bl->addWidget(plainButton, 0, 0);
        bl->addWidget(defaultButton, 0, 1);
        bl->addWidget(disabled, 0, 2);
        bl->addWidget(toggled, 1, 0);
        bl->addWidget(withMenu, 1, 1);
        auto* toolRow = new QHBoxLayout;
        auto* tool = new QToolButton;
        tool->setText("Tool");
        auto* toolMenu = new QToolButton;
        toolMenu->setText("Split");
        toolMenu->setPopupMode(QToolButton::MenuButtonPopup);
        toolMenu->setMenu(new QMenu(toolMenu));
        auto* toolIcon = new QToolButton;
        toolIcon->setIcon(window.style()->standardIcon(QStyle::SP_DirOpenIcon));
        toolIcon->setPopupMode(QToolButton::InstantPopup);
        toolIcon->setMenu(new QMenu(toolIcon));
        toolRow->addWidget(tool);
        toolRow->addWidget(toolMenu);
        toolRow->addWidget(toolIcon);
        bl->addLayout(toolRow, 1, 2);
        grid->addWidget(buttons, 0, 0);

        // Choices
        auto* choices = new QGroupBox("Choices");
        choices->setCheckable(true);
        auto* cl = new QGridLayout(choices);
        auto* unchecked = new QCheckBox("Check box");
        checkedBox = new QCheckBox("Checked");
        checkedBox->setChecked(true);
        auto* partial = new QCheckBox("Partly");
        partial->setTristate(true);
        partial->setCheckState(Qt::PartiallyChecked);
        auto* offBox = new QCheckBox("Disabled");
        offBox->setChecked(true);
        offBox->setEnabled(false);
        auto* radioA = new QRadioButton("Radio");
        auto* radioB = new QRadioButton("Selected");
        radioB->setChecked(true);
        auto* radioC = new QRadioButton("Disabled");
        radioC->setEnabled(false);
        cl->addWidget(unchecked, 0, 0);
        cl->addWidget(checkedBox, 0, 1);
        cl->addWidget(partial, 0, 2);
        cl->addWidget(offBox, 0, 3);
        cl->addWidget(radioA, 1, 0);
        cl->addWidget(radioB, 1, 1);
        cl->addWidget(radioC, 1, 2);
        grid->addWidget(choices, 0, 1);

        // Fields
        auto* fields = new QGroupBox("Fields");
        auto* fl = new QGridLayout(fields);
        auto* edit = new QLineEdit("Line edit");
        edit->selectAll();
        auto* hint = new QLineEdit;
        hint->setPlaceholderText("Placeholder");
        auto* offEdit = new QLineEdit("Disabled");
        offEdit->setEnabled(false);
        auto* spin = new QSpinBox;
        spin->setValue(42);
        auto* dspin = new QDoubleSpinBox;
        dspin->setValue(3.5);
        auto* time = new QDateTimeEdit(QDateTime(QDate(2008, 1, 5), QTime(8, 30)));
        time->setDisplayFormat("yyyy-MM-dd HH:mm");
        auto* dateDrop = new QDateEdit(QDate(2008, 1, 5));
        dateDrop->setCalendarPopup(true);
        combo = new QComboBox;
        combo->addItems({"Stretch", "Centre", "Tile", "Smart fit"});
        auto* editable = new QComboBox;
        editable->setEditable(true);
        editable->addItems({"Editable"});
        auto* offCombo = new QComboBox;
        offCombo->addItem("Disabled");
        offCombo->setEnabled(false);
        fl->addWidget(edit, 0, 0);
        fl->addWidget(hint, 0, 1);
        fl->addWidget(offEdit, 0, 2);
        fl->addWidget(spin, 1, 0);
        fl->addWidget(dspin, 1, 1);
        fl->addWidget(time, 1, 2);
        fl->addWidget(combo, 2, 0);
        fl->addWidget(editable, 2, 1);
        fl->addWidget(offCombo, 2, 2);
        fl->addWidget(dateDrop, 3, 0);
        grid->addWidget(fields, 1, 0);

        // Ranges
        auto* ranges = new QGroupBox("Ranges");
        auto* rl = new QGridLayout(ranges);
        auto* slider = new QSlider(Qt::Horizontal);
        slider->setValue(60);
        auto* offSlider = new QSlider(Qt::Horizontal);
        offSlider->setValue(30);
        offSlider->setEnabled(false);
        auto* vslider = new QSlider(Qt::Vertical);
        vslider->setValue(40);
        auto* progress = new QProgressBar;
        progress->setValue(65);
        auto* busy = new QProgressBar;
        busy->setValue(20);
        busy->setTextVisible(false);
        auto* hscroll = new QScrollBar(Qt::Horizontal);
        hscroll->setRange(0, 100);
        hscroll->setPageStep(30);
        hscroll->setValue(25);
        rl->addWidget(slider, 0, 0);
        rl->addWidget(offSlider, 1, 0);
        rl->addWidget(progress, 2, 0);
        rl->addWidget(busy, 3, 0);
        rl->addWidget(hscroll, 4, 0);
        rl->addWidget(vslider, 0, 1, 5, 1);
        grid->addWidget(ranges, 1, 1);

        // Views inside tabs
        auto* tabs = new QTabWidget;
        auto* list = new QListWidget;
        for (int i = 1; i <= 12; ++i) {
            auto* item = new QListWidgetItem(QString("Picture %1.jpg").arg(i), list);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(i % 3 ? Qt::Checked : Qt::Unchecked);
        }
        list->setCurrentRow(1);
        auto* tree = new QTreeWidget;
        tree->setHeaderLabels({"Folder", "Pictures"});
        for (int i = 0; i < 6; ++i) {
            auto* top = new QTreeWidgetItem(tree, {QString("Folder %1").arg(i + 1), QString::number(10 * i)});
            for (int j = 0; j < 3; ++j) new QTreeWidgetItem(top, {QString("Sub %1").arg(j + 1), "3"});
        }
        tree->expandItem(tree->topLevelItem(0));
        tree->setCurrentItem(tree->topLevelItem(0)->child(1));
        auto* table = new QTableWidget(12, 3);
        table->setHorizontalHeaderLabels({"File", "Size", "Date"});
        for (int r = 0; r < 12; ++r)
            for (int c = 0; c < 3; ++c)
                table->setItem(r, c, new QTableWidgetItem(QString("Cell %1,%2").arg(r + 1).arg(c + 1)));
        table->setAlternatingRowColors(true);
        table->setSortingEnabled(true);
        table->sortByColumn(0, Qt::AscendingOrder);
        table->selectRow(2);
        table->horizontalHeader()->setStretchLastSection(true);
        auto* text = new QPlainTextEdit("Plain text edit\nwith a second line");
        tabs->addTab(table, "Table");
        tabs->addTab(list, "List");
        tabs->addTab(text, "Text");
        auto* disabledTab = new QWidget;
        tabs->addTab(disabledTab, "Disabled");
        tabs->setTabEnabled(3, false);
        auto* split = new QHBoxLayout;
        split->addWidget(tabs, 3);
        split->addWidget(tree, 2);
        grid->addLayout(split, 2, 0, 1, 2);
    }
};

QMenu* MakeMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    QStyle* style = parent->style();
    menu->addAction(style->standardIcon(QStyle::SP_MediaSkipForward), "Next wallpaper");
    menu->addAction(style->standardIcon(QStyle::SP_MediaSkipBackward), "Previous wallpaper");
    menu->addSeparator();
    QMenu* sub = menu->addMenu("Calendar");
    sub->addAction("Calendar theme settings...");
    QAction* check = menu->addAction("Include calendar in wallpaper");
    check->setCheckable(true);
    check->setChecked(true);
    auto* group = new QActionGroup(menu);
    for (const char* text : {"Ordered", "Random"}) {
        QAction* choice = menu->addAction(text);
        choice->setCheckable(true);
        group->addAction(choice);
    }
    group->actions().first()->setChecked(true);
    menu->addAction("Disabled item")->setEnabled(false);
    menu->addSeparator();
    menu->addAction("Exit");
    return menu;
}

QImage Grab(QWidget* widget) {
    return widget->grab().toImage();
}

// The gallery and its pop-ups side by side, as one picture.
QImage Compose(const QImage& window, const std::vector<QImage>& popups, QColor back) {
    int width = 0, height = 0;
    for (const QImage& p : popups) {
        width += p.width() + 16;
        height = std::max(height, p.height());
    }
    QImage sheet(std::max(window.width(), width) + 16, window.height() + height + 48, QImage::Format_RGB32);
    sheet.fill(back);
    QPainter painter(&sheet);
    painter.drawImage(8, 8, window);
    int x = 8;
    for (const QImage& p : popups) {
        painter.drawImage(x, window.height() + 32, p);
        x += p.width() + 16;
    }
    return sheet;
}

int CountNear(const QImage& image, const QRect& rect, QColor colour, int tolerance) {
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) <= tolerance &&
                std::abs(c.green() - colour.green()) <= tolerance &&
                std::abs(c.blue() - colour.blue()) <= tolerance)
                ++count;
        }
    return count;
}

struct ShippedSkin {
    const char* name;
    QColor window, button, accent;
    QColor menu, list, tip; // the faces of menus, lists and tooltips
};

// The share of rect's pixels within tolerance of colour.
double ShareNear(const QImage& image, const QRect& rect, QColor colour, int tolerance = 2) {
    return double(CountNear(image, rect, colour, tolerance)) / (rect.width() * rect.height());
}

class SkinGalleryTest : public ::testing::TestWithParam<ShippedSkin> {};

// The shipped skin in effect while the manager lives.
void Activate(TsSkinManager& manager, const ShippedSkin& skin) {
    manager.SetSkinDirectory(QStringLiteral(KELBO_SHIPPED_DIR) + "/skins");
    manager.SetSkinName(skin.name);
    manager.SetActive(true);
    ASSERT_TRUE(manager.Active()) << manager.LastError().toStdString();
}

TEST_P(SkinGalleryTest, EveryStandardControlIsDrawnByTheSkin) {
    const ShippedSkin skin = GetParam();
    TsSkinManager manager;
    ASSERT_NO_FATAL_FAILURE(Activate(manager, skin));

    Gallery gallery;
    gallery.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&gallery.window));
    const QImage window = Grab(&gallery.window);

    // The skin's own colours: the window surface, a plain and a default button's face.
    EXPECT_EQ(window.pixelColor(gallery.page->mapTo(&gallery.window, QPoint(2, 2))), skin.window);
    const QImage plain = Grab(gallery.plainButton);
    EXPECT_EQ(plain.pixelColor(4, plain.height() / 2), skin.button);
    const QImage def = Grab(gallery.defaultButton);
    EXPECT_EQ(def.pixelColor(4, def.height() / 2), skin.accent);

    // The check mark is a picture inside the skin: white strokes on the accent colour.
    QStyleOptionButton option;
    option.initFrom(gallery.checkedBox);
    const QRect indicator = gallery.checkedBox->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option,
                                                                        gallery.checkedBox);
    const QImage box = Grab(gallery.checkedBox);
    EXPECT_GT(CountNear(box, indicator, skin.accent, 8), 20);
    EXPECT_GT(CountNear(box, indicator, Qt::white, 40), 6);

    // Pop-ups: the tray-like menu, the combo box's list, a tooltip and a message box.
    QMenu* menu = MakeMenu(&gallery.window);
    menu->popup(gallery.window.geometry().center());
    menu->setActiveAction(menu->actions().at(1));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    const QImage menuImage = Grab(menu);
    // The menu's face, and its highlighted item in the accent colour.
    const QRect highlighted = menu->actionGeometry(menu->actions().at(1));
    EXPECT_GT(ShareNear(menuImage, menu->actionGeometry(menu->actions().at(0)), skin.menu), 0.6);
    EXPECT_GT(ShareNear(menuImage, highlighted, skin.accent), 0.4); // white letters on it

    gallery.combo->showPopup();
    QWidget* dropDown = gallery.combo->view()->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dropDown));
    gallery.combo->view()->setCurrentIndex(gallery.combo->model()->index(2, 0));
    const QImage dropDownImage = Grab(dropDown);
    // The list's face, and the chosen entry in the accent colour.
    const auto itemRect = [&](int row) {
        const QRect r = gallery.combo->view()->visualRect(gallery.combo->model()->index(row, 0));
        return QRect(gallery.combo->view()->viewport()->mapTo(dropDown, r.topLeft()), r.size());
    };
    EXPECT_GT(ShareNear(dropDownImage, itemRect(0), skin.list), 0.6);
    EXPECT_GT(ShareNear(dropDownImage, itemRect(2), skin.accent), 0.4);
    gallery.combo->hidePopup();

    QToolTip::showText(gallery.window.geometry().center(), "Change the wallpaper now", &gallery.window);
    QWidget* tip = nullptr;
    ASSERT_SOON([&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->inherits("QTipLabel") && top->isVisible()) tip = top;
        return tip != nullptr;
    }());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tip));
    const QImage tipImage = Grab(tip);
    ASSERT_FALSE(tipImage.isNull());
    EXPECT_GT(ShareNear(tipImage, tipImage.rect(), skin.tip), 0.5);
    QToolTip::hideText();

    QMessageBox box2(QMessageBox::Question, "Kelbo Wallpaper Vozirid", "Are you sure you want to exit?",
                     QMessageBox::Yes | QMessageBox::No, &gallery.window);
    box2.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box2));
    const QImage boxImage = Grab(&box2);
    // The box on the window colour, its buttons with the skin's faces.
    EXPECT_GT(ShareNear(boxImage, boxImage.rect(), skin.window), 0.5);
    QAbstractButton* no = box2.button(QMessageBox::No);
    const QImage noImage = Grab(no);
    EXPECT_EQ(noImage.pixelColor(4, noImage.height() / 2), skin.button);
    box2.hide();
    menu->hide();

    const QString folder = QCoreApplication::applicationDirPath() + "/skins-gallery";
    QDir().mkpath(folder);
    const QString file = folder + "/" + skin.name + ".png";
    ASSERT_TRUE(Compose(window, {menuImage, dropDownImage, tipImage, boxImage}, skin.window).save(file));
    std::cout << "gallery: " << file.toStdString() << std::endl;
}

// How a picture in a zone looks to a user: how many of its pixels differ from the zone's surface (its
// most common colour), how far the strongest quarter of them stands out from it, and how far the
// middle of the picture (of the box round every pixel it changes) stands out from it.
struct PictureInk {
    int Pixels = 0;
    double Contrast = 1;
    double Middle = 1;
};
PictureInk InkOf(const QImage& image, const QRect& zone) {
    QHash<QRgb, int> counts;
    for (int y = zone.top(); y <= zone.bottom(); ++y)
        for (int x = zone.left(); x <= zone.right(); ++x) ++counts[image.pixel(x, y)];
    QRgb surface = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) most = it.value(), surface = it.key();
    std::vector<double> ink;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double contrast = Contrast(QColor(it.key()), QColor(surface));
        if (contrast >= 1.3) ink.insert(ink.end(), it.value(), contrast);
    }
    if (ink.empty()) return {};
    std::sort(ink.begin(), ink.end(), std::greater<>());
    QRect covered;
    for (int y = zone.top(); y <= zone.bottom(); ++y)
        for (int x = zone.left(); x <= zone.right(); ++x)
            if (image.pixel(x, y) != surface) covered |= QRect(x, y, 1, 1);
    return {int(ink.size()), ink[ink.size() / 4],
            Contrast(image.pixelColor(covered.center()), QColor(surface))};
}

// A desktop icon theme that gives every standard picture one drawing, made at 16 and 32 pixels on a
// 16-pixel grid.
class OnePictureTheme final : public QProxyStyle {
public:
    explicit OnePictureTheme(std::function<void(QPainter&)> paint)
        : QProxyStyle(QStyleFactory::create("Fusion")), m_paint(std::move(paint)) {}
    QIcon standardIcon(StandardPixmap, const QStyleOption*, const QWidget*) const override {
        QIcon icon;
        for (const int side : {16, 32}) {
            QPixmap pixmap(side, side);
            pixmap.fill(Qt::transparent);
            QPainter p(&pixmap);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(side / 16.0, side / 16.0);
            m_paint(p);
            p.end();
            icon.addPixmap(pixmap);
        }
        return icon;
    }

private:
    std::function<void(QPainter&)> m_paint;
};

// Pale grey pictures, as some themes' older pictures are.
QStyle* PaleIconTheme() {
    return new OnePictureTheme([](QPainter& p) {
        p.setPen(QPen(QColor(190, 190, 190), 1.5));
        p.setBrush(QColor(214, 214, 214));
        p.drawPolygon(QPolygonF({QPointF(2, 3), QPointF(9, 8), QPointF(2, 13)}));
        p.drawRect(QRectF(10, 3, 3, 10));
    });
}

// Dark pictures, as symbolic themes draw them in the dark grey of their strokes: a solid disc, so that
// the middle of a picture is the picture itself.
QStyle* DarkIconTheme() {
    return new OnePictureTheme([](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(46, 52, 54));
        p.drawEllipse(QRectF(2, 2, 12, 12));
    });
}

// The pictures of the tray menu can be made out under every look, whatever pictures the desktop's icon
// theme gives the menu: each one's strongest strokes stand out at least 3:1 from the menu's face, at
// the size the menu draws them. A dark picture in a light rim on a dark menu passes that by its rim
// alone, so where the picture is known to be solid (the dark theme's disc) its middle must stand out
// as well.
TEST(TrayMenuPictures, StandOutFromTheMenuUnderEveryLook) {
    const QString style = QApplication::style()->name();
    enum IconTheme { StylesOwn, Pale, Dark };
    for (const QString& look : ShippedLooks())
        for (const IconTheme theme : {StylesOwn, Pale, Dark}) {
            const std::string where = "look \"" + look.toStdString() + "\", " +
                                      (theme == Pale   ? "pale icon theme"
                                       : theme == Dark ? "dark icon theme"
                                                       : "the style's own pictures");
            if (theme == Pale) QApplication::setStyle(PaleIconTheme());
            if (theme == Dark) QApplication::setStyle(DarkIconTheme());
            {
                LookInEffect effect(look);
                ASSERT_TRUE(effect.Applied()) << effect.Error().toStdString();
                StartedMainForm tray;
                // The menu's pictures are fetched when it first opens.
                emit tray.mnuPop->aboutToShow();
                int pictures = 0;
                for (QMenu* menu :
                     {tray.mnuPop, tray.mnuCalendar, tray.mnuSchedule, tray.mnuFolderMonitoring}) {
                    menu->ensurePolished();
                    menu->adjustSize();
                    const QImage image = Grab(menu);
                    for (QAction* action : menu->actions()) {
                        if (action->icon().isNull() || action->isSeparator()) continue;
                        ++pictures;
                        const QRect item = menu->actionGeometry(action);
                        // The picture's column at the item's left, a square as high as the item.
                        const QRect zone(item.topLeft(),
                                         QSize(std::min(item.height(), item.width()), item.height()));
                        const PictureInk ink = InkOf(image, zone);
                        const std::string what = where + ", menu item " + action->text().toStdString();
                        EXPECT_GE(ink.Pixels, 20) << what;
                        EXPECT_GE(ink.Contrast, 3.0) << what;
                        if (theme == Dark) EXPECT_GE(ink.Middle, 3.0) << what;
                    }
                }
                EXPECT_GE(pictures, 10) << where << ": the tray menu shows too few pictures";
            }
            QApplication::setStyle(style);
        }
}

// The pictures of the full-screen preview's buttons can be made out under the skin: each one's
// strongest strokes stand out at least 3:1 from the button's face.
TEST_P(SkinGalleryTest, EveryPreviewButtonPictureStandsOut) {
    const ShippedSkin skin = GetParam();
    TsSkinManager manager;
    ASSERT_NO_FATAL_FAILURE(Activate(manager, skin));
    const int enough = 12; // a 16-pixel picture draws far more
    TfrmPreview preview;
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    for (QToolButton* button : preview.findChildren<QToolButton*>()) {
        if (button->icon().isNull()) continue;
        const QImage image = Grab(button);
        const PictureInk ink = InkOf(image, image.rect());
        EXPECT_GE(ink.Pixels, enough)
            << skin.name << " preview button " << button->objectName().toStdString();
        EXPECT_GE(ink.Contrast, 3.0) << skin.name << " preview button " << button->objectName().toStdString();
        // The picture keeps the size it was given: no padding squeezes it.
        const QSize shown = button->iconSize().boundedTo(button->contentsRect().size());
        EXPECT_GE(shown.width(), std::min(16, button->iconSize().width()))
            << skin.name << " preview button " << button->objectName().toStdString();
    }
    preview.close();
}

// A pale picture redrawn in the ink keeps its inner lines: only the strongest quarter of its strokes
// takes the ink itself, so a fill paler than its outline stays paler than the ink. The picture: an
// outline (44 of its 144 pixels at 16 x 16) round a lighter fill.
TEST(PaleIcons, TheRedrawKeepsAFillApartFromItsOutline) {
    QIcon pale;
    for (const int scale : {1, 2}) {
        QPixmap pixmap(16 * scale, 16 * scale);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.fillRect(2 * scale, 2 * scale, 12 * scale, 12 * scale, QColor(190, 190, 190));
        p.fillRect(3 * scale, 3 * scale, 10 * scale, 10 * scale, QColor(214, 214, 214));
        p.end();
        pale.addPixmap(pixmap);
    }
    const QColor surface(243, 244, 246), ink(31, 35, 40);
    const QIcon redrawn = Legible(pale, 16, surface, ink);
    for (const int scale : {1, 2}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        const QImage image = redrawn.pixmap(QSize(16, 16), scale).toImage();
        ASSERT_EQ(image.width(), 16 * scale);
        const QColor outline = image.pixelColor(2 * scale, 8 * scale),
                     fill = image.pixelColor(8 * scale, 8 * scale);
        EXPECT_GE(Contrast(outline, surface), 3.0) << outline.name().toStdString();
        EXPECT_GE(Contrast(fill, ink), 2.0) << fill.name().toStdString();
        EXPECT_GE(Contrast(fill, surface), 1.5) << fill.name().toStdString();
    }
}

// A desktop whose own boxes lay their buttons out its way (GNOME and macOS put No before Yes).
class DesktopButtonLayout final : public QProxyStyle {
public:
    explicit DesktopButtonLayout(int layout)
        : QProxyStyle(QStyleFactory::create("Fusion")), m_layout(layout) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        return hint == SH_DialogButtonLayout ? m_layout : QProxyStyle::styleHint(hint, option, widget, data);
    }

private:
    int m_layout;
};

// The program's questions (the exit question, the list's remove-all question) are the system's Yes/No
// box on every desktop and under every look: Yes first, and Yes the default button, so that Enter
// answers Yes.
TEST(QuestionBoxes, YesComesFirstAndIsTheDefaultUnderEveryLook) {
    InstallWidgetMessageBoxes();
    const QString style = QApplication::style()->name();
    for (const int desktop : {QDialogButtonBox::WinLayout, QDialogButtonBox::KdeLayout,
                              QDialogButtonBox::GnomeLayout, QDialogButtonBox::MacLayout}) {
        QApplication::setStyle(new DesktopButtonLayout(desktop));
        for (const QString& look : ShippedLooks()) {
            LookInEffect effect(look);
            ASSERT_TRUE(effect.Applied()) << effect.Error().toStdString();
            for (const char* question :
                 {"Are you sure you want to exit?", "Are you sure you want to remove all files?"}) {
                SCOPED_TRACE("desktop layout " + std::to_string(desktop) + ", look \"" + look.toStdString() +
                             "\", " + question);
                bool seen = false;
                QTimer wait;
                QObject::connect(&wait, &QTimer::timeout, [&] {
                    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                    if (!box || !box->isVisible()) return;
                    wait.stop();
                    seen = true;
                    QAbstractButton* yes = box->button(QMessageBox::Yes);
                    QAbstractButton* no = box->button(QMessageBox::No);
                    EXPECT_EQ(box->buttons().size(), 2);
                    if (yes && no) {
                        EXPECT_LT(yes->mapTo(box, QPoint()).x(), no->mapTo(box, QPoint()).x())
                            << "No comes first";
                        auto* yesButton = qobject_cast<QPushButton*>(yes);
                        EXPECT_TRUE(yesButton && yesButton->isDefault()) << "Yes is not the default button";
                    }
                    QTest::keyClick(box, Qt::Key_Return);
                    // A box whose Enter did nothing still has to go.
                    if (box->isVisible()) box->reject();
                });
                wait.start(10);
                EXPECT_EQ(
                    MessageBoxes().Show("Kelbo Wallpaper Vozirid", question, MsgIcon::Question, mbYes | mbNo),
                    mbYes);
                EXPECT_TRUE(seen);
            }
        }
    }
    QApplication::setStyle(style);
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, SkinGalleryTest,
    ::testing::Values(ShippedSkin{"Porcelain", QColor("#f3f4f6"), QColor("#fbfbfc"), QColor("#2f6fde"),
                                  QColor("#ffffff"), QColor("#ffffff"), QColor("#2b3038")},
                      ShippedSkin{"Graphite", QColor("#24272d"), QColor("#33373e"), QColor("#3d7be0"),
                                  QColor("#2b2e34"), QColor("#1b1d22"), QColor("#eef0f3")}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
