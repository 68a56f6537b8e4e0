// Print hooks of the calendar views: options, fonts, the Details time column, and the Details and
// Memo pages.
#include "views/print/ViewPrintHooks.h"

#include "core/dates/DateFormats.h"
#include "core/items/DisplayItem.h"
#include "core/items/PatternDisplayItem.h"
#include "core/items/TaskDisplayItem.h"
#include "core/items/TaskItem.h"
#include "core/system/SystemUtilities.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QTextLayout>
#include <algorithm>
#include <climits>

namespace {
// Prints calendar entries as Details or Memo pages in page units, where a rectangle's top is its
// larger coordinate and each printed part moves the top down by its height. PrintPage picks the
// style, clips to the page and runs a page loop that walks the entries from the CPrintSession
// resume index and offset, printing each entry's head and then its notes. A head is measured whole
// before anything is drawn, so it either prints complete or waits for the next page, while notes
// split between pages at a line boundary and keep their character offset. When a page stops early
// the loop writes the entry index and offset back into the session, and the first entry of each
// page is forced through so every page makes progress.
constexpr int kRuleWidth = 6; // page units

// Built once on first use; it is the Details time text of one-day items and a width sample for the
// time column.
const QString &AllDayText()
{
    static const QString text = QStringLiteral("All Day");
    return text;
}

// Both print styles show "< undefined >" for an empty type name.
QString TypeNameOrUndefined(const CDisplayItem &entry)
{
    return entry.GetItemTypeName().isEmpty() ? QStringLiteral("< undefined >") : entry.GetItemTypeName();
}

QFontMetricsF Metrics(QPainter &painter, const QFont &font)
{
    return QFontMetricsF(font, painter.device());
}

// Includes the font's leading, unlike the height DrawOneLine returns, so stacked rows and gaps use
// this value.
int LineHeight(QPainter &painter, const CPrintUnits &units, const QFont &font)
{
    const QFontMetricsF fm = Metrics(painter, font);
    return units.HeightToUnits(fm.height() + fm.leading());
}

int TextWidth(QPainter &painter, const CPrintUnits &units, const QFont &font, const QString &text)
{
    return units.WidthToUnits(Metrics(painter, font).horizontalAdvance(text));
}

// One line at the rectangle's top left, cut with "..." when wider than the rectangle with
// `elide`; returns its height.
int DrawOneLine(QPainter &painter, const CPrintUnits &units, const QFont &font, const QString &text,
                const PrintRect &rect, bool elide = false)
{
    // The box is one font height tall from the rectangle's top; TextDontClip lets unelided text
    // run past the right edge, so only the page clip stops it.
    painter.setFont(font);
    const QFontMetricsF fm = Metrics(painter, font);
    const double width = units.DeviceX(rect.Width());
    const QString shown = elide ? fm.elidedText(text, Qt::ElideRight, width) : text;
    const QRectF box(units.ToDevice(rect.left, rect.top), QSizeF(width, fm.height()));
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, shown);
    return units.HeightToUnits(fm.height());
}

// Line breaks of stored notes as the text layout understands them, keeping every character's
// offset where it was so that resume offsets stay valid.
QString LayoutText(const QString &text)
{
    // Characters are replaced, never inserted or removed, so the length is unchanged: a CRLF pair
    // becomes a space and then a line separator (the LF is converted when the loop reaches it),
    // and a lone CR or LF becomes a line separator; "a\r\nb" stays four characters.
    QString out = text;
    for (int i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        if (c == QLatin1Char('\r') && i + 1 < out.size() && out.at(i + 1) == QLatin1Char('\n'))
            out[i] = QLatin1Char(' ');
        else if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            out[i] = QChar::LineSeparator;
    }
    return out;
}

struct Wrapped
{
    int height = 0; // page units
    int placed = 0; // characters from the start offset
};

// Word-wrapped text from the offset in whole lines: as many as fit `available` page units (with
// force at least one), drawn at (left, top) when `draw`.
Wrapped WrapText(QPainter &painter, const CPrintUnits &units, const QFont &font, const QString &text,
                 int offset, int left, int top, int width, int available, bool force, bool draw)
{
    Wrapped out;
    // A negative offset (the head marker) starts at the first character; `placed` counts from this
    // offset, so callers add it back.
    const QString rest = LayoutText(text.mid(std::max(offset, 0)));
    QTextLayout layout(rest, font, painter.device());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const double deviceWidth = units.DeviceX(width);
    // INT_MAX means no height limit; otherwise the page-unit height becomes the device distance
    // between y 0 and y = available.
    const double deviceAvailable = available == INT_MAX ? 1e12 : units.DeviceY(0) - units.DeviceY(available);
    double y = 0;
    int lines = 0;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(deviceWidth);
        // A line that would pass the available height ends the layout, except the first line of a
        // forced call, so forcing always places at least one line even in a too-short rectangle;
        // setNumColumns(0) empties the rejected line.
        if (y + line.height() > deviceAvailable && !(force && lines == 0)) {
            line.setNumColumns(0);
            break;
        }
        line.setPosition(QPointF(0, y));
        y += line.height();
        ++lines;
        // Tracks the end of the last accepted line, so the result is always a resume point at a
        // line boundary.
        out.placed = line.textStart() + line.textLength();
    }
    layout.endLayout();
    // Layout finishes before anything is drawn, so a call with `draw` false returns the same
    // height and count as the drawing call would.
    if (draw) {
        painter.setFont(font);
        const QPointF origin = units.ToDevice(left, top);
        for (int i = 0; i < lines; ++i)
            layout.lineAt(i).draw(&painter, origin);
    }
    out.height = units.HeightToUnits(y);
    return out;
}

int MeasureWrapped(QPainter &painter, const CPrintUnits &units, const QFont &font, const QString &text,
                   int width)
{
    // From offset 0 with no height limit and no drawing: the full wrapped height of the text.
    return WrapText(painter, units, font, text, 0, 0, 0, width, INT_MAX, false, false).height;
}

// A 6-unit rule across the rectangle, its upper edge at `top`.
void DrawRule(QPainter &painter, const CPrintUnits &units, int left, int right, int top)
{
    // The pen is centred on its line, so the line is drawn half the rule width below `top`; with
    // top 1000 it is drawn at 997 and the 6-unit pen covers 1000 down to 994.
    const int y = top - kRuleWidth / 2;
    QPen pen(Qt::black);
    pen.setWidthF(units.DeviceY(0) - units.DeviceY(kRuleWidth));
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.drawLine(units.ToDevice(left, y), units.ToDevice(right, y));
    // Back to a default-width black pen, so later text and lines are not drawn 6 units thick.
    painter.setPen(Qt::black);
}

bool IsAllDay(const CDisplayItem &entry)
{
    // True only for an item starting exactly at midnight and lasting exactly one day; a two-day
    // item fails here but passes IsWholeDays.
    const CDateTime start = entry.GetStart();
    return start.GetHour() == 0 && start.GetMinute() == 0 && start.GetSecond() == 0 &&
           start + CDateSpan(1.0) == entry.GetEnd();
}

// An item of whole days (midnight to a later midnight), as the editors show all-day items.
bool IsWholeDays(const CDisplayItem &entry)
{
    // A start at midnight on the 3rd and an end at midnight on the 5th is two whole days, and Memo
    // prints the End as the 4th.
    const CDateTime start = entry.GetStart(), end = entry.GetEnd();
    return start.IsValid() && end.IsValid() && start == start.DatePart() && end == end.DatePart() &&
           end > start;
}

bool SameDay(const CDateTime &a, const CDateTime &b)
{
    return a.DatePart() == b.DatePart();
}

bool IsCompletedTask(const CDisplayItem &entry)
{
    return entry.GetKind() == CDisplayItem::KindTask && entry.HasFlag(CDisplayItem::FlagCompleted);
}

// The notes of an entry, laid out from the offset under the head; updates the rectangle's top
// and the offset, and tells whether the whole notes text is placed.
bool PrintNotes(QPainter &painter, const CPrintUnits &units, const QFont &font, const QString &notes,
                PrintRect &r, int &offset, bool force)
{
    // Empty notes count as fully placed and leave the offset at 0.
    if (notes.isEmpty()) {
        offset = 0;
        return true;
    }
    const int from = std::max(offset, 0);
    // Notes are drawn as they are placed, into whatever height is left, never a negative height.
    const Wrapped w = WrapText(painter, units, font, notes, from, r.left, r.top, r.Width(),
                               std::max(r.Height(), 0), force, true);
    r.top -= w.height;
    // With offset -1 and 120-character notes of which 40 fit, `from` is 0, the offset becomes 40
    // and false is returned, so the next page resumes at 40. If no line fits the offset ends at 0,
    // which is not the head marker, so the head is not printed again.
    offset = from + w.placed;
    return offset >= notes.size();
}

// One labelled row of the Memo style, or a blank line or the separator.
struct MemoRow
{
    enum Kind
    {
        Row,
        Blank,
        Separator
    } kind = Row;
    QString label;
    QString value;
    int extra = 0; // page units below a separator
};
} // namespace

CViewPrintHooks::CViewPrintHooks()
{
    // The reader returns every default and the font is default, so the hooks hold usable options
    // before real ones are loaded.
    LoadPrintOptions([](const QString &, int d) { return d; }, QFont());
}

void CViewPrintHooks::LoadPrintOptions(const ReadIntFn &readInt, const QFont &font)
{
    m_normal = font;
    // Completed tasks use the struck font, heads and labels the bold one, everything else the
    // normal one.
    m_struck = font;
    m_struck.setStrikeOut(true);
    m_bold = font;
    m_bold.setWeight(QFont::Bold);
    // Each option is read by its short key with the default shown; any nonzero value turns it on.
    m_options.printTime = readInt(QStringLiteral("PT"), 1) != 0;
    m_options.printEnd = readInt(QStringLiteral("PE"), 0) != 0;
    m_options.itemType = readInt(QStringLiteral("IT"), 0) != 0;
    m_options.categories = readInt(QStringLiteral("CG"), 0) != 0;
    m_options.notes = readInt(QStringLiteral("SN"), 0) != 0;
    m_options.otherSetting = readInt(QStringLiteral("OS"), 1) != 0;
    m_options.colours = readInt(QStringLiteral("C"), 1) != 0;
    // With colours off, colourBars is not read and keeps its previous value.
    if (m_options.colours)
        m_options.colourBars = readInt(QStringLiteral("B"), 1) != 0;
}

void CViewPrintHooks::MeasurePrintTimeColumn(QPainter &painter, const CPrintUnits &units,
                                             CPrintSession &session) const
{
    // Only the Details style has a time column; other styles leave timeColumnWidth as it was.
    if (session.styleId != CPrintSession::StyleDetails)
        return;
    if (!m_options.printTime) {
        session.timeColumnWidth = 0;
        return;
    }
    // A morning and an evening time are formatted to size the column; with end times on, the
    // sample is the whole "start - end" range.
    const QString early = FormatTime(CDateTime(1899, 12, 30, 11, 55, 0));
    const QString late = FormatTime(CDateTime(1899, 12, 30, 23, 55, 0));
    const QString sample = m_options.printEnd ? early + QStringLiteral(" - ") + late : early;
    // Half the bold font's widest character is added as a gap before the subject.
    const int half = units.WidthToUnits(Metrics(painter, m_bold).maxWidth()) / 2;
    int width = TextWidth(painter, units, m_bold, sample) + half;
    // Without end times the column is also at least as wide as "All Day" plus the gap; "Task" is
    // not measured.
    if (!m_options.printEnd)
        width = std::max(width, TextWidth(painter, units, m_bold, AllDayText()) + half);
    session.timeColumnWidth = width;
}

bool CViewPrintHooks::PrintDetailsEntry(QPainter &painter, const CPrintUnits &units,
                                        const CDisplayItem &entry, PrintRect &rect,
                                        const CPrintSession &session, int &offset, bool force) const
{
    // An empty rectangle refuses the entry unless it is forced.
    if (rect.IsEmpty() && !force)
        return false;
    const QString notes = m_options.notes ? entry.GetNotes() : QString();
    const bool completed = IsCompletedTask(entry);
    PrintRect r = rect;
    // A negative offset means the head has not been printed yet; otherwise only the remaining
    // notes are printed.
    if (offset < 0) {
        QString time;
        // The "Task" and "All Day" texts are chosen even with printTime off, but the time text is
        // drawn only when printTime is on.
        if (entry.GetKind() == CDisplayItem::KindTask)
            time = QStringLiteral("Task");
        else if (IsAllDay(entry))
            time = AllDayText();
        else if (m_options.printTime)
            time = m_options.printEnd
                       ? FormatTime(entry.GetStart()) + QStringLiteral(" - ") + FormatTime(entry.GetEnd())
                       : FormatTime(entry.GetStart());
        const QFont &textFont = completed ? m_struck : m_bold;
        PrintRect textRect = r;
        if (m_options.printTime)
            textRect.left += session.timeColumnWidth;
        QString text = entry.GetSubject();
        // The age suffix is added only for events with a nonnegative age; age 40 adds " (40
        // years)".
        if (entry.GetKind() == CDisplayItem::KindEvent && entry.GetAge() >= 0)
            text += QStringLiteral(" (%1 years)").arg(entry.GetAge());
        if (!entry.GetLocation().isEmpty())
            text += QStringLiteral(" -- ") + entry.GetLocation();
        const QString type = QStringLiteral("Item Type: ") + TypeNameOrUndefined(entry);
        const QString cats = m_options.categories && !entry.GetCategories().isEmpty()
                                 ? QStringLiteral("Categories: ") + entry.GetCategories()
                                 : QString();

        // The whole head is measured first, so that a head that does not fit leaves nothing
        // behind to be printed again on the next page.
        const int hi = units.HeightToUnits(Metrics(painter, m_bold).height());
        // Text narrower than the column prints as one line; otherwise it wraps to the column
        // width. Each head part is at least one bold font height tall.
        const bool oneLine = TextWidth(painter, units, textFont, text) < textRect.Width();
        const int textHeight =
            std::max(oneLine ? LineHeight(painter, units, textFont)
                             : MeasureWrapped(painter, units, textFont, text, textRect.Width()),
                     hi);
        const int typeHeight = m_options.itemType ? std::max(LineHeight(painter, units, m_normal), hi) : 0;
        const int catsHeight =
            cats.isEmpty() ? 0
                           : std::max(MeasureWrapped(painter, units, m_normal, cats, textRect.Width()), hi);
        const int needed = textHeight + typeHeight + catsHeight;
        // The head needs strictly more room than its height: one that would end exactly on the
        // bottom is refused unless forced.
        if (r.bottom >= r.top - needed && !force)
            return false;

        // The time is drawn before the rectangle's left moves, so it lands in the time column.
        if (m_options.printTime)
            DrawOneLine(painter, units, m_bold, time, r);
        r.left = textRect.left;
        if (oneLine)
            DrawOneLine(painter, units, textFont, text, r);
        else
            WrapText(painter, units, textFont, text, 0, r.left, r.top, r.Width(), INT_MAX, false, true);
        r.top -= textHeight;
        if (m_options.itemType) {
            DrawOneLine(painter, units, m_normal, type, r);
            r.top -= typeHeight;
        }
        if (!cats.isEmpty()) {
            WrapText(painter, units, m_normal, cats, 0, r.left, r.top, r.Width(), INT_MAX, false, true);
            r.top -= catsHeight;
        }
        // Notes under a head that has just been printed wait for the next page rather than lose
        // a line below the page's edge.
        force = false;
    } else {
        // Continued notes stay indented under the subject, past the time column, which is 0 when
        // times are not printed.
        r.left += session.timeColumnWidth;
    }
    const QFont &notesFont = completed ? m_struck : m_normal;
    const bool done = PrintNotes(painter, units, notesFont, notes, r, offset, force);
    // A third of a notes line separates entries. rect.top advances even when the notes are cut, so
    // the caller's used height includes the printed part.
    r.top -= LineHeight(painter, units, notesFont) / 3;
    rect.top = r.top;
    return done;
}

bool CViewPrintHooks::PrintMemoEntry(QPainter &painter, const CPrintUnits &units, const CDisplayItem *entry,
                                     PrintRect &rect, const CPrintSession &, int &offset, bool force) const
{
    // A null entry counts as printed and takes no room.
    if (!entry)
        return true;
    if (rect.IsEmpty() && !force)
        return false;
    const int line = LineHeight(painter, units, m_normal);
    PrintRect r = rect;
    // Only events and tasks get a head; other kinds print only their notes. The head is built as
    // rows so its height can be summed before drawing.
    if (offset < 0 &&
        (entry->GetKind() == CDisplayItem::KindEvent || entry->GetKind() == CDisplayItem::KindTask)) {
        const bool task = entry->GetKind() == CDisplayItem::KindTask;
        std::vector<MemoRow> rows;
        auto row = [&](const QString &label, const QString &value) {
            rows.push_back({MemoRow::Row, label, value, 0});
        };
        auto blank = [&] { rows.push_back({MemoRow::Blank, {}, {}, 0}); };
        const QString &dateTimeFormat = GetLocaleFormats().weekdayDateTime;
        if (!task) {
            // An event opens with a rule as tall as kRuleWidth; the task separator also leaves one
            // blank line below the rule.
            rows.push_back({MemoRow::Separator, {}, {}, kRuleWidth});
            QString subject = entry->GetSubject();
            if (entry->GetAge() >= 0)
                subject += QStringLiteral(" (%1 years)").arg(entry->GetAge());
            row(QStringLiteral("Subject:"), subject);
            if (!entry->GetLocation().isEmpty())
                row(QStringLiteral("Location:"), entry->GetLocation());
            row(QStringLiteral("Item Type:"), TypeNameOrUndefined(*entry));
            blank();
            if (IsWholeDays(*entry)) {
                // An all-day item ends on its last day, not at the midnight after it.
                row(QStringLiteral("Start:"), FormatWeekdayDate(entry->GetStart()));
                row(QStringLiteral("End:"), FormatWeekdayDate(entry->GetEnd() - CDateSpan(1.0)));
            } else {
                row(QStringLiteral("Start:"), FormatDateTime(entry->GetStart(), dateTimeFormat));
                row(QStringLiteral("End:"), FormatDateTime(entry->GetEnd(), dateTimeFormat));
            }
            if (entry->HasFlag(CDisplayItem::FlagRecurring)) {
                // A recurring entry that is not a pattern gets an empty Recurrence value, which
                // takes one line.
                const CDisplayItem *pattern = entry->IsPattern() ? entry : nullptr;
                blank();
                row(QStringLiteral("Recurrence:"), pattern ? pattern->GetRecurrenceText() : QString());
            }
        } else {
            const CDisplayItem *taskEntry = entry->IsTaskForm() ? entry : nullptr;
            rows.push_back({MemoRow::Separator, {}, {}, kRuleWidth + line});
            row(QStringLiteral("Subject:"), entry->GetSubject());
            row(QStringLiteral("Item Type:"), TypeNameOrUndefined(*entry));
            // Without the task form, priority 2 is assumed, which hides the Priority row; status 0
            // and 0 percent are used likewise.
            const int priority = taskEntry ? taskEntry->GetPriority() : 2;
            if (priority != 2)
                row(QStringLiteral("Priority:"), GetPriorityName(priority));
            blank();
            if (entry->HasFlag(CDisplayItem::FlagHasStart))
                row(QStringLiteral("Start Date") + QLatin1Char(':'), FormatWeekdayDate(entry->GetStart()));
            if (entry->HasFlag(CDisplayItem::FlagHasDue)) {
                // The stored end is the day after the due date.
                row(QStringLiteral("Due Date") + QLatin1Char(':'),
                    FormatWeekdayDate(entry->GetEnd() - CDateSpan(1.0)));
                blank();
            }
            row(QStringLiteral("Status:"), GetTaskStatusName(taskEntry ? taskEntry->GetStatus() : 0));
            row(QStringLiteral("Complete:"), FormatPercent(taskEntry ? taskEntry->GetPercentComplete() : 0));
            if (entry->HasFlag(CDisplayItem::FlagCompleted) && taskEntry)
                row(QStringLiteral("Date Completed:"), FormatWeekdayDate(taskEntry->GetCompletedDate()));
        }
        if (!entry->GetCategories().isEmpty()) {
            blank();
            row(QStringLiteral("Categories:"), entry->GetCategories());
        }

        // The label column is the widest label of this kind plus two average bold characters,
        // capped at half the rectangle; a 300-unit label plus a 40-unit gap in a 500-unit
        // rectangle gives 250.
        const QString widest = task ? QStringLiteral("Date Completed:") : QStringLiteral("Recurrence:");
        // A tab stop after the widest label.
        const int labelWidth =
            std::min(TextWidth(painter, units, m_bold, widest) +
                         units.WidthToUnits(2 * Metrics(painter, m_bold).averageCharWidth()),
                     r.Width() / 2);
        // At least one unit, so values never wrap to a zero width.
        const int valueWidth = std::max(r.Width() - labelWidth, 1);
        const int labelHeight = LineHeight(painter, units, m_bold);
        std::vector<int> heights;
        int headHeight = 0;
        for (const MemoRow &m : rows) {
            // A separator takes its extra height, a blank one normal line, and a labelled row the
            // taller of its label line and its wrapped value, with an empty value counted as one
            // line.
            int h = m.extra;
            if (m.kind == MemoRow::Blank)
                h = line;
            else if (m.kind == MemoRow::Row)
                h = std::max(
                    labelHeight,
                    m.value.isEmpty() ? line : MeasureWrapped(painter, units, m_normal, m.value, valueWidth));
            heights.push_back(h);
            headHeight += h;
        }
        // Measured before drawing: a head that does not fit is printed whole on the next page.
        if (r.top - headHeight < r.bottom && !force)
            return false;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const MemoRow &m = rows[i];
            if (m.kind == MemoRow::Separator) {
                // The rule is drawn at the current top; the row's extra height then moves past it.
                DrawRule(painter, units, r.left, r.right, r.top);
            } else if (m.kind == MemoRow::Row) {
                PrintRect labelRect = r;
                labelRect.right = r.left + labelWidth;
                // Labels are cut with "..." to the label column; values wrap with no limit because
                // the total height was already checked.
                DrawOneLine(painter, units, m_bold, m.label, labelRect, true);
                WrapText(painter, units, m_normal, m.value, 0, r.left + labelWidth, r.top, valueWidth,
                         INT_MAX, false, true);
            }
            r.top -= heights[i];
        }
        force = false;
    }
    const QString &notes = entry->GetNotes();
    // A blank line comes before notes only when there are notes, and one line always follows the
    // entry, resumed notes included.
    if (!notes.isEmpty())
        r.top -= line;
    const bool done = PrintNotes(painter, units, m_normal, notes, r, offset, force);
    r.top -= line;
    rect.top = r.top;
    return done;
}

int CViewPrintHooks::DrawDayHeading(QPainter &painter, const CPrintUnits &units, const PrintRect &rect,
                                    const QFont &font, const CDateTime &day, bool continued)
{
    // Returns the whole heading height: the text, the rule under it and a third of a line with
    // leading.
    QString text = FormatLongDate(day);
    if (continued)
        text += QStringLiteral(" Continued");
    const int textHeight = DrawOneLine(painter, units, font, text, rect);
    DrawRule(painter, units, rect.left, rect.right, rect.top - textHeight);
    const QFontMetricsF fm = Metrics(painter, font);
    return textHeight + kRuleWidth + units.HeightToUnits(fm.height() + fm.leading()) / 3;
}

int CViewPrintHooks::PrintPage(QPainter &painter, const CPrintUnits &units, const PrintRect &page,
                               CPrintSession &session, const std::vector<const CDisplayItem *> &entries) const
{
    // Any other style prints nothing and uses no height.
    if (session.styleId != CPrintSession::StyleDetails && session.styleId != CPrintSession::StyleMemo)
        return 0;
    // save and restore undo the pen and the clip, so the caller's painter state is unchanged.
    painter.save();
    painter.setPen(Qt::black);
    // What is printed cut stays on its page.
    painter.setClipRect(units.ToDevice(page).normalized(), Qt::IntersectClip);
    const int used = session.styleId == CPrintSession::StyleDetails
                         ? PrintDetailsPage(painter, units, page, session, entries)
                         : PrintMemoPage(painter, units, page, session, entries);
    painter.restore();
    return used;
}

bool CViewPrintHooks::HeadingKeepsItsEntry(QPainter &painter, const CPrintUnits &units,
                                           const DayHeadingFn &heading, const CDisplayItem &entry,
                                           const PrintRect &rect, const CPrintSession &session,
                                           const CDateTime &day, bool continued, int offset) const
{
    // A dry run: drawing is clipped to an empty rectangle so nothing shows, and restore lifts that
    // clip again.
    painter.save();
    painter.setClipRect(QRect(0, 0, 0, 0), Qt::IntersectClip);
    PrintRect below = rect;
    below.top -= heading(painter, units, rect, m_bold, day, continued);
    int probe = offset;
    // A head that does not fit prints nothing and leaves the offset; any start counts.
    const bool fits =
        PrintDetailsEntry(painter, units, entry, below, session, probe, false) || probe != offset;
    painter.restore();
    return fits;
}

int CViewPrintHooks::PrintDetailsPage(QPainter &painter, const CPrintUnits &units, const PrintRect &page,
                                      CPrintSession &session,
                                      const std::vector<const CDisplayItem *> &entries) const
{
    PrintRect rect = page;
    const int count = int(entries.size());
    // A negative resume index starts from the first entry.
    int index = std::max(session.resumeIndex, 0);
    int offset = session.resumeOffset;
    bool headingOnPage = false;
    bool printedOnPage = false;
    CDateTime previousDate = CDateTime::Null();
    for (; index < count; ++index) {
        const CDisplayItem *entry = entries[std::size_t(index)];
        // Null entries and, with selectedOnly, unselected entries are skipped, and the next entry
        // starts at its head.
        if (!entry || (session.selectedOnly && !entry->HasState(CDisplayItem::StateSelected))) {
            offset = CPrintSession::HeadOffset;
            continue;
        }
        const CDateTime day = entry->GetStart().DatePart();
        // previousDate is null at the start of every page, so the first entry printed on each page
        // gets a heading.
        if (previousDate.IsNull() || !SameDay(previousDate, day)) {
            // The heading is marked continued only as the page's first heading and only when its
            // day began on an earlier page: the notes resume past offset 0, or the previous entry
            // starts on the same day.
            const bool continued =
                !headingOnPage && (offset > 0 || (index > 0 && entries[std::size_t(index - 1)] &&
                                                  SameDay(entries[std::size_t(index - 1)]->GetStart(), day)));
            // m_dayHeading replaces DrawDayHeading when it is set.
            const DayHeadingFn &heading = m_dayHeading ? m_dayHeading : DayHeadingFn(&DrawDayHeading);
            // Checked only once something is on the page; the first entry of a page is forced
            // anyway.
            if (printedOnPage && !HeadingKeepsItsEntry(painter, units, heading, *entry, rect, session, day,
                                                       continued, offset)) {
                // A heading never stands alone at the foot of a page: it goes over with its
                // first entry.
                session.resumeIndex = index;
                // The heading is not drawn and the entry keeps its offset, so the next page draws
                // the heading with it.
                session.resumeOffset = offset;
                return page.top - rect.top;
            }
            rect.top -= heading(painter, units, rect, m_bold, day, continued);
            headingOnPage = true;
            previousDate = day;
        }
        // On a page with nothing on it yet the entry is forced through, cut if need be; else
        // the job would ask for the same page for ever.
        if (!PrintDetailsEntry(painter, units, *entry, rect, session, offset, !printedOnPage)) {
            // The entry's offset, head marker or notes position, is saved so the next page resumes
            // exactly there.
            session.resumeIndex = index;
            session.resumeOffset = offset;
            return page.top - rect.top;
        }
        printedOnPage = true;
        // Each following entry starts at its head.
        offset = CPrintSession::HeadOffset;
    }
    // All entries are done: the index equals the count and the offset is back at the head.
    session.resumeIndex = count;
    session.resumeOffset = CPrintSession::HeadOffset;
    return page.top - rect.top;
}

int CViewPrintHooks::PrintMemoPage(QPainter &painter, const CPrintUnits &units, const PrintRect &page,
                                   CPrintSession &session,
                                   const std::vector<const CDisplayItem *> &entries) const
{
    PrintRect rect = page;
    const int end = int(entries.size());
    // Resumes like the Details page, but without headings and without the selection filter.
    int index = std::max(session.resumeIndex, 0);
    int offset = session.resumeOffset;
    bool printedOnPage = false;
    for (; index < end; ++index) {
        const CDisplayItem *entry = entries[std::size_t(index)];
        if (!entry) {
            offset = CPrintSession::HeadOffset;
            continue;
        }
        if (!PrintMemoEntry(painter, units, entry, rect, session, offset, !printedOnPage)) {
            session.resumeIndex = index;
            session.resumeOffset = offset;
            return page.top - rect.top;
        }
        printedOnPage = true;
        offset = CPrintSession::HeadOffset;
        // With one entry per page, the loop stops after the first finished entry; the index is
        // advanced first so the next page starts at the following entry.
        if (session.flags & CPrintSession::FlagOneEntryPerPage) {
            ++index;
            break;
        }
    }
    // Here the index is the count when every entry is printed, or the next entry after a
    // one-entry-per-page stop.
    session.resumeIndex = index;
    session.resumeOffset = CPrintSession::HeadOffset;
    return page.top - rect.top;
}
