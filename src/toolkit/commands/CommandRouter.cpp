// The command route with its menu, toolbar and accelerator updates.
#include "toolkit/commands/CommandRouter.h"

#include "toolkit/commands/CommandTable.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QWidget>

CCommandRouter::CCommandRouter(QObject *parent) : QObject(parent)
{
    // A zero-interval single-shot timer: each restart collapses into one UpdateBars once the event
    // loop is idle.
    m_idle.setSingleShot(true);
    m_idle.setInterval(0);
    connect(&m_idle, &QTimer::timeout, this, &CCommandRouter::UpdateBars);
}

CCommandRouter::~CCommandRouter()
{
    // Takes down the application filter and every connection, so no signal reaches the router
    // after it is gone.
    if (m_filtering && qApp)
        qApp->removeEventFilter(this);
    for (QObject *menu : std::as_const(m_menus))
        disconnect(menu, nullptr, this, nullptr);
    for (QWidget *window : m_targets.keys())
        disconnect(window, nullptr, this, nullptr);
}

namespace {
CCommandRouter *g_router = nullptr;
}

CCommandRouter &CCommandRouter::Instance()
{
    if (!g_router) {
        // Created on first use, with no parent.
        g_router = new CCommandRouter;
        // Goes while the application still exists, after the command table (routines run last
        // registered first), which routes through it.
        qAddPostRoutine([] {
            delete g_router;
            g_router = nullptr;
        });
    }
    return *g_router;
}

void CCommandRouter::RegisterTarget(QWidget *window, ICommandTarget *target)
{
    if (!window)
        return;
    // The destroyed connection is made once per window; registering again only replaces the
    // target.
    if (!m_targets.contains(window))
        connect(window, &QObject::destroyed, this, [this, window] { m_targets.remove(window); });
    m_targets.insert(window, target);
}

void CCommandRouter::UnregisterTarget(QWidget *window)
{
    m_targets.remove(window);
}

void CCommandRouter::SetCover(QWidget *window, ICommandTarget *cover)
{
    // A null window or cover is ignored; a second cover for the same window replaces the first.
    if (!window || !cover)
        return;
    m_covers.insert(window, cover);
    // What the bars offer changes with it.
    if (!m_bars.isEmpty())
        m_idle.start();
}

void CCommandRouter::RemoveCover(QWidget *window)
{
    // Bars are refreshed only when a cover was actually removed and there are bars to refresh.
    if (m_covers.remove(window) && !m_bars.isEmpty())
        m_idle.start();
}

QList<ICommandTarget *> CCommandRouter::Route(QWidget *start) const
{
    // With no start the focus widget is used, then the active window; with neither, the route is
    // just the main window's link and the application.
    if (!start)
        start = QApplication::focusWidget();
    if (!start)
        start = QApplication::activeWindow();
    // A popup menu holds the focus while it is open; its commands belong to the window behind it.
    if (qobject_cast<QMenu *>(start)) {
        // A menu with a parent hands over to its parent's window, one without to the main window;
        // the route then starts at that window's focus widget, or the window itself.
        QWidget *owner = start->parentWidget() ? start->parentWidget()->window() : m_mainWindow.data();
        start = owner ? (owner->focusWidget() ? owner->focusWidget() : owner) : nullptr;
    }
    QList<ICommandTarget *> route;
    bool passedMain = false;
    // Walks up the parent chain, so targets nearer the start come first.
    for (QWidget *w = start; w; w = w->parentWidget()) {
        // The links met so far lie behind the cover.
        if (ICommandTarget *cover = m_covers.value(w))
            return {cover};
        if (ICommandTarget *target = m_targets.value(w))
            route.append(target);
        if (w == m_mainWindow)
            passedMain = true;
    }
    // A walk that never met the main window, as from a separate top-level window, still reaches
    // it; its cover here ends the route but keeps the links collected before.
    if (!passedMain && m_mainWindow) {
        if (ICommandTarget *cover = m_covers.value(m_mainWindow.data())) {
            route.append(cover);
            return route;
        }
        if (ICommandTarget *target = m_targets.value(m_mainWindow.data()))
            route.append(target);
    }
    // The application target closes every route that no cover ended.
    if (m_application)
        route.append(m_application);
    return route;
}

QList<ICommandTarget *> CCommandRouter::RouteBehind(QWidget *window) const
{
    QList<ICommandTarget *> route;
    bool passedMain = false;
    // The same walk as Route with covers ignored, so a cover can pass commands on to what it
    // hides.
    for (QWidget *w = window; w; w = w->parentWidget()) {
        if (ICommandTarget *target = m_targets.value(w))
            route.append(target);
        if (w == m_mainWindow)
            passedMain = true;
    }
    if (!passedMain && m_mainWindow)
        if (ICommandTarget *target = m_targets.value(m_mainWindow.data()))
            route.append(target);
    if (m_application)
        route.append(m_application);
    return route;
}

CCmdUI CCommandRouter::Update(int id) const
{
    return RouteUpdate(Route(), id);
}

bool CCommandRouter::Execute(int id)
{
    // The state may have changed since a menu or toolbar last showed it.
    if (!RouteUpdate(Route(), id).enabled)
        return false;
    emit commandStarting(id);
    // What ended may have moved the focus, and with it the route.
    const QList<ICommandTarget *> route = Route();
    if (!RouteCommand(route, id))
        return false;
    emit commandExecuted(id);
    return true;
}

void CCommandRouter::UpdateAction(QAction *action) const
{
    const int id = CommandIdOf(action);
    // Actions without a command id and actions that open a sub-menu are left alone.
    if (!action || id == 0 || action->menu())
        return;
    const CCmdUI ui = Update(id);
    action->setEnabled(ui.enabled);
    // A checked state makes the action checkable; it is never made uncheckable again.
    if (ui.checked && !action->isCheckable())
        action->setCheckable(true);
    if (action->isCheckable())
        action->setChecked(ui.checked);
    // The text is replaced only when the update supplies one.
    if (ui.hasText)
        action->setText(ui.text);
}

void CCommandRouter::UpdateActions(const QList<QAction *> &actions) const
{
    for (QAction *action : actions)
        UpdateAction(action);
}

void CCommandRouter::WatchMenu(QMenu *menu)
{
    // Each menu is connected once; watching it again does nothing.
    if (!menu || m_menus.contains(menu))
        return;
    m_menus.insert(menu);
    connect(menu, &QObject::destroyed, this, [this, menu] { m_menus.remove(menu); });
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateActions(menu->actions()); });
}

void CCommandRouter::WatchBar(QWidget *bar)
{
    if (!bar)
        return;
    // Bars are held by QPointer; destroyed ones are dropped on the next UpdateBars.
    m_bars.append(bar);
    // One application-wide filter serves both the bars and the accelerators.
    if (!m_filtering && qApp) {
        qApp->installEventFilter(this);
        m_filtering = true;
    }
    // The first update of the new bar is scheduled right away.
    m_idle.start();
}

void CCommandRouter::UpdateBars()
{
    m_bars.removeAll(nullptr);
    for (const QPointer<QWidget> &bar : std::as_const(m_bars))
        UpdateActions(bar->actions());
}

void CCommandRouter::WatchAccelerators(const QList<QAction *> &actions)
{
    for (QAction *action : actions)
        m_accelerators.append(action);
    if (!m_filtering && qApp) {
        qApp->installEventFilter(this);
        m_filtering = true;
    }
}

bool CCommandRouter::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Shortcuts are matched right after this event: their enabled state must be current.
        m_accelerators.removeAll(nullptr);
        for (const QPointer<QAction> &action : std::as_const(m_accelerators))
            UpdateAction(action);
        break;
    // These events only restart the idle timer, so a burst of them yields a single bar update.
    case QEvent::KeyRelease:
    case QEvent::MouseButtonRelease:
    case QEvent::FocusIn:
    case QEvent::WindowActivate:
        if (!m_bars.isEmpty())
            m_idle.start();
        break;
    default:
        break;
    }
    // The filter never consumes an event.
    return QObject::eventFilter(watched, event);
}
