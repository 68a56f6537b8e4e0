// The flat toolbar: image strips (also one of no width), faded images of disabled buttons,
// drop-down menus that close when the pointer reaches another button, child controls on a
// vertical bar, and a render of the button states.
#include "../ToolkitRender.h"
#include "../commands/RecordingTarget.h"
#include "toolkit/bars/ToolBarEx.h"
#include "toolkit/commands/CommandRouter.h"
#include "toolkit/commands/CommandTable.h"
#include "toolkit/drawing/DisabledImages.h"
#include "toolkit/drawing/DrawHelpers.h"
#include "toolkit/menus/MenuEx.h"

#include <QComboBox>
#include <QMainWindow>
#include <QMouseEvent>
#include <QStyleOptionToolButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <set>

namespace {

// Each case is traced through ImageCount: 160/16 gives 10, and 161/16 rounds up to 11. A strip
// narrower than one image (15) still holds 1 image. A strip or image width of 0, or a negative
// strip width, gives 0.
TEST(ToolbarImages, ImageCountRoundsUpAndTreatsNoWidthAsEmpty)
{
    struct Case
    {
        int strip, image, expected;
    } cases[] = {{160, 16, 10}, {161, 16, 11}, {15, 16, 1}, {0, 16, 0}, {160, 0, 0}, {-5, 16, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(ToolbarImages::ImageCount(c.strip, c.image), c.expected) << c.strip << "/" << c.image;

    // A null image splits into nothing, and Load of a strip of no width fails and leaves Count at
    // 0.
    EXPECT_TRUE(ToolbarImages::Split(QImage(), QSize(16, 16), 0xFF00FF).isEmpty());
    ToolbarImages images;
    EXPECT_FALSE(images.Load(QImage(0, 16, QImage::Format_ARGB32), QSize(16, 16), ToolbarImages::kMaskTopLeft, 0));
    EXPECT_EQ(images.Count(), 0);
}

TEST(ToolbarImages, MaskAndFading)
{
    QImage strip(40, 16, QImage::Format_RGB32);
    strip.fill(QColor(255, 0, 255));
    strip.setPixel(5, 5, qRgb(30, 60, 90));
    strip.setPixel(21, 3, qRgb(255, 255, 255));
    // With kMaskTopLeft the strip's top-left pixel picks the mask colour, so every magenta pixel
    // becomes transparent.
    const QList<QPixmap> split = ToolbarImages::Split(strip, QSize(16, 16), ToolbarImages::kMaskTopLeft);
    ASSERT_EQ(split.size(), 3); // 40 / 16 rounded up
    const QImage first = split[0].toImage();
    EXPECT_EQ(qAlpha(first.pixel(0, 0)), 0);
    EXPECT_EQ(first.pixel(5, 5), qRgb(30, 60, 90));
    // Strip pixel (21,3) falls in the second image at 21 - 16 = 5, so it appears there as (5,3).
    EXPECT_EQ(split[1].toImage().pixel(5, 3), qRgb(255, 255, 255));
    // An explicit mask colour other than the top-left pixel.
    EXPECT_EQ(qAlpha(ToolbarImages::Split(strip, QSize(16, 16), 0x5A3C1E)[0].toImage().pixel(5, 5)), 0);

    // The faded images are the keyed disabled look, tinted towards the bar colour lightened; the
    // masked pixels stay transparent.
    ToolbarImages images;
    const COLORREF barColour = 0x0064C8;
    // Load builds both the Normal and the Faded lists from one strip, so each list has one entry
    // per image.
    ASSERT_TRUE(images.Load(strip, QSize(16, 16), ToolbarImages::kMaskTopLeft, barColour));
    ASSERT_EQ(images.Faded().size(), 3);
    // The expected faded image is rebuilt from the first normal image with the same weight and
    // tint that Load is expected to use. The following assertions then compare whole images.
    QImage expected = images.Normal()[0].toImage();
    MakeDisabledBitmap(expected, ToolbarImages::kFadeWeight, LightenColor(115, barColour),
                       ToolbarImages::kMaskTopLeft);
    const QImage faded = images.Faded()[0].toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(faded, QPixmap::fromImage(expected).toImage().convertToFormat(QImage::Format_ARGB32));
    // Fading changes opaque pixels but keeps them opaque, while masked pixels keep alpha 0.
    EXPECT_NE(faded.pixel(5, 5), first.pixel(5, 5));
    EXPECT_EQ(qAlpha(faded.pixel(5, 5)), 255);
    EXPECT_EQ(qAlpha(faded.pixel(0, 0)), 0);
}

enum : int
{
    kNew = 32771,
    kPrint = 57607,
    kBold = 32900,
    kToday = 32805,
    kFilter = 32895,
    kDelete = 32811,
};

// The next tests show Delete disabled and Bold checked, as the two lists given to RecordingTarget
// set them up.
class Target : public RecordingTarget
{
  public:
    Target() : RecordingTarget({kDelete}, {kBold}) {}
};

QImage MakeStrip()
{
    // The strip holds six 16-pixel images, one per non-zero command, in the order LoadToolBar
    // receives them.
    QImage strip(16 * 6, 16, QImage::Format_ARGB32);
    strip.fill(QColor(255, 0, 255));
    QPainter p(&strip);
    const QColor colours[] = {QColor(40, 120, 200), QColor(200, 140, 30), QColor(60, 160, 80),
                              QColor(160, 60, 160), QColor(200, 50, 50), QColor(90, 90, 90)};
    const char letters[] = "NPBTFD";
    for (int i = 0; i < 6; ++i)
        p.drawPixmap(i * 16, 0, MakeCommandImage(colours[i], letters[i]));
    p.end();
    // Keep the top-left pixel the mask colour.
    strip.setPixel(0, 0, qRgb(255, 0, 255));
    return strip;
}

class ToolBarTest : public ::testing::Test
{
  protected:
    // Members are built in declaration order, so router exists before table takes it. Keep router
    // declared above table.
    ToolBarTest() : table(router)
    {
        UseMenuLookStyle();
        table.Add(kNew, "&New", "New item\nNew");
        table.Add(kPrint, "&Print", "Prints\nPrint");
        table.Add(kBold, "&Bold", "Bold\nBold");
        table.Add(kToday, "&Today", "Today\nGo to Today");
        table.Add(kFilter, "&Filter", "Filter\nFilter");
        table.Add(kDelete, "&Delete", "Deletes\nDelete");
        bar = new CToolBarEx(table, "Standard");
        // The zero entries take no image: SetImageBitmap reports 6 images for the six commands,
        // and Delete, the eighth entry, uses image 5.
        bar->LoadToolBar({kNew, kPrint, 0, kBold, kToday, kFilter, 0, kDelete});
        EXPECT_EQ(bar->SetImageBitmap(MakeStrip(), QSize(16, 16)), 6);
        window.addToolBar(bar);
        // The router must know the window and its target before UpdateBars runs, or the button
        // states would not reflect the target.
        router.SetMainWindow(&window);
        router.RegisterTarget(&window, &target);
        window.resize(360, 120);
        window.show();
        // The window is made active before the states are refreshed, so the later mouse clicks
        // reach an active window.
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        router.UpdateBars();
    }

    CCommandRouter router;
    CCommandTable table;
    QMainWindow window;
    CToolBarEx *bar = nullptr;
    Target target;
};

TEST_F(ToolBarTest, DisabledButtonsUseTheFadedImages)
{
    QToolButton *del = bar->Button(kDelete);
    ASSERT_NE(del, nullptr);
    EXPECT_FALSE(del->isEnabled());
    const QImage shown = del->icon().pixmap(QSize(16, 16), 1.0, QIcon::Disabled).toImage();
    // The disabled icon is compared against the sixth faded image, Delete's, not against a
    // style-generated greyed pixmap.
    EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32), bar->Images().Faded()[5].toImage().convertToFormat(QImage::Format_ARGB32));
    EXPECT_TRUE(bar->Button(kBold)->isChecked());
    // A click on the disabled Delete button runs nothing, so only Print is recorded in target.ran.
    QTest::mouseClick(del, Qt::LeftButton);
    QTest::mouseClick(bar->Button(kPrint), Qt::LeftButton);
    EXPECT_EQ(target.ran, std::vector<int>{kPrint});
}

TEST_F(ToolBarTest, DropDownClosesWhenThePointerReachesAnotherButton)
{
    CMenuEx menu(table);
    menu.AddCommand(kNew);
    menu.AddCommand(kPrint);
    // TrackDropDown refuses a null menu and an id with no button, and opens nothing in either
    // case.
    EXPECT_FALSE(bar->TrackDropDown(kFilter, nullptr));
    EXPECT_FALSE(bar->TrackDropDown(12345, &menu));
    ASSERT_TRUE(bar->TrackDropDown(kFilter, &menu));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    EXPECT_EQ(bar->OpenDropDown(), kFilter);
    // While the menu is open the button carries kOpenDropDown, which the style reads to draw it as
    // open.
    EXPECT_TRUE(bar->Button(kFilter)->property(CMenuLookStyle::kOpenDropDown).toBool());
    // The menu opens under its button.
    const QRect button(bar->Button(kFilter)->mapToGlobal(QPoint(0, 0)), bar->Button(kFilter)->size());
    EXPECT_EQ(menu.pos().y(), button.bottom() + 1);

    // The move is sent to the menu because the open popup receives the mouse. The menu-local and
    // global positions both point at the centre of the given button.
    auto moveTo = [&](QToolButton *over) {
        const QPoint global = over->mapToGlobal(over->rect().center());
        QMouseEvent move(QEvent::MouseMove, menu.mapFromGlobal(global), global, Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&menu, &move);
    };
    moveTo(bar->Button(kFilter)); // its own button keeps it open
    EXPECT_TRUE(menu.isVisible());
    moveTo(bar->Button(kToday));
    EXPECT_FALSE(menu.isVisible());
    // Closing by moving to another button also clears OpenDropDown and the button's open property.
    EXPECT_EQ(bar->OpenDropDown(), 0);
    EXPECT_FALSE(bar->Button(kFilter)->property(CMenuLookStyle::kOpenDropDown).toBool());
}

TEST_F(ToolBarTest, ControlsHideOnAVerticalBar)
{
    auto *combo = new QComboBox;
    QAction *placeholder = bar->addWidget(combo);
    EXPECT_TRUE(placeholder->isVisible());
    // Docking the bar on the left makes it vertical, which hides the combo's action. Docking it
    // back on top shows it again.
    window.addToolBar(Qt::LeftToolBarArea, bar);
    EXPECT_EQ(bar->orientation(), Qt::Vertical);
    EXPECT_FALSE(placeholder->isVisible());
    window.addToolBar(Qt::TopToolBarArea, bar);
    EXPECT_TRUE(placeholder->isVisible());
}

TEST_F(ToolBarTest, BordersGoWhileTheBarFloats)
{
    EXPECT_EQ(bar->contentsMargins(), QMargins(3, 1, 3, 1));
    // The signal is emitted by hand, so the margin change is tested without actually floating the
    // bar.
    emit bar->topLevelChanged(true);
    EXPECT_EQ(bar->contentsMargins(), QMargins(0, 0, 0, 0));
    emit bar->topLevelChanged(false);
    EXPECT_EQ(bar->contentsMargins(), QMargins(3, 1, 3, 1));
}

TEST_F(ToolBarTest, RendersTheButtonStates)
{
    QImage grabbed = bar->grab().toImage();
    // Each state of one button, drawn by the style: normal, hot, pressed, checked, checked and
    // hot, open drop-down, disabled.
    QToolButton *button = bar->Button(kToday);
    const QSize size = button->size();
    struct State
    {
        QStyle::State flags;
        bool open;
    } states[] = {
        {QStyle::State_Enabled | QStyle::State_AutoRaise, false},
        {QStyle::State_Enabled | QStyle::State_AutoRaise | QStyle::State_MouseOver | QStyle::State_Raised, false},
        {QStyle::State_Enabled | QStyle::State_AutoRaise | QStyle::State_Sunken | QStyle::State_MouseOver, false},
        {QStyle::State_Enabled | QStyle::State_AutoRaise | QStyle::State_On, false},
        {QStyle::State_Enabled | QStyle::State_AutoRaise | QStyle::State_On | QStyle::State_MouseOver | QStyle::State_Raised, false},
        {QStyle::State_Enabled | QStyle::State_AutoRaise, true},
        {QStyle::State_AutoRaise, false},
    };
    // The sheet is wide enough for the grabbed bar or seven padded cells, whichever is wider, plus
    // a 10-pixel margin on each side.
    QImage sheet(std::max(grabbed.width(), 7 * (size.width() + 6)) + 20, grabbed.height() + size.height() + 30,
                 QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    p.drawImage(10, 5, grabbed);
    int x = 10;
    for (const State &s : states) {
        // Each cell is 6 pixels larger than the button so the button is drawn at (3,3) with a
        // 3-pixel border of bar background.
        QPixmap cell(size.width() + 6, size.height() + 6);
        QPainter cp(&cell);
        cp.fillRect(cell.rect(), GetBarBackgroundBrush());
        button->setProperty(CMenuLookStyle::kOpenDropDown, s.open);
        QStyleOptionToolButton option;
        option.initFrom(button);
        option.rect = QRect(QPoint(3, 3), size);
        option.state = s.flags;
        option.subControls = QStyle::SC_ToolButton;
        // The button part is marked active only for the pressed state, so the style draws the
        // sunken look only there.
        option.activeSubControls = (s.flags & QStyle::State_Sunken) ? QStyle::SC_ToolButton : QStyle::SC_None;
        option.icon = button->icon();
        option.iconSize = QSize(16, 16);
        option.toolButtonStyle = Qt::ToolButtonIconOnly;
        button->style()->drawComplexControl(QStyle::CC_ToolButton, &option, &cp, button);
        cp.end();
        p.drawPixmap(x, grabbed.height() + 15, cell);
        x += cell.width();
    }
    // The loop changes the real button's property, so it is reset here to keep the bar from
    // drawing Today as open.
    button->setProperty(CMenuLookStyle::kOpenDropDown, false);
    p.end();
    SaveRender(sheet, "toolbar_states");
    EXPECT_FALSE(grabbed.isNull());
}

} // namespace
