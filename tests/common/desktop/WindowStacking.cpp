// The window manager's view of the windows, read with xprop and xwininfo.
#include "common/desktop/WindowStacking.h"

#include <QProcess>
#include <QRegularExpression>
#include <QWidget>
#include <QWindow>

namespace {

// Runs the tool and waits up to ten seconds. Only standard output is returned, since stderr is
// kept on its own channel and its text never reaches the parsers. A timeout or a failed start
// gives an empty string, so each caller finds no match and returns its own empty value.
QString Run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(10000))
        return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// The X window the window manager manages for the widget: Qt's platform window, which Qt may
// have made anew since the widget learnt its id.
quint64 IdOf(QWidget *window)
{
    // Walks up to the top-level window first, so a child widget reports its top-level window's id.
    // A window that has no platform window yet gives 0, which every caller below treats as "no
    // window".
    QWindow *handle = window ? window->window()->windowHandle() : nullptr;
    return handle ? quint64(handle->winId()) : 0;
}

} // namespace

// Returns an empty list when xprop gives nothing or the property is unset.
QList<quint64> WindowStacking::Order()
{
    // "_NET_CLIENT_LIST_STACKING(WINDOW): window id # 0x400007, 0x600003"
    const QString line =
        Run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    QList<quint64> order;
    static const QRegularExpression id(QStringLiteral("0x[0-9a-fA-F]+"));
    // Only the text after '#' is searched, so the property name and type before it cannot yield an
    // id. For example, "... # 0x400007, 0x600003" gives {0x400007, 0x600003}.
    for (auto it = id.globalMatch(line.section(u'#', 1)); it.hasNext();)
        order << it.next().captured(0).toULongLong(nullptr, 16);
    return order;
}

int WindowStacking::PlaceOf(QWidget *window)
{
    const quint64 id = IdOf(window);
    // Gives -1 both for a window without an id and for an id the window manager does not list.
    return id ? int(Order().indexOf(id)) : -1;
}

QStringList WindowStacking::States(QWidget *window)
{
    const quint64 id = IdOf(window);
    if (!id)
        return {};
    // The id is passed in decimal, as QString::number writes it.
    const QString line = Run(QStringLiteral("xprop"),
                             {QStringLiteral("-id"), QString::number(id), QStringLiteral("_NET_WM_STATE")});
    QStringList states;
    // The pattern needs an underscore and at least one letter after "_NET_WM_STATE". The
    // property's own name, followed by "(" or ":", therefore never counts as a state, and an unset
    // property gives an empty list.
    static const QRegularExpression atom(QStringLiteral("_NET_WM_STATE_[A-Z_]+"));
    for (auto it = atom.globalMatch(line); it.hasNext();)
        states << it.next().captured(0);
    return states;
}

bool WindowStacking::OnScreen(QWidget *window)
{
    const quint64 id = IdOf(window);
    if (!id)
        return false;
    const QString info = Run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(id)});
    // Takes two tool runs: xwininfo for the map state, then xprop through States. A viewable
    // window still counts as off screen while the window manager marks it hidden.
    return info.contains(QStringLiteral("Map State: IsViewable")) &&
           !States(window).contains(QStringLiteral("_NET_WM_STATE_HIDDEN"));
}

QRect WindowStacking::Geometry(QWidget *window)
{
    const quint64 id = IdOf(window);
    if (!id)
        return {};
    const QString info = Run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(id)});
    const auto value = [&info](const char *name) {
        // The match is case-sensitive and takes the first line with that label. Negative values
        // are kept, so "Absolute upper-left X:  -8" gives -8, and a missing label gives -1.
        const QRegularExpression line(QStringLiteral("%1:\\s*(-?\\d+)").arg(QLatin1String(name)));
        const QRegularExpressionMatch m = line.match(info);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    };
    const int width = value("Width"), height = value("Height");
    // Only the size is checked. A missing position would still come through as -1.
    if (width <= 0 || height <= 0)
        return {};
    return QRect(value("Absolute upper-left X"), value("Absolute upper-left Y"), width, height);
}

QMargins WindowStacking::FrameExtents(QWidget *window)
{
    const quint64 id = IdOf(window);
    if (!id)
        return {};
    const QString line = Run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(id),
                                                       QStringLiteral("_NET_FRAME_EXTENTS")});
    // The four numbers arrive in the order left, right, top, bottom. QMargins takes left, top,
    // right, bottom, hence the captures 1, 3, 2, 4 below. For example, "= 4, 4, 28, 4" gives a top
    // margin of 28.
    static const QRegularExpression values(QStringLiteral("=\\s*(\\d+),\\s*(\\d+),\\s*(\\d+),\\s*(\\d+)"));
    const QRegularExpressionMatch m = values.match(line);
    if (!m.hasMatch())
        return {};
    // Left, right, top, bottom.
    return QMargins(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(2).toInt(),
                    m.captured(4).toInt());
}

QString WindowStacking::Caption(QWidget *window)
{
    const quint64 id = IdOf(window);
    if (!id)
        return {};
    // '_NET_WM_NAME(UTF8_STRING) = "Tessivo"'
    const QString line = Run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(id), QStringLiteral("-notype"),
                                                       QStringLiteral("_NET_WM_NAME")});
    // The greedy group runs to the last quote at the end of the line, so a caption that itself
    // holds quotes keeps them. The text is taken as printed, with no unescaping.
    static const QRegularExpression value(QStringLiteral("= \"(.*)\"\\s*$"));
    const QRegularExpressionMatch m = value.match(line.trimmed());
    return m.hasMatch() ? m.captured(1) : QString();
}

bool WindowStacking::Above(QWidget *window, QWidget *other)
{
    // A window off screen is never above anything. An `other` that is off screen makes the answer
    // true without reading the order at all.
    if (!OnScreen(window))
        return false;
    if (!OnScreen(other))
        return true;
    const QList<quint64> order = Order();
    const qsizetype mine = order.indexOf(IdOf(window));
    const qsizetype theirs = order.indexOf(IdOf(other));
    // Order lists bottom first, so a larger index means nearer the top. A window the list lacks
    // gives false.
    return mine >= 0 && theirs >= 0 && mine > theirs;
}

QString WindowStacking::Describe(const QList<QWidget *> &windows)
{
    // The order is read once for all windows. Each part reads "title 0xid at place [states]
    // mapstate", with the title cut to 30 characters. A null widget shows "null" with id 0, place
    // -1 and an empty map state.
    const QList<quint64> order = Order();
    QStringList parts;
    for (QWidget *w : windows) {
        const quint64 id = IdOf(w);
        const QString info =
            id ? Run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(id)}) : QString();
        static const QRegularExpression map(QStringLiteral("Map State: (\\w+)"));
        parts << QStringLiteral("%1 0x%2 at %3 [%4] %5")
                     .arg(w ? w->windowTitle().left(30) : QStringLiteral("null"))
                     .arg(id, 0, 16)
                     .arg(order.indexOf(id))
                     .arg(States(w).join(u' '))
                     .arg(map.match(info).captured(1));
    }
    // Parts are joined with "; ", giving one line for a failure message.
    return parts.join(QStringLiteral("; "));
}
