// The caption bar.
#include "toolkit/bars/CaptionBar.h"

#include "toolkit/bars/CaptionBarLayout.h"
#include "toolkit/bars/ToolBarEx.h"
#include "toolkit/commands/CommandTable.h"
#include "toolkit/drawing/DrawHelpers.h"
#include "toolkit/menus/MenuEx.h"
#include "toolkit/menus/MenuLookStyle.h"
#include "toolkit/style/MenuLook.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace {

// The view toolbar's images, drawn here: hidden items, previous, today, next, Date Navigator,
// find; magenta is the mask.
QImage DrawViewToolbarStrip()
{
    // Six 16 x 16 cells sit side by side, each starting at x = 16n: hidden items, previous, today,
    // next, Date Navigator, find. The strip is filled with magenta first, so every pixel not drawn
    // counts as mask.
    QImage strip(16 * 6, 16, QImage::Format_RGB32);
    strip.fill(QColor(255, 0, 255));
    // No antialiasing: blended edges would take on the mask colour.
    QPainter p(&strip);
    const QColor ink(40, 60, 110), accent(200, 60, 40);
    // Hidden items: a card with a slash.
    p.setPen(QPen(ink, 1.2));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(2.5, 3.5, 11, 9));
    p.setPen(QPen(accent, 1.6));
    p.drawLine(QPointF(3, 13), QPointF(13, 3));
    // Previous and next: solid triangles.
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    // The previous triangle, in cell 1, points left; the next triangle, in cell 3, points right.
    p.drawPolygon(QPolygonF({QPointF(16 + 11, 3), QPointF(16 + 4, 8), QPointF(16 + 11, 13)}));
    p.drawPolygon(QPolygonF({QPointF(48 + 5, 3), QPointF(48 + 12, 8), QPointF(48 + 5, 13)}));
    // Today: a page with the day marked.
    p.setPen(QPen(ink, 1.2));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(32 + 2.5, 2.5, 11, 11));
    p.fillRect(QRectF(32 + 2.5, 2.5, 11, 3), ink);
    p.setPen(Qt::NoPen);
    p.setBrush(accent);
    p.drawEllipse(QPointF(32 + 8, 10), 2.2, 2.2);
    // Date Navigator: a small month grid.
    p.setPen(QPen(ink, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(64 + 1.5, 2.5, 13, 11));
    // Three vertical lines, 3.25 apart, cut the 13-wide grid into four columns; two horizontal
    // lines, 3.67 apart, cut its 11 rows into three.
    for (int i = 1; i < 4; ++i)
        p.drawLine(QPointF(64 + 1.5 + i * 3.25, 2.5), QPointF(64 + 1.5 + i * 3.25, 13.5));
    for (int i = 1; i < 3; ++i)
        p.drawLine(QPointF(64 + 1.5, 2.5 + i * 3.67), QPointF(64 + 14.5, 2.5 + i * 3.67));
    // Find: a magnifier.
    p.setPen(QPen(ink, 1.6));
    p.setBrush(QColor(220, 235, 250));
    p.drawEllipse(QPointF(80 + 6.5, 6.5), 4, 4);
    p.setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(80 + 9.5, 9.5), QPointF(80 + 13.5, 13.5));
    p.end();
    strip.setPixel(0, 0, qRgb(255, 0, 255));
    return strip;
}

} // namespace

// Each entry's second string holds the description, a newline, then the short name. An id the
// table already holds is left as it is, so earlier texts win and a second call adds nothing.
void CCaptionBar::AddDefaultCommands(CCommandTable &table)
{
    const struct
    {
        int id;
        const char *text;
        const char *strings;
    } commands[] = {
        {kCmdFilter, "Show &ALL", "Shows all items\nShow ALL"},
        {kCmdHiddenItems, "&Hidden Items", "Shows the hidden items\nHidden Items"},
        {kCmdPrevious, "&Previous", "Goes to the previous period\nPrevious"},
        {kCmdToday, "Go to &Today", "Goes to today\nGo to Today"},
        {kCmdNext, "&Next", "Goes to the next period\nNext"},
        {kCmdNavigatorBar, "Date &Navigator Bar", "Shows or hides the Date Navigator\nDate Navigator Bar"},
        {kCmdFind, "&Find", "Finds items\nFind"},
        {kCmdIncludePast, "Include &Past Items", "Includes items in the past\nInclude Past Items"},
        {kCmdDefineFilters, "&Define Filters...", "Defines the filters\nDefine Filters"},
        {kCmdActiveTasks, "&Active Tasks", "Shows the active tasks\nActive Tasks"},
        {kCmdOverdueTasks, "&Overdue Tasks", "Shows the overdue tasks\nOverdue Tasks"},
        {kCmdCompletedTasks, "&Completed Tasks", "Shows the completed tasks\nCompleted Tasks"},
        {kCmdAllTasks, "A&ll Tasks", "Shows all tasks\nAll Tasks"},
    };
    for (const auto &c : commands) {
        if (!table.Contains(c.id))
            table.Add(c.id, QString::fromUtf8(c.text), QString::fromUtf8(c.strings));
    }
}

// The commands are registered first, because both toolbars look them up by id. SetViewMode(1) runs
// last, after the view toolbar has its actions, because it reads and sets their visibility.
CCaptionBar::CCaptionBar(CCommandTable &table, QWidget *parent) : QWidget(parent), m_table(table)
{
    AddDefaultCommands(table);
    m_title = new QLabel(this);
    QFont titleFont(QStringLiteral("Verdana"));
    titleFont.setPointSize(12);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_title->setTextFormat(Qt::PlainText);

    m_filterToolbar = new CToolBarEx(table, QString(), this);
    m_filterToolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_filterAction = m_filterToolbar->AddOwnCommand(kCmdFilter);
    // Only the toolbar action is renamed; the command table keeps "Show &ALL" for the menus.
    m_filterAction->setText(QStringLiteral("Filter"));
    QFont subtitle = font();
    subtitle.setPointSize(8);
    subtitle.setBold(true);
    m_filterToolbar->setFont(subtitle);
    // Both menus are built once; FilterMenu picks one of them by the current mode.
    m_filterMenu = BuildFilterMenu(false);
    m_tasksMenu = BuildFilterMenu(true);
    // The button lookup may come back null, so the menu and filter are set up only when a button
    // exists.
    if (QToolButton *button = FilterButton()) {
        // The menu gives the button its arrow; the toolbar opens it, under the button.
        button->setPopupMode(QToolButton::InstantPopup);
        button->setMenu(m_filterMenu);
        button->setFont(subtitle);
        button->installEventFilter(this);
    }

    m_viewToolbar = new CToolBarEx(table, QString(), this);
    for (int id : {kCmdHiddenItems, kCmdPrevious, kCmdToday, kCmdNext, kCmdNavigatorBar, kCmdFind})
        m_viewToolbar->AddOwnCommand(id);
    m_viewToolbar->SetImageBitmap(DrawViewToolbarStrip(), QSize(16, 16));
    // UpdateColors touches the title and both toolbars, so it has to run after all three exist.
    UpdateColors();
    setMinimumHeight(30);
    SetViewMode(1);
}

CMenuEx *CCaptionBar::BuildFilterMenu(bool tasks)
{
    auto *menu = new CMenuEx(m_table, this);
    // The tasks menu is the filter menu with the four task commands and a 0 entry put before it.
    if (tasks) {
        for (int id : {kCmdActiveTasks, kCmdOverdueTasks, kCmdCompletedTasks, kCmdAllTasks})
            menu->AddCommand(id);
        menu->AddCommand(0);
    }
    menu->AddSubMenu(QStringLiteral("&Item Type"));
    menu->AddSubMenu(QStringLiteral("&Category"));
    menu->AddCommand(0);
    menu->AddCommand(kCmdFilter);
    menu->AddCommand(kCmdIncludePast);
    menu->AddCommand(0);
    menu->AddCommand(kCmdDefineFilters);
    // The signal carries the menu, so a receiver knows which of the two menus is opening.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { emit filterMenuAboutToShow(menu); });
    return menu;
}

QToolButton *CCaptionBar::FilterButton() const
{
    return m_filterToolbar->Button(kCmdFilter);
}

CMenuEx *CCaptionBar::FilterMenu() const
{
    // Calendar mode and the other mode share the plain filter menu; only the tasks view gets the
    // task entries.
    return m_mode == TasksMode ? m_tasksMenu : m_filterMenu;
}

bool CCaptionBar::eventFilter(QObject *watched, QEvent *event)
{
    // A left press on the filter button is taken here and returns true, so the button's own popup
    // handling never sees it. The menu is opened through the toolbar for the current mode. Other
    // buttons and events pass on to the base class.
    if (watched == FilterButton() && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // The filter menu opens on the press, shown open on its button until it closes.
        m_filterToolbar->TrackDropDown(kCmdFilter, FilterMenu());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CCaptionBar::UpdateColors()
{
    const auto &colours = CMenuLook::Instance().GetColors();
    const QColor text = ToQColor(colours.captionText);
    QPalette palette = m_title->palette();
    palette.setColor(QPalette::WindowText, text);
    m_title->setPalette(palette);
    if (QToolButton *button = FilterButton()) {
        // The filter's name stands on the bar's own background: it takes the bar's text colour.
        QPalette p = button->palette();
        p.setColor(QPalette::WindowText, text);
        p.setColor(QPalette::ButtonText, text);
        button->setPalette(p);
    }
    // The bar colour is set as a dynamic property, which does not repaint anything, so each
    // toolbar and all its children are updated by hand.
    for (CToolBarEx *bar : {m_filterToolbar, m_viewToolbar}) {
        bar->setProperty(CMenuLookStyle::kBarColour, ToQColor(colours.captionBackground));
        bar->update();
        for (QWidget *child : bar->findChildren<QWidget *>())
            child->update();
    }
    update();
}

void CCaptionBar::SetTitle(const QString &text)
{
    m_title->setText(text);
}

void CCaptionBar::SetToolButtonText(const QString &text)
{
    // Empty text hides the filter toolbar and keeps the old action text; any other text sets the
    // action text and shows the toolbar. Relayout runs after the visibility change because it
    // reads that visibility.
    if (!text.isEmpty())
        m_filterAction->setText(text);
    m_filterToolbar->setVisible(!text.isEmpty());
    Relayout();
    update();
}

void CCaptionBar::SetViewMode(int viewKind)
{
    // View kinds 1 to 5 give calendar mode and 7 gives tasks; every other value, 0 and 6 among
    // them, gives the other mode. The early return needs both the same mode and a first action
    // already in the right visibility. first() is safe because the constructor gave the view
    // toolbar six actions.
    const Mode mode = viewKind >= 1 && viewKind <= 5 ? CalendarMode : viewKind == 7 ? TasksMode : OtherMode;
    if (mode == m_mode && m_viewToolbar->actions().first()->isVisible() == (mode == CalendarMode))
        return;
    m_mode = mode;
    for (QAction *action : m_viewToolbar->actions()) {
        // Find stays visible in every mode; the other five show only in calendar mode.
        if (CommandIdOf(action) != kCmdFind)
            action->setVisible(mode == CalendarMode);
    }
    if (QToolButton *button = FilterButton())
        button->setMenu(FilterMenu());
    Relayout();
}

void CCaptionBar::SetViewToolsShown(bool shown)
{
    // This returns when the toolbar is already in the asked state: shown and not hidden, or hidden
    // and asked to hide.
    if (m_viewToolbar->isHidden() != shown)
        return;
    m_viewToolbar->setVisible(shown);
    Relayout();
}

void CCaptionBar::Relayout()
{
    // isVisibleTo(this) works before the bar itself is on screen. When the filter toolbar is
    // hidden its width counts as 0, and its geometry is left as it is.
    const int filterWidth = m_filterToolbar->isVisibleTo(this) ? m_filterToolbar->sizeHint().width() : 0;
    // A hidden view toolbar gives an empty size to the layout.
    const QSize tools = m_viewToolbar->isHidden() ? QSize(0, 0) : m_viewToolbar->sizeHint();
    const CaptionBarRects rects = LayoutCaptionBar(size(), tools, filterWidth);
    m_viewToolbar->setGeometry(rects.viewToolbar);
    if (filterWidth > 0)
        m_filterToolbar->setGeometry(rects.filterToolbar);
    m_title->setGeometry(rects.title);
}

void CCaptionBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Relayout();
}

void CCaptionBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The whole bar is filled with the caption background; the title and toolbars paint over it.
    painter.fillRect(rect(), ToQColor(CMenuLook::Instance().GetColors().captionBackground));
}
