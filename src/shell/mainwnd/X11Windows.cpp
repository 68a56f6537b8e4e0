// The program's windows as the X window manager is told of them.
#include "shell/mainwnd/X11Windows.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#ifdef TESSIVO_HAVE_XCB
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>
#endif

namespace {

#ifdef TESSIVO_HAVE_XCB
xcb_connection_t *X11Connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The platform window's id: the widget's may name one that Qt made anew.
xcb_window_t X11WindowOf(const QWidget *widget)
{
    const QWindow *handle = widget ? widget->windowHandle() : nullptr;
    return handle ? xcb_window_t(handle->winId()) : xcb_window_t(XCB_WINDOW_NONE);
}

xcb_atom_t X11Atom(xcb_connection_t *connection, const char *name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

xcb_window_t X11Root(xcb_connection_t *connection)
{
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    return screen ? screen->root : xcb_window_t(XCB_WINDOW_NONE);
}

// Adds a state to a window or takes it off; a managed window's state is changed through the
// window manager (EWMH), also while it is minimised.
void X11ChangeState(xcb_connection_t *connection, xcb_window_t id, const char *state, bool on)
{
    const xcb_window_t root = X11Root(connection);
    if (root == XCB_WINDOW_NONE)
        return;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = X11Atom(connection, "_NET_WM_STATE");
    message.data.data32[0] = on ? 1 : 0; // add, remove
    message.data.data32[1] = X11Atom(connection, state);
    message.data.data32[3] = 1; // from an application
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&message));
}
#endif

} // namespace

bool CX11Windows::MapIconified(QWidget *window)
{
#ifdef TESSIVO_HAVE_XCB
    xcb_connection_t *connection = X11Connection();
    const xcb_window_t id = X11WindowOf(window);
    if (!connection || id == XCB_WINDOW_NONE)
        return false;
    xcb_map_window(connection, id);
    xcb_flush(connection);
    return true;
#else
    Q_UNUSED(window);
    return false;
#endif
}

void CX11Windows::SetGroupHelper(QWidget *window, bool helper)
{
#ifdef TESSIVO_HAVE_XCB
    // The window manager keeps a window transient for the program's group (the root window,
    // ICCCM) above every window of the group on each of their raises, a full-screen one
    // included, and does not minimise it with any of them. As a utility window it stays under
    // the dialogs of a window of the group (a modal one that takes the input among them), as
    // helpers do. The type is told first: the window manager reads it again with the owner. Out
    // of the task bar, it is not where the window manager sends the focus when the window that
    // had it goes (minimised): a helper under a modal window would hand it on to that window,
    // which would bring it back with the window it belongs to.
    xcb_connection_t *connection = X11Connection();
    const xcb_window_t id = X11WindowOf(window);
    if (!connection || id == XCB_WINDOW_NONE)
        return;
    const xcb_atom_t type = X11Atom(connection, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t kind =
        X11Atom(connection, helper ? "_NET_WM_WINDOW_TYPE_UTILITY" : "_NET_WM_WINDOW_TYPE_NORMAL");
    if (type != XCB_ATOM_NONE && kind != XCB_ATOM_NONE)
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, type, XCB_ATOM_ATOM, 32, 1, &kind);
    const xcb_window_t owner = X11Root(connection);
    if (helper && owner != XCB_WINDOW_NONE)
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1,
                            &owner);
    else
        xcb_delete_property(connection, id, XCB_ATOM_WM_TRANSIENT_FOR);
    X11ChangeState(connection, id, "_NET_WM_STATE_SKIP_TASKBAR", helper);
    xcb_flush(connection);
#else
    Q_UNUSED(window);
    Q_UNUSED(helper);
#endif
}

void CX11Windows::SetSkipTaskbar(QWidget *window, bool skip)
{
#ifdef TESSIVO_HAVE_XCB
    xcb_connection_t *connection = X11Connection();
    const xcb_window_t id = X11WindowOf(window);
    if (!connection || id == XCB_WINDOW_NONE)
        return;
    X11ChangeState(connection, id, "_NET_WM_STATE_SKIP_TASKBAR", skip);
    xcb_flush(connection);
#else
    Q_UNUSED(window);
    Q_UNUSED(skip);
#endif
}
