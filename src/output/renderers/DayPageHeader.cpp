// The header of printed Day and Multi-day pages.
#include "output/renderers/DayPageHeader.h"

#include "core/dates/DateFormats.h"
#include "core/dates/DateRules.h"
#include "core/dates/WeekRules.h"
#include "core/lists/LogFont.h"
#include "core/system/ConstStrings.h"
#include "core/system/Profile.h"
#include "output/print/MiniMonth.h"
#include "output/print/PrintFont.h"
#include "output/renderers/PageDrawing.h"

#include <QDate>
#include <QLocale>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {
QDate ToQDate(const CDateTime &date)
{
    return QDate(date.GetYear(), date.GetMonth(), date.GetDay());
}
} // namespace

bool CDayPageHeader::MonthFirst(const QLocale &locale)
{
    // Runs of one letter outside quotes: "d" or "dd" is the day number ("ddd" and longer name
    // the weekday), any run of "M" the month.
    const QString format = locale.dateFormat(QLocale::LongFormat);
    bool quoted = false;
    for (int i = 0; i < format.size();) {
        const QChar c = format[i];
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            ++i;
            continue;
        }
        int run = 1;
        while (i + run < format.size() && format[i + run] == c)
            ++run;
        if (!quoted) {
            if (c == QLatin1Char('M'))
                return true;
            if (c == QLatin1Char('d') && run <= 2)
                return false;
        }
        i += run;
    }
    return false;
}

QString CDayPageHeader::MonthLine(const QLocale &locale, const QDate &date)
{
    if (MonthFirst(locale))
        return locale.toString(date, QStringLiteral("MMMM yyyy"));
    const QString full = locale.toString(date, QStringLiteral("d MMMM yyyy"));
    const int blank = full.indexOf(QLatin1Char(' '));
    if (full.isEmpty() || blank < 0)
        return locale.toString(date, QStringLiteral("MMMM yyyy"));
    return full.mid(blank + 1);
}

QFont CDayPageHeader::StoredMiniFont()
{
    const QString section = GetConstString(ConstName::Printing);
    const QString name = QStringLiteral("FontC");
    QByteArray stored;
    LogFont probe;
    QFont font;
    if (!GetProfileBinary(section, name, stored) || !probe.FromBytes(stored) || probe.height == 0) {
        font.setPointSizeF(kDefaultMiniPoints);
        return font;
    }
    return PrintFontOf(LoadFontSettingPoints(section, name, 8));
}

CDayPageHeader::CDayPageHeader(double scale)
{
    m_miniFont.setPointSizeF(kDefaultMiniPoints * scale);
    m_numberFont.setPointSizeF(30 * scale);
    m_numberFont.setBold(true);
    m_lineFont.setPointSizeF(12 * scale);
    m_titleFont.setPointSizeF(16 * scale);
    m_titleFont.setBold(true);
}

void CDayPageHeader::SetHeadingFont(const QFont &font)
{
    // At the Heading font's default of 20 points these are the header's own 30 and 12 points.
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : 20.0;
    m_titleFont = font;
    m_numberFont = font;
    m_numberFont.setPointSizeF(points * 1.5);
    m_numberFont.setBold(true);
    m_lineFont = font;
    m_lineFont.setPointSizeF(std::max(6.0, points * 0.6));
    m_lineFont.setBold(false);
}

void CDayPageHeader::SetMiniFont(const QFont &font)
{
    m_miniFont = font;
}

CDayPageHeader::MiniMeasures CDayPageHeader::MeasureMini(const CPageDrawing &drawing, const QFont &font) const
{
    MiniMeasures m;
    m.font = font;
    m.cellWidth = drawing.TextWidth(font, QStringLiteral("00")) + 12;
    m.cellHeight = drawing.TextHeight(font);
    m.width = 7 * m.cellWidth;
    // Title, weekday initials and six weeks.
    m.height = 8 * m.cellHeight + 6;
    return m;
}

CDayPageHeader::MiniMeasures CDayPageHeader::FitMini(const CPageDrawing &drawing, int bandWidth,
                                                     int bandHeight) const
{
    MiniMeasures m = MeasureMini(drawing, m_miniFont);
    const double floor = std::min(m_miniFont.pointSizeF(), kDefaultMiniPoints);
    QFont font = m_miniFont;
    while (font.pointSizeF() > floor && (3 * m.width >= bandWidth || 3 * m.height > bandHeight)) {
        font.setPointSizeF(std::max(floor, font.pointSizeF() - 0.5));
        m = MeasureMini(drawing, font);
    }
    return m;
}

int CDayPageHeader::MiniWidth(const CPageDrawing &drawing) const
{
    return MeasureMini(drawing, m_miniFont).width;
}

int CDayPageHeader::MiniHeight(const CPageDrawing &drawing) const
{
    return MeasureMini(drawing, m_miniFont).height;
}

void CDayPageHeader::DrawMiniMonth(const CPageDrawing &drawing, const PrintRect &box, const CDateTime &month,
                                   const MiniMeasures &m) const
{
    const int cw = m.cellWidth, ch = m.cellHeight;
    const QDate first(month.GetYear(), month.GetMonth(), 1);
    const QLocale locale;
    QFont bold = m.font;
    bold.setBold(true);
    drawing.Line(box.left, box.top, box.right, box.top, Qt::black);
    drawing.Text(PrintRect{box.left, box.top - 2, box.right, box.top - 2 - ch}, bold, Qt::black,
                 locale.toString(first, QStringLiteral("MMMM yyyy")), Qt::AlignHCenter | Qt::AlignTop);
    const int rule = box.top - 4 - ch;
    drawing.Line(box.left, rule, box.right, rule, Qt::black);
    const int firstDay = GetFirstDayOfWeek(); // 0 Monday .. 6 Sunday
    // The initials and day numbers always fit their cells: one font and pen for all of them,
    // without a clip or a cut of their own each, which on a PDF page would cost a graphics
    // state apiece.
    QPainter &painter = drawing.Painter();
    painter.save();
    painter.setFont(m.font);
    painter.setPen(Qt::black);
    const CPrintUnits &units = drawing.Units();
    const auto cellText = [&](int x, int yTop, const QString &text) {
        painter.drawText(units.ToDevice(PrintRect{x, yTop, x + cw - 4, yTop - ch}).normalized(),
                         Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, text);
    };
    for (int c = 0; c < 7; ++c) {
        const int qtDay = (firstDay + c) % 7 + 1; // Qt: 1 Monday .. 7 Sunday
        cellText(box.left + c * cw, rule - 2, locale.dayName(qtDay, QLocale::ShortFormat).left(1));
    }
    // Weekday of the 1st as 1 Sunday .. 7 Saturday.
    const int weekdayOfFirst = first.dayOfWeek() % 7 + 1;
    const int top = rule - 2 - ch;
    for (int day = 1; day <= first.daysInMonth(); ++day) {
        const int cell = CMiniMonth::CellOfDay(day, weekdayOfFirst, firstDay);
        if (cell < 0 || cell >= 42)
            continue;
        // Six week rows under the initials; the first holds the 1st unless it falls on the
        // first day of the week.
        const int row = cell / 7, col = cell % 7;
        cellText(box.left + col * cw, top - row * ch, QString::number(day));
    }
    painter.restore();
}

int CDayPageHeader::DrawDayHeader(const CPageDrawing &drawing, const PrintRect &rect, const CDateTime &day) const
{
    const MiniMeasures mini = FitMini(drawing, rect.Width(), rect.Height());
    const int miniW = mini.width, miniH = mini.height;
    if (rect.Height() < miniH)
        return 0;
    CDateTime next = day.DatePart();
    {
        const int y = next.GetYear(), m = next.GetMonth();
        next = CDateTime(m == 12 ? y + 1 : y, m == 12 ? 1 : m + 1, 1, 0, 0, 0);
    }
    int right = rect.right;
    if (m_miniCalendars) {
        DrawMiniMonth(drawing, PrintRect{right - miniW, rect.top, right, rect.top - miniH}, next, mini);
        right -= miniW + kGap;
        DrawMiniMonth(drawing, PrintRect{right - miniW, rect.top, right, rect.top - miniH}, day, mini);
        right -= miniW + kGap;
    }
    const QDate date = ToQDate(day);
    const QLocale locale;
    const int numberH = drawing.TextHeight(m_numberFont), lineH = drawing.TextHeight(m_lineFont);
    int y = rect.top;
    drawing.Text(PrintRect{rect.left, y, right, y - numberH}, m_numberFont, Qt::black, QString::number(date.day()),
                 Qt::AlignLeft | Qt::AlignTop);
    y -= numberH;
    drawing.Text(PrintRect{rect.left, y, right, y - lineH}, m_lineFont, Qt::black, MonthLine(locale, date),
                 Qt::AlignLeft | Qt::AlignTop);
    y -= lineH;
    drawing.Text(PrintRect{rect.left, y, right, y - lineH}, m_lineFont, Qt::black,
                 locale.dayName(date.dayOfWeek(), QLocale::LongFormat), Qt::AlignLeft | Qt::AlignTop);
    y -= lineH;
    return std::max(rect.top - y, m_miniCalendars ? miniH : 0) + kGap;
}

QString CDayPageHeader::RangeTitle(const CDateTime &first, const CDateTime &last)
{
    // The days as the Multi-day view's caption names them, in the program's date formats, with
    // the year also where the caption leaves it out.
    return FormatDayRange(first, last, true);
}

int CDayPageHeader::DrawRangeHeader(const CPageDrawing &drawing, const PrintRect &rect, const CDateTime &first,
                                    const CDateTime &last) const
{
    const MiniMeasures mini = FitMini(drawing, rect.Width(), rect.Height());
    const int miniW = mini.width, miniH = mini.height;
    PrintRect title = rect;
    int boxHeight = 0;
    if (m_miniCalendars && rect.Height() >= miniH && rect.Width() > 3 * miniW) {
        // The month of the middle of the days at the left, the month after it at the right.
        const CDateTime middle(first.Value() + std::floor((last.Value() - first.Value()) / 2));
        const int y = middle.GetYear(), m = middle.GetMonth();
        const CDateTime next(m == 12 ? y + 1 : y, m == 12 ? 1 : m + 1, 1, 0, 0, 0);
        DrawMiniMonth(drawing, PrintRect{rect.left, rect.top, rect.left + miniW, rect.top - miniH}, middle,
                      mini);
        DrawMiniMonth(drawing, PrintRect{rect.right - miniW, rect.top, rect.right, rect.top - miniH}, next,
                      mini);
        title.left += miniW + kGap;
        title.right -= miniW + kGap;
        boxHeight = miniH;
    }
    const QString text = RangeTitle(first, last);
    // A title too wide for its place between the calendars at the Heading font's size takes a
    // line of its own under them; only one wider than the page comes down in size.
    const bool below = boxHeight > 0 && drawing.TextWidth(m_titleFont, text) > title.Width();
    if (below) {
        title.left = rect.left;
        title.right = rect.right;
    }
    QFont titleFont = m_titleFont;
    while (titleFont.pointSizeF() > 6 && drawing.TextWidth(titleFont, text) > title.Width())
        titleFont.setPointSizeF(std::max(6.0, titleFont.pointSizeF() - 1));
    const int h = drawing.TextHeight(titleFont);
    if (below) {
        const int top = rect.top - boxHeight - kGap;
        drawing.Text(PrintRect{title.left, top, title.right, top - h}, titleFont, Qt::black, text,
                     Qt::AlignCenter);
        return boxHeight + kGap + h + kGap;
    }
    const int top = boxHeight > h ? rect.top - (boxHeight - h) / 2 : rect.top;
    drawing.Text(PrintRect{title.left, top, title.right, top - h}, titleFont, Qt::black, text,
                 Qt::AlignCenter);
    return std::max(boxHeight, h) + kGap;
}
