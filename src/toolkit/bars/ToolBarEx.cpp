// The program's flat toolbar.
#include "toolkit/bars/ToolBarEx.h"

#include "toolkit/commands/CommandRouter.h"
#include "toolkit/commands/CommandTable.h"
#include "toolkit/drawing/DrawHelpers.h"
#include "toolkit/menus/MenuLookStyle.h"
#include "toolkit/menus/MenuPlacement.h"
#include "toolkit/style/MenuLook.h"

#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QToolButton>

CToolBarEx::CToolBarEx(CCommandTable &table, const QString &title, QWidget *parent)
    : QToolBar(title, parent), m_table(table)
{
    setIconSize(QSize(16, 16));
    // Docked borders from the start; floating changes them later through topLevelChanged.
    ApplyBorders(false);
    connect(this, &QToolBar::orientationChanged, this, &CToolBarEx::OrientationChanged);
    // topLevelChanged passes true when the bar floats, which is exactly ApplyBorders' parameter.
    connect(this, &QToolBar::topLevelChanged, this, &CToolBarEx::ApplyBorders);
    // Registers with the router so the buttons' enabled and checked state is refreshed whenever
    // input settles.
    table.Router().WatchBar(this);
}

void CToolBarEx::LoadToolBar(const QList<int> &commands)
{
    for (int id : commands) {
        // Id 0 becomes a separator; ids the table does not know are skipped and take no image.
        if (id == 0) {
            addSeparator();
            continue;
        }
        if (QAction *action = m_table.Action(id))
            addAction(action);
    }
    // The new buttons take their icons from whatever strip was loaded before.
    ApplyImages();
}

int CToolBarEx::SetImageBitmap(const QImage &strip, QSize imageSize, COLORREF mask)
{
    // The current menu look's button-face colour is passed along with the strip; the count
    // returned is what ApplyImages hands out.
    m_images.Load(strip, imageSize, mask, CMenuLook::Instance().GetColors().buttonFace);
    ApplyImages();
    return m_images.Count();
}

void CToolBarEx::ApplyImages()
{
    int image = 0;
    // Images go in order to actions that carry a command id; separators and id-less actions use
    // none. With [10, separator, 11] and two images, 10 takes image 0 and 11 image 1; once the
    // strip runs out the rest keep their icons.
    for (QAction *action : actions()) {
        if (image >= m_images.Count())
            break;
        if (action->isSeparator() || CommandIdOf(action) == 0)
            continue;
        QIcon icon;
        icon.addPixmap(m_images.Normal()[image], QIcon::Normal);
        icon.addPixmap(m_images.Faded()[image], QIcon::Disabled);
        // The action is the one shared through the table, so the icon changes wherever that action
        // appears, not only on this bar.
        action->setIcon(icon);
        ++image;
    }
}

QAction *CToolBarEx::AddOwnCommand(int id)
{
    const QAction *shared = m_table.Action(id);
    if (!shared)
        return nullptr;
    // A new action owned by this bar, copying icon, text and tips as they are now; later changes
    // to the shared action do not reach it.
    auto *action = new QAction(shared->icon(), shared->text(), this);
    action->setData(id);
    action->setToolTip(shared->toolTip());
    action->setStatusTip(shared->statusTip());
    // Triggering goes through the router, so a command disabled on the route does not run.
    connect(action, &QAction::triggered, this, [this, id] { m_table.Router().Execute(id); });
    addAction(action);
    return action;
}

void CToolBarEx::ApplyBorders(bool floating)
{
    // Docked, the bar keeps a little air against its neighbours; its floating frame has its own.
    if (floating)
        setContentsMargins(0, 0, 0, 0);
    else
        setContentsMargins(kBorderHorizontal, kBorderVertical, kBorderHorizontal, kBorderVertical);
}

void CToolBarEx::OrientationChanged(Qt::Orientation orientation)
{
    // Child controls only fit a horizontal bar.
    for (QAction *action : actions()) {
        QWidget *widget = widgetForAction(action);
        // Only widgets that are not tool buttons are hidden, and they show again once the bar is
        // horizontal.
        if (widget && !qobject_cast<QToolButton *>(widget))
            action->setVisible(orientation == Qt::Horizontal);
    }
}

QToolButton *CToolBarEx::Button(int command) const
{
    for (QAction *action : actions()) {
        if (CommandIdOf(action) == command)
            return qobject_cast<QToolButton *>(widgetForAction(action));
    }
    return nullptr;
}

bool CToolBarEx::TrackDropDown(int command, QMenu *menu)
{
    QToolButton *button = Button(command);
    if (!menu || !button)
        return false;
    // The menu look style reads this property to draw the button as open.
    button->setProperty(CMenuLookStyle::kOpenDropDown, true);
    button->update();
    const QRect item(button->mapToGlobal(QPoint(0, 0)), button->size());
    const QRect work = GetMonitorWorkArea(item);
    // Recorded before the popup opens so eventFilter can tell which button owns the menu.
    m_openDropDown = command;
    m_dropDown = menu;
    menu->installEventFilter(this);
    // The button is held by QPointer because it may be gone when the menu hides; the slot
    // disconnects itself so the cleanup runs once per opening.
    connect(menu, &QMenu::aboutToHide, this, [this, menu, button = QPointer<QToolButton>(button)] {
        menu->removeEventFilter(this);
        disconnect(menu, &QMenu::aboutToHide, this, nullptr);
        if (button) {
            button->setProperty(CMenuLookStyle::kOpenDropDown, false);
            button->update();
        }
        m_openDropDown = 0;
        m_dropDown = nullptr;
    });
    // popup does not block; the call returns while the menu is still open.
    menu->popup(TrackMenuPopupPosition(item, menu->sizeHint(), work, orientation() == Qt::Vertical,
                                       layoutDirection() == Qt::RightToLeft));
    return true;
}

bool CToolBarEx::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_dropDown && event->type() == QEvent::MouseButtonPress) {
        // A press on the open button closes the menu and goes no further: it does not open it
        // again.
        const QPoint global = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
        // With no mouse replay, the press that closes the menu is not delivered again to the
        // button under it.
        if (childAt(mapFromGlobal(global)) == Button(m_openDropDown))
            m_dropDown->setAttribute(Qt::WA_NoMouseReplay);
    } else if (watched == m_dropDown && event->type() == QEvent::MouseMove) {
        // The pointer reaching another button closes the drop-down.
        const QPoint global = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
        QWidget *under = childAt(mapFromGlobal(global));
        auto *button = qobject_cast<QToolButton *>(under);
        // Moving over the open button itself, or over anything that is not a tool button, keeps
        // the menu open.
        if (button && button != Button(m_openDropDown))
            m_dropDown->close();
    }
    // The event is never consumed here; it always goes on to the base filter.
    return QToolBar::eventFilter(watched, event);
}
