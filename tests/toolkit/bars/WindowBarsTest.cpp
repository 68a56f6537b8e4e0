// The caption, link and status bars and the reminder tip window: their layout rules, texts and
// modes, and renders of each.
#include "../ToolkitRender.h"
#include "core/document/ReminderEntry.h"
#include "toolkit/bars/CaptionBar.h"
#include "toolkit/bars/CaptionBarLayout.h"
#include "toolkit/bars/FlatReBar.h"
#include "toolkit/bars/FrameWndEx.h"
#include "toolkit/menus/MenuBarEx.h"
#include "toolkit/bars/ItemsStatusBar.h"
#include "toolkit/bars/LinkBar.h"
#include "toolkit/bars/MiniDockFrameWndEx.h"
#include "toolkit/bars/ReBarLayout.h"
#include "toolkit/bars/TipLayout.h"
#include "toolkit/bars/TipWnd.h"
#include "toolkit/bars/ToolBarEx.h"
#include "toolkit/commands/CommandRouter.h"
#include "toolkit/commands/CommandTable.h"
#include "toolkit/menus/MenuEx.h"
#include "toolkit/menus/MenuLookStyle.h"

#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <set>

namespace {

TEST(CaptionBarLayout, PartsFromTheRight)
{
    // The view toolbar sits 3 pixels from the right at x 600 - 140 - 3 = 457, centred vertically
    // at y (30 - 22) / 2 = 4. The filter button sits 3 pixels left of it at 457 - 3 - 90 = 364,
    // with y 1 and height 30 - 2. The title keeps 6 pixels clear on both sides.
    const CaptionBarRects with = LayoutCaptionBar({600, 30}, {140, 22}, 90);
    EXPECT_EQ(with.viewToolbar, QRect(600 - 140 - 3, 4, 140, 22));
    EXPECT_EQ(with.filterToolbar, QRect(457 - 3 - 90, 1, 90, 28));
    EXPECT_EQ(with.title, QRect(6, 0, 364 - 6 - 6, 30));
    // Without a filter button the title takes the freed width.
    const CaptionBarRects without = LayoutCaptionBar({600, 30}, {140, 22}, 0);
    EXPECT_TRUE(without.filterToolbar.isEmpty());
    EXPECT_EQ(without.title, QRect(6, 0, 457 - 6 - 6, 30));
    // A bar lower than its toolbar keeps the toolbar at y 1; a narrow one gives the title nothing.
    EXPECT_EQ(LayoutCaptionBar({100, 10}, {140, 22}, 0).viewToolbar.top(), 1);
    EXPECT_EQ(LayoutCaptionBar({100, 10}, {140, 22}, 0).title.width(), 0);
}

TEST(LinkBarLayout, LinksEndSixPixelsFromTheRight)
{
    // The link keeps its y and height, and its right edge is placed at 400 - 6 = 394.
    EXPECT_EQ(LayoutLink(QRect(0, 0, 10, 14), 80, 400), QRect(400 - 6 - 82, 0, 82, 14));
    EXPECT_EQ(LayoutLink(QRect(0, 14, 120, 14), 80, 400), QRect(400 - 6 - 120, 14, 120, 14)); // never narrowed
}

// Bands sit 2 pixels apart in a row. The last band of a row stretches to the rebar's width.
TEST(ReBarLayout, BandsShareRowsWhileTheirLeastWidthsFit)
{
    // Bands: least width, ideal width, height, break before.
    auto band = [](int least, int ideal, int height, bool breakBefore = false) {
        return ReBarBand{QSize(least, height), QSize(ideal, height), breakBefore};
    };
    struct Case
    {
        const char *name;
        QList<ReBarBand> bands;
        int width;
        QList<QRect> rects;
    } cases[] = {
        {"ideal widths, the last band runs to the end",
         {band(40, 100, 24), band(40, 120, 24)},
         400,
         {QRect(0, 0, 100, 24), QRect(102, 0, 298, 24)}},
        {"too wide: the right band gives way first",
         {band(40, 200, 24), band(60, 200, 24)},
         300,
         {QRect(0, 0, 200, 24), QRect(202, 0, 98, 24)}},
        {"both give way down to their least widths",
         {band(80, 200, 24), band(60, 200, 24)},
         150,
         {QRect(0, 0, 88, 24), QRect(90, 0, 60, 24)}},
        {"least widths do not fit: a second row",
         {band(80, 200, 24), band(90, 200, 22)},
         150,
         {QRect(0, 0, 150, 24), QRect(0, 24, 150, 22)}},
        {"a break starts a row; the row is as high as its highest band",
         {band(40, 60, 24), band(40, 60, 30, true), band(40, 60, 20)},
         400,
         {QRect(0, 0, 400, 24), QRect(0, 24, 60, 30), QRect(62, 24, 338, 30)}},
        {"a band wider than the rebar keeps its least width", {band(200, 300, 24)}, 100, {QRect(0, 0, 200, 24)}},
        {"no bands", {}, 300, {}},
    };
    // Each case also checks that HeightForWidth is the lowest bottom edge of the expected rects,
    // which is 0 when there are no bands.
    for (const Case &c : cases) {
        EXPECT_EQ(CReBarLayout::LayoutBands(c.bands, c.width), c.rects) << c.name;
        int bottom = 0;
        for (const QRect &r : c.rects)
            bottom = std::max(bottom, r.bottom() + 1);
        EXPECT_EQ(CReBarLayout::HeightForWidth(c.bands, c.width), bottom) << c.name;
    }
}

TEST(ItemsStatusBar, CountTexts)
{
    // A first argument of -1 gives empty text, and a second argument of -1 leaves out the bracket.
    // The singular "item" appears only when every number shown is 1: "1 (0) items" stays plural.
    EXPECT_EQ(ItemCountText(12, -1), "12 items");
    EXPECT_EQ(ItemCountText(12, 3), "12 (3) items");
    EXPECT_EQ(ItemCountText(-1, -1), "");
    EXPECT_EQ(ItemCountText(0, -1), "0 items");
    EXPECT_EQ(ItemCountText(1, -1), "1 item");
    EXPECT_EQ(ItemCountText(1, 1), "1 (1) item");
    EXPECT_EQ(ItemCountText(1, 0), "1 (0) items");
    EXPECT_EQ(ItemCountText(2, 1), "2 (1) items");
}

TEST(TipLayout, SizeAndPlacement)
{
    // Entries of 18 pixels each are listed three times, per the height formula in the comment
    // below.
    TipMeasures m{{150, 16}, {180, 14}, false, true, 3};
    // width: max(150, 180) + 20 + 8; height: 16 + 8 + 14 + 2 + 3 x 18 + 8
    EXPECT_EQ(TipWindowSize(m), QSize(208, 102));
    m.readOnly = true;
    // Read-only adds 16 pixels of height: 102 + 16 = 118.
    EXPECT_EQ(TipWindowSize(m).height(), 118);
    m.remindersOn = false; // nothing listed
    // Turning reminders off while still read-only removes the 3 x 18 rows: 118 - 54 = 64.
    // TipEntryHeight adds 2 pixels to the given height.
    EXPECT_EQ(TipWindowSize(m).height(), 64);
    EXPECT_EQ(TipEntryHeight(20), 22);

    const QRect work(0, 0, 1000, 760);
    // Below the anchor means y = 100 + 16 = 116, with the tip's left edge on the anchor's x.
    EXPECT_EQ(PlaceTipNextToAnchor({500, 100, 16, 16}, {200, 100}, work), QPoint(500, 116));
    // Near the bottom it opens above its anchor.
    EXPECT_EQ(PlaceTipNextToAnchor({500, 740, 16, 16}, {200, 100}, work), QPoint(500, 639));
    // Kept inside the right and left edges.
    EXPECT_EQ(PlaceTipNextToAnchor({950, 100, 16, 16}, {200, 100}, work), QPoint(999 - 200, 116));
    // At the right, x is held to 999 - 200 = 799, which uses work.right() rather than its width.
    // At the left, x is held to 1, not 0.
    EXPECT_EQ(PlaceTipNextToAnchor({-20, 100, 16, 16}, {200, 100}, work), QPoint(1, 116));
    // Taller than the space above: never above the work area.
    EXPECT_EQ(PlaceTipNextToAnchor({500, 740, 16, 16}, {200, 900}, work).y(), 0);

    // The tray icon when known, else the corner nearest the pointer.
    EXPECT_EQ(TipAnchorRect({900, 740, 22, 20}, {10, 10}, work), QRect(900, 740, 22, 20));
    // With an empty tray rect, a 16 x 16 rect goes into the work-area corner nearest the pointer.
    // The pointer at (900,700) picks the bottom right: 1000 - 16 = 984 and 760 - 16 = 744.
    EXPECT_EQ(TipAnchorRect({}, {900, 700}, work), QRect(984, 744, 16, 16));
    EXPECT_EQ(TipAnchorRect({}, {10, 10}, work), QRect(0, 0, 16, 16));
}

// due and occurrence are set to the same time. kind defaults to 1, and the fixture passes 2 for
// one reminder so the icon callback can tell them apart.
std::unique_ptr<CReminderEntry> Reminder(std::uint32_t id, const CDateTime &due, const QString &subject, int kind = 1)
{
    auto entry = std::make_unique<CReminderEntry>();
    entry->kind = kind;
    entry->recordId = id;
    entry->itemTypeIndex = 0;
    entry->due = due;
    entry->occurrence = due;
    entry->subject = subject;
    return entry;
}

class TipWndTest : public ::testing::Test
{
  protected:
    TipWndTest()
    {
        UseMenuLookStyle();
        // A fixed clock at 10:00 makes the 9:30 reminder overdue and the later ones pending,
        // whatever the real time is.
        tip.SetClock([] { return CDateTime(2026, 5, 12, 10, 0); });
        tip.SetAnchor(QRect(200, 200, 16, 16));
        queue.push_back(Reminder(1, CDateTime(2026, 5, 12, 14, 0), "Dentist"));
        queue.push_back(Reminder(2, CDateTime(2026, 5, 12, 9, 30), "Call the bank about the mortgage renewal"));
        queue.push_back(Reminder(3, CDateTime(2026, 5, 12, 14, 0), "Team review", 2));
        queue.push_back(Reminder(4, CDateTime(2026, 5, 12, 16, 45), "Pick up parcel"));
    }
    CTipWnd tip;
    std::vector<std::unique_ptr<CReminderEntry>> queue;
};

TEST_F(TipWndTest, EntriesInTimeOrderWithoutOpenWindows)
{
    // Reminder 4 already has its own window, so the fill skips it and leaves three entries.
    tip.SetHasReminderWindow([](std::uint32_t id) { return id == 4; });
    tip.FillIfHidden(queue);
    ASSERT_EQ(tip.Entries().size(), 3);
    EXPECT_EQ(tip.Entries()[0].itemId, 2u);
    EXPECT_TRUE(tip.Entries()[0].overdue);
    EXPECT_EQ(tip.Entries()[1].itemId, 1u); // equal times keep the order they came in
    EXPECT_EQ(tip.Entries()[2].itemId, 3u);
    EXPECT_FALSE(tip.Entries()[2].overdue);
    EXPECT_EQ(tip.SecondLine(), "Today's upcoming reminders:");

    // Hidden, the document's additions wait for the next fill.
    tip.AddEntry(*Reminder(9, CDateTime(2026, 5, 12, 11, 0), "Late"));
    EXPECT_EQ(tip.Entries().size(), 3);
    tip.ShowTip();
    tip.AddEntry(*Reminder(9, CDateTime(2026, 5, 12, 11, 0), "Late"));
    EXPECT_EQ(tip.Entries()[1].itemId, 9u);
    tip.RemoveEntry(9);
    // Removing an id that is not listed changes nothing, so the count returns to 3 after 9 goes.
    tip.RemoveEntry(12345);
    EXPECT_EQ(tip.Entries().size(), 3);
    EXPECT_EQ(tip.pos(), QPoint(200, 216)); // below its anchor
    tip.HideAndClear();
    EXPECT_TRUE(tip.Entries().isEmpty());
    EXPECT_FALSE(tip.isVisible());
    // The second line reports the state: "(none)" with no entries, and "(disabled)" once reminders
    // are off.
    EXPECT_EQ(tip.SecondLine(), "Today's upcoming reminders: (none)");
    tip.SetRemindersOn(false);
    EXPECT_EQ(tip.SecondLine(), "Today's upcoming reminders: (disabled)");
}

TEST_F(TipWndTest, Renders)
{
    // The icon callback draws a different colour and letter for kind 2, so both kinds are
    // distinguishable in the render.
    tip.SetTypeIcon([](int, int kind) { return MakeCommandImage(kind == 2 ? QColor(60, 160, 80) : QColor(40, 120, 200), kind == 2 ? 'T' : 'E'); });
    tip.SetTrayIcon(MakeCommandImage(QColor(200, 140, 30), 'R'));
    tip.Refill(queue);
    tip.ShowTip();
    SaveRender(tip.grab().toImage(), "tip_window");
    tip.HideAndClear();
    // The second render shows the cleared, read-only tip, saved under the empty name.
    tip.SetReadOnly(true);
    tip.ShowTip();
    SaveRender(tip.grab().toImage(), "tip_window_empty");
    EXPECT_GT(tip.width(), 100);
}

class CaptionBarTest : public ::testing::Test
{
  protected:
    CaptionBarTest() : table(router)
    {
        UseMenuLookStyle();
        // The bar is a child of window, which deletes it, so the fixture's raw pointer needs no
        // cleanup.
        bar = new CCaptionBar(table, &window);
        window.resize(640, 34);
        bar->resize(640, 34);
        window.show();
    }
    CCommandRouter router;
    CCommandTable table;
    QWidget window;
    CCaptionBar *bar = nullptr;
};

TEST_F(CaptionBarTest, ModesAndFilterMenus)
{
    bar->SetTitle("Tuesday, May 12");
    bar->SetToolButtonText("Filter: Business");
    bar->SetViewMode(4); // month
    EXPECT_EQ(bar->GetMode(), CCaptionBar::CalendarMode);
    // Calendar mode's filter menu holds Define Filters but not Active Tasks. Tasks mode swaps in
    // the task menu, checked below.
    EXPECT_NE(bar->FilterMenu()->FindMenuOf(CCaptionBar::kCmdDefineFilters), nullptr);
    EXPECT_EQ(bar->FilterMenu()->FindMenuOf(CCaptionBar::kCmdActiveTasks), nullptr);
    QImage calendar = bar->grab().toImage();
    const int titleWithFilter = bar->TitleLabel()->width();

    bar->SetViewMode(7); // tasks: the navigation buttons hide, the task menu takes over
    EXPECT_EQ(bar->GetMode(), CCaptionBar::TasksMode);
    for (int id : {CCaptionBar::kCmdHiddenItems, CCaptionBar::kCmdPrevious, CCaptionBar::kCmdToday,
                   CCaptionBar::kCmdNext, CCaptionBar::kCmdNavigatorBar})
        EXPECT_FALSE(bar->ViewToolbar()->Button(id) && bar->ViewToolbar()->Button(id)->isVisible()) << id;
    EXPECT_TRUE(bar->ViewToolbar()->Button(CCaptionBar::kCmdFind)->isVisible());
    EXPECT_NE(bar->FilterMenu()->FindMenuOf(CCaptionBar::kCmdActiveTasks), nullptr);
    EXPECT_EQ(bar->FilterButton()->menu(), bar->FilterMenu());
    bar->SetTitle("Tasks");
    QImage tasks = bar->grab().toImage();

    bar->SetViewMode(8); // search
    EXPECT_EQ(bar->GetMode(), CCaptionBar::OtherMode);
    bar->SetTitle("Search Results");
    bar->SetToolButtonText(""); // no filter button: the title takes its width
    // Clearing the tool button text removes the filter button, and the title grows past its width
    // with the filter present.
    EXPECT_GT(bar->TitleLabel()->width(), titleWithFilter);
    QImage other = bar->grab().toImage();

    // The three grabs are stacked 10 pixels apart on one sheet sized from the calendar grab.
    QImage sheet(calendar.width() + 20, calendar.height() * 3 + 40, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    p.drawImage(10, 10, calendar);
    p.drawImage(10, 20 + calendar.height(), tasks);
    p.drawImage(10, 30 + 2 * calendar.height(), other);
    p.end();
    SaveRender(sheet, "caption_bar_modes");
}

// The filter button opens the menu of the present mode under itself on the press, shown open
// meanwhile; a second press on it closes the menu without opening it again.
TEST_F(CaptionBarTest, FilterButtonOpensTheMenuOfTheMode)
{
    bar->SetToolButtonText("Filter: Business");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Kinds 4 and 7 are the calendar and tasks modes, each with its own filter menu.
    for (int kind : {4, 7}) {
        bar->SetViewMode(kind);
        QToolButton *button = bar->FilterButton();
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        CMenuEx *menu = bar->FilterMenu();
        ASSERT_TRUE(menu->isVisible()) << kind;
        EXPECT_TRUE(button->property(CMenuLookStyle::kOpenDropDown).toBool()) << kind;
        // The menu's top is at the button's global top plus its height, so it opens directly under
        // the button.
        EXPECT_EQ(menu->pos().y(), button->mapToGlobal(QPoint(0, 0)).y() + button->height()) << kind;
        // The second press is sent to the open menu at the button's centre, because the popup
        // takes the mouse while open. It must close the menu without opening it again.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->mapFromGlobal(button->mapToGlobal(button->rect().center())));
        QCoreApplication::processEvents();
        EXPECT_FALSE(menu->isVisible()) << kind;
        EXPECT_FALSE(button->property(CMenuLookStyle::kOpenDropDown).toBool()) << kind;
    }
}

// A toolbar band of a few buttons with images.
CToolBarEx *MakeBand(CCommandTable &table, const QList<int> &commands, const QList<QColor> &colours)
{
    auto *toolbar = new CToolBarEx(table);
    toolbar->LoadToolBar(commands);
    // The strip is 16 pixels per colour, so the band gets one image per colour, and the separator
    // in a command list takes none.
    QImage strip(16 * int(colours.size()), 16, QImage::Format_ARGB32);
    strip.fill(QColor(255, 0, 255));
    QPainter sp(&strip);
    for (int i = 0; i < colours.size(); ++i)
        sp.drawPixmap(16 * i, 0, MakeCommandImage(colours[i], QChar('A' + i)));
    sp.end();
    // Drawing may cover the corner, so the top-left pixel is reset to the mask colour the toolbar
    // keys on.
    strip.setPixel(0, 0, qRgb(255, 0, 255));
    toolbar->SetImageBitmap(strip, QSize(16, 16));
    return toolbar;
}

TEST(WindowBars, ReBarWrapsItsBandsIntoRows)
{
    UseMenuLookStyle();
    CCommandRouter router;
    CCommandTable table(router);
    // Nine commands, 32771 to 32779, cover the three bands built below.
    for (int id = 32771; id < 32780; ++id)
        table.Add(id, QStringLiteral("Command &%1").arg(id - 32770), QStringLiteral("Command\nCommand"));
    auto *rebar = new CFlatReBar;
    rebar->AddBand(MakeBand(table, {32771, 32772, 0, 32773, 32774}, {Qt::darkBlue, Qt::darkRed, Qt::darkGreen, Qt::darkCyan}));
    rebar->AddBand(MakeBand(table, {32775, 32776, 32777}, {Qt::darkMagenta, Qt::darkYellow, Qt::darkGray}));
    rebar->AddBand(MakeBand(table, {32778, 32779}, {Qt::blue, Qt::red}));
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(rebar);
    column->addStretch();
    window.resize(480, 120);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The cursor is moved off the window so no button is drawn hot in the grabs.
    QCursor::setPos(window.geometry().bottomRight() + QPoint(40, 40));
    QCoreApplication::processEvents();

    const QImage wide = window.grab().toImage();
    // Wide: one row, each band at its ideal width, the last running to the end.
    const int rowHeight = rebar->Band(0)->height();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(rebar->Band(i)->y(), CFlatReBar::kFrame) << i;
    EXPECT_EQ(rebar->Band(0)->width(), rebar->Band(0)->sizeHint().width());
    EXPECT_EQ(rebar->Band(2)->geometry().right(), rebar->width() - 1 - CFlatReBar::kFrame);
    EXPECT_EQ(rebar->height(), rowHeight + 2 * CFlatReBar::kFrame);

    // Narrow: the bands wrap and the rebar grows to hold the rows.
    const int narrow = rebar->Band(0)->sizeHint().width() + rebar->Band(1)->sizeHint().width() / 2 + 10;
    window.resize(narrow, 120);
    QCoreApplication::processEvents();
    EXPECT_GT(rebar->Band(1)->y(), rebar->Band(0)->y());
    // After wrapping, the rebar's height follows heightForWidth, so the layout that holds it grows
    // to show every row.
    EXPECT_EQ(rebar->height(), rebar->heightForWidth(narrow));
    EXPECT_GE(rebar->height(), 2 * rowHeight + 2 * CFlatReBar::kFrame);
    const QImage rows = window.grab().toImage();

    QImage sheet(wide.width() + 20, wide.height() + rows.height() + 30, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    p.drawImage(10, 10, wide);
    p.drawImage(10, 20 + wide.height(), rows);
    p.end();
    SaveRender(sheet, "rebar_rows");
}

TEST(WindowBars, StatusLinkAndReBarRender)
{
    UseMenuLookStyle();
    CCommandRouter router;
    CCommandTable table(router);
    QMainWindow window;
    auto *status = new CItemsStatusBar;
    window.setStatusBar(status);
    status->showMessage("Shows the items of one day");
    status->SetItemCount(12, 3);
    EXPECT_EQ(status->CountPane()->text(), "12 (3) items");
    // SetItemCount(-1) blanks the count pane. The second argument is left at its default, which
    // shows no bracket.
    status->SetItemCount(-1);
    EXPECT_EQ(status->CountPane()->text(), "");
    status->SetItemCount(12);

    auto *central = new QWidget;
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    auto *rebar = new CFlatReBar;
    table.Add(32771, "&New", "New\nNew");
    table.Add(57607, "&Print", "Print\nPrint");
    auto *toolbar = new CToolBarEx(table);
    toolbar->LoadToolBar({32771, 0, 57607});
    QImage strip(32, 16, QImage::Format_ARGB32);
    strip.fill(QColor(255, 0, 255));
    QPainter sp(&strip);
    sp.drawPixmap(0, 0, MakeCommandImage(QColor(40, 120, 200), 'N'));
    sp.drawPixmap(16, 0, MakeCommandImage(QColor(200, 140, 30), 'P'));
    sp.end();
    strip.setPixel(0, 0, qRgb(255, 0, 255));
    toolbar->SetImageBitmap(strip, QSize(16, 16));
    rebar->AddBand(toolbar);
    EXPECT_EQ(rebar->BandCount(), 1);
    column->addWidget(rebar);
    column->addStretch();
    auto *links = new CLinkBar(&router);
    column->addWidget(links);
    window.setCentralWidget(central);
    window.resize(480, 140);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCursor::setPos(window.geometry().bottomRight() + QPoint(40, 40));
    // The message is shown again after show so the render has the status text visible.
    status->showMessage("Shows the items of one day");

    QSignalSpy clicked(links, &CLinkBar::linkActivated);
    // A full click on a link emits linkActivated with that link's command id as its only argument.
    QTest::mouseClick(links->Link(CLinkBar::kCmdSendComment), Qt::LeftButton);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked[0][0].toInt(), CLinkBar::kCmdSendComment);
    // Pressed on a link and let go away from it (a change of mind) runs nothing.
    QLabel *web = links->Link(CLinkBar::kCmdWebAddress);
    // Pressing, moving 60 pixels up and releasing there emits nothing, so the count stays at 1.
    QTest::mousePress(web, Qt::LeftButton, {}, web->rect().center());
    QTest::mouseMove(web, web->rect().center() - QPoint(0, 60));
    QTest::mouseRelease(web, Qt::LeftButton, {}, web->rect().center() - QPoint(0, 60));
    EXPECT_EQ(clicked.count(), 1);
    // right() is width - 1, so width - 7 keeps the link's right edge 6 pixels in from the bar's
    // edge.
    EXPECT_EQ(links->Link(CLinkBar::kCmdWebAddress)->geometry().right(), links->width() - 7);
    SaveRender(window.grab().toImage(), "status_link_rebar");
}

} // namespace

namespace {

class CountingTarget : public ICommandTarget
{
  public:
    // The comma operator counts the run and still returns true, so the router sees the command as
    // handled.
    bool OnCommand(int) override { return ++runs, true; }
    bool OnUpdateCommand(int, CCmdUI &) override { return true; }
    int runs = 0;
};

TEST(FrameWndEx, TitleMenuBarAndAccelerators)
{
    UseMenuLookStyle();
    CCommandRouter router;
    CCommandTable table(router);
    table.Add(32805, "Go to &Today", "Today\nToday", QKeySequence(Qt::Key_F5));
    CFrameWndEx frame(table);
    CountingTarget target;
    router.RegisterTarget(&frame, &target);
    // The window title is taken from the text before the first newline. The id list names the
    // command whose key, F5, the frame must act on.
    frame.LoadFrame("Tessivo\n\nTessivo", {32805});
    EXPECT_EQ(frame.windowTitle(), "Tessivo");
    EXPECT_EQ(frame.menuBar(), frame.MenuBar());
    frame.MenuBar()->AddMenu("&File");
    frame.show();
    QApplication::setActiveWindow(&frame);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    // F5 reaches the registered target through the frame's accelerators, so it runs exactly once.
    QTest::keyClick(&frame, Qt::Key_F5);
    EXPECT_EQ(target.runs, 1);
}

TEST(FrameWndEx, FloatingMenuBarWrapsIntoRows)
{
    UseMenuLookStyle();
    CCommandRouter router;
    CCommandTable table(router);
    table.Add(32805, "Go to &Today", "Today\nToday", QKeySequence(Qt::Key_F5));
    CFrameWndEx frame(table);
    frame.LoadFrame("Tessivo\n\nTessivo", {32805});
    CMenuBarEx *bar = frame.MenuBar();
    // Seven menus with one command each are enough for the floating bar to wrap when narrowed.
    for (const char *title : {"&File", "&Edit", "&View", "&Go", "&Actions", "&Tools", "&Help"})
        bar->AddMenu(title)->AddCommand(32805);
    frame.setCentralWidget(new QWidget);
    frame.resize(420, 200);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    // The docked height is kept so the test can check, after re-docking, that the bar returns to
    // one row.
    const int docked = bar->height();

    // Dragged by its empty end out of its row, the bar tears off into a floating frame where the
    // button is let go.
    const QPoint empty(bar->width() - 4, bar->height() / 2);
    // ItemAt returns a negative index for a point on no item; the drag must begin on empty space
    // to tear the bar off.
    ASSERT_LT(bar->ItemAt(empty), 0);
    QTest::mousePress(bar, Qt::LeftButton, {}, empty);
    for (const QPoint out :
         {QPoint(empty.x() - 20, bar->height() + 10), QPoint(empty.x() - 60, bar->height() + 50)}) {
        // The moves are sent with the left button held and no button changing, so the bar treats
        // them as a drag that has left its row.
        QMouseEvent drag(QEvent::MouseMove, QPointF(out), QPointF(bar->mapToGlobal(out)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &drag);
    }
    QCoreApplication::processEvents();
    // Dragging alone does not float the bar: MenuBarFrame stays null until the button is released.
    EXPECT_EQ(frame.MenuBarFrame(), nullptr) << "the bar floats once let go";
    const QPoint out(empty.x() + 60, bar->height() + 50);
    const QPoint letGo = bar->mapToGlobal(out);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, out);
    QCoreApplication::processEvents();
    CMiniDockFrameWndEx *floating = frame.MenuBarFrame();
    ASSERT_NE(floating, nullptr);
    EXPECT_EQ(floating->Bar(), bar);
    EXPECT_TRUE(bar->IsFloating());
    // Taken near the end of its long docked row, it is held at the end of its shorter floating row.
    EXPECT_EQ(floating->geometry().topLeft(),
              letGo - QPoint(std::min(empty.x(), bar->width() - 1), empty.y()));
    // The floating frame offers no close, maximise or minimise, and grows no wider than one row.
    EXPECT_FALSE(floating->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(floating->windowFlags() & Qt::WindowMaximizeButtonHint);
    // The frame's maximum width is the bar's one-row width, so it cannot be stretched past a
    // single row.
    EXPECT_EQ(floating->maximumWidth(), bar->OneRowSize().width());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(floating));

    // Wide enough, one row; narrower, rows, and the frame grows to hold them.
    auto rows = [&] {
        std::set<int> tops;
        for (int i = 0; i < bar->actions().size(); ++i)
            tops.insert(bar->ItemRect(i).top());
        return int(tops.size());
    };
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(floating->height(), bar->ItemRect(0).height());
    const QImage wide = floating->grab().toImage();
    floating->resize(floating->width() / 2, floating->height());
    QCoreApplication::processEvents();
    EXPECT_GE(rows(), 2);
    EXPECT_EQ(floating->height(), bar->heightForWidth(floating->width()));
    for (int i = 0; i < bar->actions().size(); ++i) {
        EXPECT_LE(bar->ItemRect(i).right(), bar->width()) << i;
        EXPECT_FALSE(bar->ItemRect(i).isEmpty()) << i;
    }
    const QImage wrapped = floating->grab().toImage();
    // A width of 10 is raised to the bar's minimumSizeHint, giving one item per row, with every
    // item still inside the bar.
    floating->resize(10, floating->height());
    QCoreApplication::processEvents();
    EXPECT_EQ(rows(), int(bar->actions().size())); // the narrowest: one item a row
    EXPECT_EQ(floating->width(), bar->minimumSizeHint().width());
    for (int i = 0; i < bar->actions().size(); ++i)
        EXPECT_LE(bar->ItemRect(i).right(), bar->width()) << i;
    const QImage narrowest = floating->grab().toImage();

    // A click on an item of the second row opens that item's menu against it.
    floating->resize(wide.width() / 2, floating->height());
    QCoreApplication::processEvents();
    const int last = int(bar->actions().size()) - 1;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->ItemRect(last).center());
    QMenu *open = bar->OpenPopup();
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open, bar->actions()[last]->menu());
    // The popup's top is the item's screen bottom(), which is one pixel higher than the toolbar
    // drop-down's bottom + 1.
    EXPECT_EQ(open->pos().y(), bar->ItemScreenRect(last).bottom());
    open->close();
    // The short wait lets the closed popup go before the bar is grabbed and clicked again.
    QTest::qWait(5);

    QImage sheet(std::max(wide.width(), narrowest.width()) + 20,
                 wide.height() + wrapped.height() + narrowest.height() + 40, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    p.drawImage(10, 10, wide);
    p.drawImage(10, 20 + wide.height(), wrapped);
    p.drawImage(10, 30 + wide.height() + wrapped.height(), narrowest);
    p.end();
    SaveRender(sheet, "menu_bar_floating");

    // A double click on an empty part of the floating bar docks it again, the frame's menu bar in
    // one row.
    // (The bar grows no wider than its one row: the spare room is at the end of a row of the
    // wrapped bar.)
    floating->resize(wide.width() / 2, floating->height());
    QCoreApplication::processEvents();
    const int lastItem = int(bar->actions().size()) - 1;
    // 3 pixels in from the bar's right edge, on the last row, lies past the last item because rows
    // end short of the bar's width.
    const QPoint spare(bar->width() - 3, bar->ItemRect(lastItem).center().y());
    ASSERT_LT(bar->ItemAt(spare), 0);
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(spare), QPointF(bar->mapToGlobal(spare)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // A double click on empty space re-docks the bar: the floating frame goes and the frame's menu
    // bar is this bar again.
    QApplication::sendEvent(bar, &twice);
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.MenuBarFrame(), nullptr);
    EXPECT_FALSE(bar->IsFloating());
    EXPECT_EQ(frame.menuBar(), bar);
    QCoreApplication::processEvents();
    // Back in its docked row, the bar regains the one-row height measured before it floated.
    EXPECT_EQ(bar->height(), docked);

    // Floating again, the frame closed (the window manager's Close) docks the bar back.
    frame.FloatMenuBar(frame.mapToGlobal(QPoint(40, 80)));
    ASSERT_NE(frame.MenuBarFrame(), nullptr);
    // Closing the floating frame docks the bar back rather than destroying it.
    frame.MenuBarFrame()->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.MenuBarFrame(), nullptr);
    EXPECT_EQ(frame.menuBar(), bar);
    EXPECT_FALSE(bar->IsFloating());
}

} // namespace
