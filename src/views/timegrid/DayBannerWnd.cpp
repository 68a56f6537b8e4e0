// The all-day banner's window.
#include "views/timegrid/DayBannerWnd.h"

#include "toolkit/style/MenuLook.h"
#include "views/base/ViewScrollBar.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>

CDayBannerWnd::CDayBannerWnd(CDayBannerCtrl &banner, QWidget *parent)
    : CCalendarViewWnd(banner, parent), m_banner(banner)
{
    // The scroll bar is made first so its style extent can be given to the banner before any
    // layout; then the banner's scroll and days-menu callbacks are routed to this window.
    m_scrollBar = CreateViewScrollBar(this, QStringLiteral("bannerScrollBar"));
    m_banner.SetScrollBarWidth(style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scrollBar));
    m_banner.SetScrollListener([this](int dy) { SyncScrollBar(dy); });
    m_banner.SetDaysMenuHandler([this](const std::vector<CDayBannerCtrl::DaysMenuChoice> &choices,
                                       const QPoint &point) { return ExecDaysMenu(choices, point); });
    QObject::connect(m_scrollBar, &QScrollBar::actionTriggered, this,
                     [this](int action) { OnScrollAction(action); });
    // What creating the window does: options, colours and fonts, and the focus on the first day.
    m_banner.LoadViewOptions();
    // Loading the fonts without a redraw sets the row, lane and header heights before the focus is
    // placed on column 0.
    m_banner.LoadFonts(false);
    m_banner.SetCurrentCell(0);
    m_banner.SetAnchorCell(0);
}

CDayBannerWnd::~CDayBannerWnd()
{
    // Both callbacks capture this window, and the banner is only referenced, so they are cleared
    // before the window goes.
    m_banner.SetScrollListener(nullptr);
    m_banner.SetDaysMenuHandler(nullptr);
}

void CDayBannerWnd::PlaceScrollBar()
{
    const int header = m_banner.GetHeaderHeight();
    const int width = m_banner.GetScrollBarWidth();
    // The bar lies along the right edge below the header strip; its height stays at 0 in a window
    // shorter than the strip.
    m_scrollBar->setGeometry(this->width() - width, header, width, std::max(0, height() - header));
}

void CDayBannerWnd::SyncScrollBar(int contentDy)
{
    const CDayBannerCtrl::ScrollBarState &state = m_banner.GetScrollBarState();
    // The range always starts at 0, as ScrollBarState describes; the in-place edit is moved by the
    // same pixels as the content so it stays over its item.
    ShowScrollState(*m_scrollBar, 0, state.maximum, state.page, state.position, state.enabled, state.visible);
    PlaceScrollBar();
    MoveEditWithContent(GetShownEdit(), contentDy);
}

void CDayBannerWnd::OnScrollAction(int action)
{
    static_assert(CDayBannerCtrl::ScrollLineDown == 1 && CDayBannerCtrl::ScrollThumbTrack == 5 &&
                  CDayBannerCtrl::ScrollBottom == 7); // the banner's requests are the scroll codes
    // Slider actions with no scroll code give a negative value and are ignored; the static_assert
    // above lets the code pass straight through as the banner's request.
    const int request = ScrollCodeOfSliderAction(action);
    if (request < 0)
        return;
    m_banner.OnVScroll(request, m_scrollBar->sliderPosition());
    // The slider takes the banner's answer, not its own idea of the step.
    m_scrollBar->setSliderPosition(m_banner.GetTopRow());
}

int CDayBannerWnd::ExecDaysMenu(const std::vector<CDayBannerCtrl::DaysMenuChoice> &choices,
                                const QPoint &point)
{
    QMenu menu(this);
    for (const auto &choice : choices) {
        QAction *action = menu.addAction(choice.text);
        action->setData(choice.commandId);
    }
    // Each action carries its command id as data; dismissing the menu returns 0.
    const QAction *picked = menu.exec(mapToGlobal(point));
    return picked ? picked->data().toInt() : 0;
}

void CDayBannerWnd::resizeEvent(QResizeEvent *event)
{
    CCalendarViewWnd::resizeEvent(event);
    // The bar's geometry depends on the window's width and height, so it is placed again on every
    // resize.
    PlaceScrollBar();
    update();
}

void CDayBannerWnd::mouseMoveEvent(QMouseEvent *event)
{
    CCalendarViewWnd::mouseMoveEvent(event);
    const QPoint point = event->position().toPoint();
    // Only the corner and the rest of the header strip set a cursor; elsewhere the cursor is left
    // as the base window set it.
    if (m_banner.IsCornerPoint(point))
        setCursor(CMenuLook::Instance().GetCursor(CMenuLook::kCursorZoom));
    else if (m_banner.IsHeaderPoint(point))
        setCursor(CMenuLook::Instance().GetCursor(CMenuLook::kCursorArrow));
}
