// The reminder tip window.
#include "toolkit/bars/TipWnd.h"

#include "core/dates/DateFormats.h"
#include "core/document/ReminderEntry.h"
#include "core/system/StringTable.h"
#include "toolkit/bars/TipLayout.h"

#include <QCursor>
#include <QDateTime>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace {

// Looks the id up in the program's string table and uses the built-in English text when the lookup
// fails, so the tip still reads sensibly without the table.
QString Text(int id, const char *fallback)
{
    QString text;
    return FindResString(id, text) ? text : QString::fromUtf8(fallback);
}

QString UpcomingText()
{
    return Text(59313, "Today's upcoming reminders:");
}

} // namespace

// A frameless tool-tip window that stays on top and has no parent, so it floats free of the main
// window.
CTipWnd::CTipWnd() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    // Showing the tip must not take activation away from the window the user is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_normal = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // The bold font is a copy of the system font with bold set; the title is drawn in it.
    m_bold = m_normal;
    m_bold.setBold(true);
}

CDateTime CTipWnd::Now() const
{
    // A clock set through SetClock takes precedence over wall-clock time, so the owner decides
    // what "now" is.
    return m_now ? m_now() : CDateTime::FromQDateTime(QDateTime::currentDateTime());
}

QString CTipWnd::SecondLine() const
{
    // Disabled wins over empty: with reminders off the line reads "disabled" even when entries
    // exist.
    if (!m_remindersOn)
        return UpcomingText() + Text(59444, " (disabled)");
    if (m_entries.isEmpty())
        return UpcomingText() + Text(59352, " (none)");
    return UpcomingText();
}

void CTipWnd::Insert(const CReminderEntry &source)
{
    Entry entry;
    entry.kind = source.kind;
    entry.itemId = source.recordId;
    entry.itemTypeIndex = source.itemTypeIndex;
    entry.time = source.due;
    entry.subject = source.subject;
    // Overdue is decided once, when the entry is inserted; it is not recomputed as time passes,
    // only when the list is filled again.
    entry.overdue = source.due < Now();
    // After entries of the same time: those keep the order they came in.
    qsizetype at = 0;
    // Skips every entry whose time is not later than the new one; with 9:00, 10:00, 10:00, 11:00
    // and a new 10:00, at ends at 3, after both 10:00 entries.
    while (at < m_entries.size() && !(entry.time < m_entries[at].time))
        ++at;
    m_entries.insert(at, entry);
}

void CTipWnd::AddEntry(const CReminderEntry &entry)
{
    // While hidden the list is left alone; FillIfHidden builds it before the tip shows.
    if (!isVisible())
        return;
    Insert(entry);
    Layout(true);
}

void CTipWnd::RemoveEntry(std::uint32_t recordId)
{
    // Only the first entry with that record id goes, and the tip is laid out again only when
    // something was removed.
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].itemId == recordId) {
            m_entries.removeAt(i);
            Layout(true);
            return;
        }
    }
}

void CTipWnd::Refill(const std::vector<std::unique_ptr<CReminderEntry>> &queue)
{
    m_entries.clear();
    for (const auto &entry : queue) {
        // Null entries are skipped, and so are reminders the test reports as having their own
        // window; with no test set, every entry is taken.
        if (entry && !(m_hasWindow && m_hasWindow(entry->recordId)))
            Insert(*entry);
    }
    Layout(true);
}

void CTipWnd::FillIfHidden(const std::vector<std::unique_ptr<CReminderEntry>> &queue)
{
    if (isVisible())
        return;
    for (const auto &entry : queue) {
        if (entry && !(m_hasWindow && m_hasWindow(entry->recordId)))
            Insert(*entry);
    }
    // Hidden, so the geometry is set without asking for a repaint.
    Layout(false);
}

void CTipWnd::HideAndClear()
{
    hide();
    m_entries.clear();
}

void CTipWnd::mousePressEvent(QMouseEvent *)
{
    // Any press anywhere on the tip hides it and drops its entries; the next fill starts from
    // nothing.
    HideAndClear();
}

void CTipWnd::ShowTip()
{
    // Laid out before show so the window first appears at its final size and place.
    Layout(true);
    show();
    raise();
}

void CTipWnd::Layout(bool repaint)
{
    const CDateTime now = Now();
    // The title is rebuilt on every layout, so it shows the time of the latest one.
    m_title = FormatLongDate(now) + QLatin1Char(' ') + FormatTime(now);
    const QFontMetrics bold(m_bold), normal(m_normal);
    TipMeasures m;
    // The title is measured wrapped into an 800 px wide box; paintEvent measures it the same way,
    // so the drawn title fits the size worked out here.
    m.title = bold.boundingRect(QRect(0, 0, 800, 600), Qt::TextWordWrap, m_title).size();
    m.secondLine = QSize(normal.horizontalAdvance(SecondLine()), normal.height());
    m.readOnly = m_readOnly;
    m.remindersOn = m_remindersOn;
    m.entries = int(m_entries.size());
    const QSize size = TipWindowSize(m);
    // The screen under the pointer, else the primary screen, else a fixed 1024x768 work area when
    // there is no screen at all.
    const QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const QRect anchor = TipAnchorRect(m_anchor, QCursor::pos(), work);
    // Size comes from the measures, position from the anchor; both are kept within the work area
    // by the layout helpers.
    setGeometry(QRect(PlaceTipNextToAnchor(anchor, size, work), size));
    if (repaint)
        update();
}

void CTipWnd::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette pal = palette();
    p.fillRect(rect(), pal.color(QPalette::ToolTipBase));
    p.setPen(Qt::black);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    // Content sits 4 px inside the one-pixel border.
    const QRect inside = rect().adjusted(4, 4, -4, -4);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QColor text = pal.color(QPalette::ToolTipText);

    // Title with the tray icon in the icon column.
    const QFontMetrics bold(m_bold), normal(m_normal);
    const QRect titleBox = bold.boundingRect(QRect(0, 0, 800, 600), Qt::TextWordWrap, m_title);
    // The title leaves a 20 px icon column on the left, or on the right for right-to-left layouts.
    const QRect titleRect = rtl ? QRect(inside.left(), inside.top(), inside.width() - 20, titleBox.height())
                                : QRect(inside.left() + 20, inside.top(), inside.width() - 20, titleBox.height());
    if (!m_trayIcon.isNull()) {
        const int iconX = rtl ? inside.right() - 15 : inside.left();
        // The 16x16 icon is centred on the title's height; a 30 px tall title puts it 7 px below
        // the title's top.
        p.drawPixmap(iconX, titleRect.top() + (titleRect.height() - 16) / 2, 16, 16, m_trayIcon);
    }
    p.setFont(m_bold);
    p.setPen(text);
    p.drawText(titleRect, int(rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::TextWordWrap, m_title);
    p.setPen(pal.color(QPalette::Shadow));
    const int lineY = titleRect.bottom() + 5;
    p.drawLine(inside.left(), lineY, inside.right(), lineY);

    p.setFont(m_normal);
    p.setPen(text);
    const int line = normal.height();
    // The second line starts 8 px below the title, 3 px under the separator drawn 5 px below it.
    int y = titleRect.bottom() + 1 + 8;
    p.drawText(QRect(inside.left(), y, inside.width(), line), int(rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
               normal.elidedText(SecondLine(), Qt::ElideRight, inside.width()));
    y += line + 2;
    if (m_readOnly) {
        p.drawText(QRect(inside.left(), y, inside.width(), line), rtl ? Qt::AlignRight : Qt::AlignLeft,
                   Text(58015, " (Read-Only)").trimmed());
        y += line + 2;
    }
    // With reminders off nothing below the second line and the read-only note is drawn.
    if (!m_remindersOn)
        return;
    // A row fits a 16 px icon at least, plus 2 px; a 13 px line height gives 18 px rows.
    const int row = std::max(line, 16) + 2;
    for (const Entry &entry : m_entries) {
        const QRect rowRect(inside.left(), y, inside.width(), row);
        const int iconX = rtl ? rowRect.right() - 15 : rowRect.left();
        if (m_typeIcon) {
            const QPixmap icon = m_typeIcon(entry.itemTypeIndex, entry.kind);
            if (!icon.isNull())
                p.drawPixmap(iconX, y + (std::max(line, 16) - 14) / 2, icon);
        }
        const QString time = FormatTime(entry.time);
        const int timeWidth = normal.horizontalAdvance(time);
        const QRect textRect = rtl ? rowRect.adjusted(0, 0, -20, 0) : rowRect.adjusted(20, 0, 0, 0);
        p.setPen(entry.overdue ? QColor(255, 0, 0) : text);
        // The time sits at the far end of the row in red when overdue; the subject takes the rest
        // minus the time's width and a 2 px gap, elided so the two never overlap.
        p.drawText(textRect, int(rtl ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, time);
        p.setPen(text);
        const QRect subjectRect = rtl ? textRect.adjusted(timeWidth + 2, 0, 0, 0) : textRect.adjusted(0, 0, -(timeWidth + 2), 0);
        p.drawText(subjectRect, int(rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                   normal.elidedText(entry.subject, Qt::ElideRight, subjectRect.width()));
        y += row;
    }
}
