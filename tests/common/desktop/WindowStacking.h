// What the window manager says of the program's windows, read from the X server as any other
// program reads it: the stacking order of the managed windows (_NET_CLIENT_LIST_STACKING), a
// window's states (_NET_WM_STATE) and whether it is mapped and viewable. The tests measure
// "on screen and above" with it rather than with the program's own flags.
#pragma once

#include <QList>
#include <QMargins>
#include <QRect>
#include <QString>
#include <QStringList>

class QWidget;

class WindowStacking
{
  public:
    // The managed top-level windows, bottom first.
    static QList<quint64> Order();
    // The window's place in Order, or -1 when the window manager does not list it.
    static int PlaceOf(QWidget *window);
    // The window's _NET_WM_STATE atoms, as names ("_NET_WM_STATE_HIDDEN", ...).
    static QStringList States(QWidget *window);
    // Mapped and viewable, and not hidden (minimised) by the window manager.
    static bool OnScreen(QWidget *window);
    // Where the X server has the window, in screen pixels; empty when it cannot be read.
    static QRect Geometry(QWidget *window);
    // The frame the window manager says it drew around the window (_NET_FRAME_EXTENTS): empty
    // while it has said none.
    static QMargins FrameExtents(QWidget *window);
    // The caption the window manager shows for the window (_NET_WM_NAME); empty when it has none.
    static QString Caption(QWidget *window);
    // On screen, and above `other` in the stacking order (or `other` is not on screen at all).
    static bool Above(QWidget *window, QWidget *other);
    // One line for a failure message: each window's place, states and map state.
    static QString Describe(const QList<QWidget *> &windows);
};
