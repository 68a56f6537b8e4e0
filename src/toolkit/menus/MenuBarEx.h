// The program's menu bar: the frame's top-level menus in the program's look, with the Alt and
// F10 keyboard menu mode, Left and Right sliding from menu to menu, Escape leaving the bar item
// selected, and its popups opened against their bar item.
#pragma once

#include "toolkit/menus/MenuBarLayout.h"
#include "toolkit/menus/MenuBarState.h"

#include <QMenuBar>
#include <QPointer>
#include <QSet>

#include <functional>

class CCommandTable;
class CMenuEx;
class QRubberBand;

class CMenuBarEx : public QMenuBar
{
    Q_OBJECT
  public:
    static constexpr int kBarId = 59418;

    explicit CMenuBarEx(CCommandTable &table, QWidget *parent = nullptr);
    ~CMenuBarEx() override;

    // Appends a top-level menu.
    CMenuEx *AddMenu(const QString &title);
    // Appends a top-level item without a popup that runs a command.
    QAction *AddCommandItem(int id);

    const CMenuBarState &State() const { return m_state; }
    // The item under a point of the bar, -1 when none.
    int ItemAt(const QPoint &point) const;
    // The item's rectangle on the screen.
    QRect ItemScreenRect(int index) const;
    // Opens an item's popup (or runs its command), as from the keyboard or the mouse.
    void OpenItem(int index, bool fromKeyboard);
    // The popup now open, null when none.
    QMenu *OpenPopup() const;

    // A floating bar lays its items out in rows of its own, as wide as it is asked to be
    // (docked, the bar keeps one row); the width it last settled on is what it asks for next.
    // `owner` is the frame the bar serves while it floats: its keys still drive the bar.
    void SetFloating(bool floating, QWidget *owner = nullptr);
    bool IsFloating() const { return m_floating; }
    // What tears the bar off and puts it back, as a person does it: dragging the docked bar by an
    // empty part out of its row shows the outline of the floating bar under the pointer, and the
    // button let go there floats it with its top left at the given screen point; a double click
    // on an empty part of the floating bar docks it again.
    void SetDockHandlers(std::function<void(const QPoint &)> floatAt, std::function<void()> dock);
    // The floating bar as wide as its items in one row, and as high as that row.
    QSize OneRowSize() const;
    // The item's rectangle in the bar, empty for a hidden item.
    QRect ItemRect(int index) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void actionEvent(QActionEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

  private:
    // The items measured as the style sizes them, one row; hidden items are left out.
    QList<MenuBarLayoutItem> MeasureItems(QList<int> *indexes) const;
    // The rows for a floating bar of `width`, with the item rectangles when asked.
    QSize FloatingLayout(int width, QList<QRect> *rects) const;
    void LayoutFloating();
    // The size the bar takes when it floats, and the point of it the pointer holds while it is
    // torn off.
    QSize FloatingSize() const;
    QPoint TearHold() const;
    void HideExtension();
    void RebuildItems();
    void WatchPopup(QMenu *menu);
    void PopupShown(QMenu *menu);
    void PopupHidden(bool byEscape);
    void Apply(const BarKeyResult &result);
    bool FilterKey(QObject *watched, QKeyEvent *event);
    bool InOurWindow(QObject *object) const;
    int ItemUnderCursor() const;
    void StateChanged();
    // The frame the bar serves (its own window, or the one it floats for) stopped being the
    // active window: the bar leaves every mode, so that keys typed once the frame is active again
    // go where they go outside menu mode.
    void FrameDeactivated();
    bool FrameActive() const;

    CCommandTable &m_table;
    CMenuBarState m_state;
    QSet<QMenu *> m_popups;
    QPointer<QWidget> m_focusBefore;
    bool m_openingByKeyboard = false;
    bool m_altAlone = false;
    bool m_wasInMenuMode = false;
    const QEvent *m_lastKey = nullptr;
    quint64 m_lastKeyTime = 0;
    int m_lastKeyCode = 0;
    int m_lastKeyType = 0;
    QPointer<QWidget> m_lastWatched;
    bool m_floating = false;
    QPointer<QWidget> m_owner;
    QList<QRect> m_floatingRects;
    int m_mruWidth = 0;
    int m_pressedItem = -1;
    // A press on an empty part of the docked bar, where in the bar it was, the outline shown
    // while it is dragged out of its row, and the handlers.
    bool m_tearArmed = false;
    QPoint m_tearPress;
    QPointer<QRubberBand> m_tearOutline;
    std::function<void(const QPoint &)> m_floatAt;
    std::function<void()> m_dock;
};
