// The published page: frame, style sheet, scripts, title table, month grid, legend, credit line
// and details.
#include "output/web/HtmlPageGenerator.h"

#include "core/dates/DateRules.h"
#include "output/web/HtmlText.h"

#include <QUrl>
#include <algorithm>

namespace {

// Builds one published calendar page as a single HTML string from a month layout and a page
// request, using the publishing options and page settings given at construction. Generate resets
// the output, keeps the layout only for the length of the call, marks which item types the month
// uses and then writes the page in document order: head with style rules and scripts, header text,
// title table, month grid, details list and footer. Every piece goes through Write, which breaks
// lines with CRLF and tracks the current line length. The grid and the details list both step
// through the layout's entries in their stored order, so both rely on entries sorted by cell.
const QString kProduct = QStringLiteral("Tessivo");

// An attribute with a leading blank and its value escaped, ready to follow a tag name inside Tag.
QString Attr(const char *name, const QString &value)
{
    return QStringLiteral(" %1=\"%2\"").arg(QLatin1String(name), HtmlText::Escape(value));
}

// A page file name as a link beside the page: a name may hold what a link reads otherwise
// ("?" starts a query, "a:" a scheme, non-ASCII letters), so all of that is percent-encoded.
QString PageLink(const QString &fileName)
{
    // Unreserved letters, digits and "-._~" are never encoded, and the sub-delimiters listed stay
    // as they are; "/", ":", "?", "#" and blanks are encoded. For example, "a b.html" becomes
    // "a%20b.html".
    return QString::fromLatin1(QUrl::toPercentEncoding(fileName, QByteArrayLiteral("!$&'()*+,;=@")));
}

// One declaration as "name:value;", so pieces can be joined straight into a rule body.
QString Css(const char *name, const QString &value)
{
    return QStringLiteral("%1:%2;").arg(QLatin1String(name), value);
}

QString Tag(const char *name, const QString &attributes = QString())
{
    return QStringLiteral("<%1%2>").arg(QLatin1String(name), attributes);
}

QString End(const char *name)
{
    return QStringLiteral("</%1>").arg(QLatin1String(name));
}

// Decimal, zero-filled on the left to the width; for example, Pad(7, 2) gives "07". A value longer
// than the width is not cut.
QString Pad(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

CDateTime NextDay(const CDateTime &date)
{
    CDateTime d = date;
    AddDays(d, 1);
    return d;
}

// A day is left out of the grid when the layout shows only work days and it is not one, or shows
// only non-work days and it is one; in any other mode nothing is hidden.
bool Hidden(const WebMonthLayout &layout, const CDateTime &date)
{
    const bool work = layout.IsWorkDate(date);
    return (layout.weekdayMode == WebMonthLayout::WorkDaysOnly && !work) ||
           (layout.weekdayMode == WebMonthLayout::NonWorkDaysOnly && work);
}

// The date of a shown cell: its week row, then its place among the row's shown days.
CDateTime CellDate(const WebMonthLayout &layout, int cell)
{
    // At least one column, so a zero column count cannot divide by zero. For example, with 5
    // columns, cell 7 is in row 1 (seven days after firstShown) and is the third shown day of that
    // row. If the row shows fewer days than the place asked for, the loop ends on the day a week
    // after the row's start.
    const int columns = std::max(1, layout.columns);
    CDateTime d = layout.firstShown;
    AddDays(d, long(cell / columns) * 7);
    int shown = 0;
    for (int i = 0; i < 7; ++i, AddDays(d, 1)) {
        if (Hidden(layout, d))
            continue;
        if (shown++ == cell % columns)
            return d;
    }
    return d;
}

bool SameDate(const CDateTime &a, const CDateTime &b)
{
    return a.GetYear() == b.GetYear() && a.GetMonth() == b.GetMonth() && a.GetDay() == b.GetDay();
}

bool AtMidnight(const CDateTime &t)
{
    return t.GetHour() == 0 && t.GetMinute() == 0 && t.GetSecond() == 0;
}

} // namespace

CHtmlPageGenerator::CHtmlPageGenerator(const CWebPublishOptions &options, const WebPageSettings &settings)
    : m_options(options), m_settings(settings)
{
}

// Must run before each page, because Write appends to m_out and wraps by m_lineLength.
void CHtmlPageGenerator::Clear()
{
    m_out.clear();
    m_lineLength = 0;
}

// Every line ends in CRLF. A piece is never split: it goes to a fresh line only when the current
// line already holds something and the piece would pass kLineLimit. A piece longer than the limit
// on an empty line therefore stays whole.
void CHtmlPageGenerator::Write(const QString &text, bool endLine)
{
    const int n = int(text.size());
    if (n > 0) {
        // A piece longer than a line starts on a line of its own, never after an empty one.
        if (m_lineLength > 0 && m_lineLength + n > kLineLimit) {
            m_out += QLatin1String("\r\n");
            m_lineLength = 0;
        }
        m_out += text;
        m_lineLength += n;
    }
    if (endLine) {
        m_out += QLatin1String("\r\n");
        m_lineLength = 0;
    }
}

// The colour keeps red in its lowest byte, then green, then blue; for example, 0x0000FF gives
// "#ff0000" and 0xFF0000 gives "#0000ff".
QString CHtmlPageGenerator::FormatColor(std::uint32_t colour)
{
    return QStringLiteral("#%1%2%3")
        .arg(colour & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((colour >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((colour >> 16) & 0xFF, 2, 16, QLatin1Char('0'));
}

// A name with a blank is quoted, and the fallback faces are appended unless one of them is the
// name itself (compared without case). For example, "Times New Roman" gives the quoted name
// followed by both fallbacks, while an empty name gives only the fallbacks, with no leading comma.
QString CHtmlPageGenerator::FontFamily(const QString &fontName)
{
    QString family = fontName.contains(QLatin1Char(' ')) ? QStringLiteral("\"%1\"").arg(fontName) : fontName;
    for (const char *fallback : {"Arial", "Helvetica"}) {
        if (fontName.compare(QLatin1String(fallback), Qt::CaseInsensitive) == 0)
            continue;
        if (!family.isEmpty())
            family += QLatin1Char(',');
        family += QLatin1String(fallback);
    }
    return family;
}

// A non-empty override always wins. Otherwise 874 and 1250–1257 become "windows-N" (1252 gives
// "windows-1252"), the listed multibyte pages get their own names, 65001 gives utf-8, and any
// other page falls back to iso-8859-1.
QString CHtmlPageGenerator::CharsetForCodePage(int codePage, const QString &override)
{
    if (!override.isEmpty())
        return override;
    if (codePage == 874 || (codePage >= 1250 && codePage <= 1257))
        return QStringLiteral("windows-%1").arg(codePage);
    switch (codePage) {
    case 932:
        return QStringLiteral("shift_jis");
    case 936:
        return QStringLiteral("gb2312");
    case 949:
        return QStringLiteral("ks_c_5601-1987");
    case 950:
        return QStringLiteral("big5");
    case 65001:
        return QStringLiteral("utf-8");
    default:
        return QStringLiteral("iso-8859-1");
    }
}

// Shape is kind letter, record id plus one, underscore, then a four-digit year, two-digit month
// and two-digit day. The id is widened before the addition, so the largest 32-bit id does not wrap
// to zero. A day of -1 takes the date's own day, and any other day replaces it.
QString CHtmlPageGenerator::AnchorName(int kind, std::uint32_t recordId, const CDateTime &date, int day)
{
    // Events and tasks number their records apart: the kind keeps their anchors apart.
    return QStringLiteral("%1%2_%3%4%5")
        .arg(kind == WebLayoutEntry::KindTask ? QLatin1Char('t') : QLatin1Char('e'))
        .arg(qulonglong(recordId) + 1)
        .arg(Pad(date.GetYear(), 4), Pad(date.GetMonth(), 2), Pad(day >= 0 ? day : date.GetDay(), 2));
}

// Months from first to month; negative when month comes before first. For example, March of one
// year to February of the next gives 12 + 2 − 3 = 11.
int CHtmlPageGenerator::MonthIndex(const CDateTime &first, const CDateTime &month)
{
    return (month.GetYear() - first.GetYear()) * 12 + month.GetMonth() - first.GetMonth();
}

QString CHtmlPageGenerator::Width() const
{
    // A fixed page width is written as a bare pixel count, and no width fills the window.
    return m_settings.pageWidth > 0 ? QString::number(m_settings.pageWidth) : QStringLiteral("100%");
}

QString CHtmlPageGenerator::FontSize() const
{
    return m_options.useFixedFontSize ? Css("font-size", QStringLiteral("%1pt").arg(m_options.fixedFontSize))
                                      : QString();
}

QString CHtmlPageGenerator::Weight() const
{
    return m_options.fontBold ? QStringLiteral("bold") : QStringLiteral("normal");
}

QString CHtmlPageGenerator::Style() const
{
    return m_options.fontItalic ? QStringLiteral("italic") : QStringLiteral("normal");
}

QString CHtmlPageGenerator::MonthTitle(const CDateTime &month) const
{
    return HtmlText::Escape(FormatDateTime(month, QStringLiteral("%B %Y"), m_settings.locale));
}

QString CHtmlPageGenerator::TimeText(const CDateTime &time) const
{
    return FormatDateTime(time, MakeLocaleFormats(m_settings.locale).time, m_settings.locale);
}

// n is the item type's place plus one when type colours are on, else 0 (the "c0" classes). Mode 0
// names a table: "cNb" when boxed, else "noborder". Mode 1 names the paragraph: "cNt" when
// unboxed, "cNc" for a boxed completed task, else "cNa". Any other mode names the link. The
// suffixes match the four rules written per type in WriteGridRules.
QString CHtmlPageGenerator::EntryClassName(const WebLayoutEntry &entry, int mode) const
{
    const int n = m_options.useItemTypeColors && entry.itemTypeIndex >= 0 ? entry.itemTypeIndex + 1 : 0;
    const QString base = QStringLiteral("c%1").arg(n);
    switch (mode) {
    case 0:
        return entry.IsBoxed() ? base + QLatin1Char('b') : QStringLiteral("noborder");
    case 1:
        if (!entry.IsBoxed())
            return base + QLatin1Char('t');
        return base + (entry.IsCompletedTask() ? QLatin1Char('c') : QLatin1Char('a'));
    default:
        return base + (entry.IsBoxed() ? QLatin1Char('a') : QLatin1Char('t'));
    }
}

QString CHtmlPageGenerator::FormatDetailsTime(const WebLayoutEntry &entry) const
{
    CDateTime start = entry.start;
    CDateTime end = entry.end;
    // An item from midnight to a later midnight is treated as whole days, with its end excluded.
    // For example, midnight of day 3 to midnight of day 5 is shown as day 3 to day 4, and a single
    // such day shows no time text at all. Each result ends in a blank before the following
    // non-breaking space.
    const bool allDay = start != end && AtMidnight(start) && AtMidnight(end);
    const bool dayFirst = !MakeLocaleFormats(m_settings.locale).longDateNotDayFirst;
    auto dayMonth = [&](const CDateTime &d) {
        return FormatDateTime(d, dayFirst ? QStringLiteral("%#d %B") : QStringLiteral("%B %#d"),
                              m_settings.locale);
    };
    if (allDay) {
        AddDays(end, -1);
        if (SameDate(start, end))
            return QString();
        return QStringLiteral("%1 - %2 ").arg(dayMonth(start), dayMonth(end));
    }
    if (SameDate(start, end))
        return QStringLiteral("%1 - %2 ").arg(TimeText(start), TimeText(end));
    return QStringLiteral("%1 %2 - %3 %4 ")
        .arg(dayMonth(start), TimeText(start), dayMonth(end), TimeText(end));
}

// Slot 0 stands for entries with no type or a type index outside the list, and slot t+1 for type
// t. With type colours off the vector stays empty, which the grid rules and the legend read as
// "only the plain classes".
void CHtmlPageGenerator::CollectUsedTypes()
{
    m_usedTypes.clear();
    if (!m_options.useItemTypeColors)
        return;
    const int types = int(m_layout->itemTypes.size());
    m_usedTypes.assign(std::size_t(types + 1), 0);
    for (const WebLayoutEntry &e : m_layout->entries) {
        const int t = e.itemTypeIndex;
        m_usedTypes[t < 0 || t >= types ? 0 : std::size_t(t + 1)] = 1;
    }
}

// m_layout is set only for this call and cleared at the end, so the Write* helpers that read it
// may only run inside Generate. CollectUsedTypes must come before WriteHead, whose style rules
// read m_usedTypes, and m_entryIndex starts at 0 because WriteDayCell moves it forward across the
// whole grid.
QString CHtmlPageGenerator::Generate(const WebMonthLayout &layout, const WebPageRequest &request)
{
    Clear();
    m_layout = &layout;
    m_request = request;
    m_entryIndex = 0;
    CollectUsedTypes();
    // The month selector appears when the run covers more than one month, except on a details-only
    // page while calendar pages are also saved; such a page links back to its calendar instead.
    m_selector = (request.firstMonth.GetYear() != request.lastMonth.GetYear() ||
                  request.firstMonth.GetMonth() != request.lastMonth.GetMonth()) &&
                 !(!request.writeCalendar && m_options.saveCalendar);
    const bool cal = request.writeCalendar;
    const bool det = request.writeDetails;
    const bool script = cal && m_settings.useScript;

    WriteHead();
    Write(End("head"), true);
    // With the sizing script, ac(false) sizes the cells once the page has loaded, and the
    // window.onresize line near the end of the body resizes them again.
    Write(QStringLiteral("<body%1>").arg(script ? QStringLiteral(" onload='ac(false);'") : QString()), true);
    if ((cal || det) && m_selector)
        Write(QStringLiteral("<form id=\"main\" name=\"main\" action=\"\">"), true);
    Write(QStringLiteral("\r\n"));
    Write(QStringLiteral("<!-- START HEADER -->"), true);
    if (!m_options.headerHtml.isEmpty())
        Write(m_options.headerHtml, true);
    Write(QStringLiteral("<!-- END HEADER -->"), true);
    Write(QStringLiteral("\r\n"));
    Write(QStringLiteral("<!-- START CALENDAR -->"), true);
    if (cal || det)
        WriteTitleTable();
    if (cal)
        WriteMonthGrid();
    // The credit line goes at the end of the details only when there is no grid, because the grid
    // writes its own credit after the table.
    if (det)
        WriteDetails(!cal);
    if ((cal || det) && m_selector)
        Write(End("form"), true);
    Write(QStringLiteral("<!-- END CALENDAR -->"), true);
    Write(QStringLiteral("\r\n"));
    Write(QStringLiteral("<!-- START FOOTER -->"), true);
    if (!m_options.footerHtml.isEmpty())
        Write(m_options.footerHtml, true);
    Write(QStringLiteral("<!-- END FOOTER -->"), true);
    Write(QStringLiteral("\r\n"));
    if (script) {
        Write(QStringLiteral("<script type='text/javascript' language='JavaScript'><!-- "), true);
        Write(QStringLiteral("window.onresize=ac;"), true);
        Write(QStringLiteral(" --></script>"), true);
    }
    Write(End("body"), true);
    Write(End("html"), true);
    m_layout = nullptr;
    return m_out;
}

void CHtmlPageGenerator::WriteHead()
{
    Write(QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n<html>\r\n"
                         "<!--    Created by %1     -->\r\n<!--  %2  -->\r\n<head>")
              .arg(kProduct, m_settings.siteAddress),
          true);
    // The page title is the user's own text and goes out as typed; the calendar title is escaped.
    const QString caption = HtmlText::Escape(m_layout->caption);
    // Without a page title, the program name leads the title, followed by the escaped calendar
    // title and the caption.
    const QString title = !m_options.pageTitle.isEmpty()
                              ? QStringLiteral("%1 : %2").arg(m_options.pageTitle, caption)
                              : QStringLiteral("%1 : %2 : %3")
                                    .arg(kProduct, HtmlText::Escape(m_layout->calendarTitle), caption);
    Write(QStringLiteral("<title>%1</title>").arg(title), true);
    Write(QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=%1\">")
              .arg(m_settings.charset),
          true);
    Write(QStringLiteral("<meta http-equiv=\"Content-Style-Type\" content=\"text/css\">"), true);
    Write(QStringLiteral("<meta name=\"Generator\" content=\"%1 4.0\">").arg(kProduct), true);
    Write(QStringLiteral("<style type=\"text/css\"><!--"), true);
    WriteStyleRules();
    Write(QStringLiteral("--></style>"), true);
    if (!m_options.headHtml.isEmpty())
        Write(m_options.headHtml, true);
    WriteScript();
}

void CHtmlPageGenerator::WriteStyleRules()
{
    // The sans-serif generic is always appended after the chosen family and its fallbacks.
    const QString font = Css("font-family", m_settings.fontFamily + QStringLiteral(",sans-serif"));
    const QString link = font + Css("text-decoration", QStringLiteral("none")) +
                         Css("color", QStringLiteral("black")) + FontSize();
    Write(QStringLiteral("a{%1}").arg(link), true);
    // As the pages have always been written: the rule names a chain that no link matches, so
    // the item classes keep their colours on links.
    Write(QStringLiteral("a:link a:visited a:active a:hover{%1}").arg(link), true);
    // A picture is used only when the option is on and a name is set; otherwise the rule says
    // "none".
    const bool picture = m_options.useBackgroundPicture && !m_settings.backgroundPicture.isEmpty();
    // The picture's name is percent-encoded so that a blank or a bracket cannot end the rule.
    const QString image = picture ? QStringLiteral("url(%1)").arg(QString::fromLatin1(QUrl::toPercentEncoding(
                                        m_settings.backgroundPicture, QByteArrayLiteral("/:._-~"))))
                                  : QStringLiteral("none");
    Write(QStringLiteral("body{%1}")
              .arg(font + Css("margin", QStringLiteral("0px")) +
                   Css("color", FormatColor(m_options.bodyTextColor)) +
                   Css("background-color", FormatColor(m_options.bodyBackColor)) +
                   Css("background-image", image) + FontSize()),
          true);
    Write(QStringLiteral("table.noborder{%1}").arg(Css("border", QStringLiteral("0px none"))), true);
    // The title is always bold. With a fixed font size it is 4pt larger; otherwise it is 120%.
    Write(QStringLiteral("p.title{%1}")
              .arg(Css("margin", QStringLiteral("1px")) +
                   Css("color", FormatColor(m_options.titleTextColor)) +
                   Css("background-color", m_options.titleBackOn ? FormatColor(m_options.titleBackColor)
                                                                 : QStringLiteral("transparent")) +
                   Css("font-weight", QStringLiteral("bold")) + Css("font-style", Style()) +
                   Css("font-size", m_options.useFixedFontSize
                                        ? QStringLiteral("%1pt").arg(int(m_options.fixedFontSize) + 4)
                                        : QStringLiteral("120%"))),
          true);
    Write(QStringLiteral("td.crtr{%1}")
              .arg(Css("color", FormatColor(m_options.bodyTextColor)) +
                   Css("background-color", QStringLiteral("transparent")) + Css("font-weight", Weight()) +
                   Css("font-style", Style()) + FontSize() + Css("text-align", QStringLiteral("right"))),
          true);
    Write(QStringLiteral("hr.crtr2{%1}")
              .arg(Css("color", FormatColor(m_options.bodyTextColor)) + Css("height", QStringLiteral("1px"))),
          true);
    // Grid and details rules are written only for the parts this page holds.
    if (m_request.writeCalendar)
        WriteGridRules();
    if (m_request.writeDetails)
        WriteDetailsRules();
}

void CHtmlPageGenerator::WriteGridRules()
{
    // Integer percent per shown column; for example, 7 columns give 14% and 5 give 20%.
    const QString p = QStringLiteral("%1%").arg(100 / std::max(1, m_layout->columns));
    // Cells draw only their right and bottom borders. WriteDayCell and the header row switch them
    // off on the last column and the last row, where the table's own border already stands.
    const QString lines =
        Css("border-color", FormatColor(m_options.borderColor)) + Css("border-width", QStringLiteral("1px")) +
        Css("border-left-style", QStringLiteral("none")) +
        Css("border-right-style", QStringLiteral("solid")) + Css("border-top-style", QStringLiteral("none")) +
        Css("border-bottom-style", QStringLiteral("solid"));
    const QString weightStyle = Css("font-weight", Weight()) + Css("font-style", Style()) + FontSize();
    if (m_options.saveLegend)
        Write(QStringLiteral("td.legend{%1}")
                  .arg(Css("width", QStringLiteral("100%")) +
                       Css("color", FormatColor(m_options.bodyTextColor)) +
                       Css("background-color", QStringLiteral("transparent")) + weightStyle),
              true);
    Write(QStringLiteral("table.tbase{%1}")
              .arg(Css("border-color", FormatColor(m_options.borderColor)) +
                   Css("border-width", QStringLiteral("1px")) + Css("border-style", QStringLiteral("solid"))),
          true);
    Write(QStringLiteral("table.tday{%1}")
              .arg(Css("padding", QStringLiteral("0px")) + Css("border", QStringLiteral("0px none"))),
          true);
    Write(QStringLiteral("td.dayname{%1}")
              .arg(Css("width", p) + Css("text-align", QStringLiteral("center")) +
                   Css("font-weight", QStringLiteral("bold")) + Css("font-style", Style()) + FontSize() +
                   lines + Css("color", FormatColor(m_options.weekdayTextColor)) +
                   Css("background-color", m_options.weekdayBackOn ? FormatColor(m_options.weekdayBackColor)
                                                                   : QStringLiteral("transparent"))),
          true);
    static const char *const kAlign[] = {"left", "center", "right"};
    // The option picks left, center or right, and any value above 2 is held at right.
    Write(QStringLiteral("td.daynum{%1}")
              .arg(Css("color", FormatColor(m_options.dateNumberColor)) +
                   Css("text-align", QLatin1String(kAlign[std::min<int>(m_options.dateAlignment, 2)])) +
                   Css("font-weight", QStringLiteral("bold")) + Css("font-style", Style()) + FontSize()),
          true);
    // day1 is an in-month work day, day2 a day outside the month and day3 an in-month non-work
    // day, as WriteDayCell picks them.
    auto day = [&](int n, bool on, std::uint32_t colour) {
        QString body = Css("width", p) + Css("vertical-align", QStringLiteral("top")) + lines;
        if (on)
            body += Css("color", FormatColor(colour)) + Css("background-color", FormatColor(colour));
        Write(QStringLiteral("td.day%1{%2}").arg(n).arg(body), true);
    };
    day(1, m_options.cellBackOn, m_options.cellBackColor);
    day(2, m_options.otherCellBackOn, m_options.otherCellBackColor);
    day(3, m_options.weekendCellBackOn != 0, m_options.weekendCellBackColor);
    Write(QStringLiteral("div{%1}").arg(Css("overflow", QStringLiteral("hidden")) +
                                        Css("z-index", QStringLiteral("0"))),
          true);
    auto classes = [&](int n, std::uint32_t text, std::uint32_t back) {
        const QString tb = Css("color", FormatColor(text)) + Css("background-color", FormatColor(back));
        const QString a = Css("width", QStringLiteral("100%")) + tb + weightStyle;
        Write(QStringLiteral(".c%1b{%2}").arg(n).arg(tb + Css("border", QStringLiteral("0px none"))), true);
        Write(QStringLiteral(".c%1a{%2}").arg(n).arg(a + Css("text-align", QStringLiteral("center"))), true);
        Write(QStringLiteral(".c%1t{%2}").arg(n).arg(a + Css("text-align", QStringLiteral("left"))), true);
        Write(QStringLiteral(".c%1c{%2}")
                  .arg(n)
                  .arg(a + Css("text-align", QStringLiteral("center")) +
                       Css("text-decoration", QStringLiteral("line-through"))),
              true);
    };
    // The plain classes are written when type colours are off (empty vector) or when some entry
    // has no valid type.
    if (m_usedTypes.empty() || m_usedTypes[0])
        classes(0, m_options.eventTextColor, m_options.bodyBackColor);
    // Rules are written only for the types the month uses. A type without its own colours gets
    // black text on white.
    if (m_options.useItemTypeColors)
        for (std::size_t t = 0; t < m_layout->itemTypes.size(); ++t) {
            if (!m_usedTypes[t + 1])
                continue;
            const WebItemType &type = m_layout->itemTypes[t];
            classes(int(t) + 1, type.customColours ? type.textColour : 0x000000,
                    type.customColours ? type.backColour : 0xFFFFFF);
        }
}

void CHtmlPageGenerator::WriteDetailsRules()
{
    const QString weightStyle = Css("font-weight", Weight()) + Css("font-style", Style()) + FontSize();
    QString dd = Css("color", FormatColor(m_options.detailsDateTextColor));
    if (m_options.detailsDateBackOn)
        dd += Css("background-color", FormatColor(m_options.detailsDateBackColor));
    dd += Css("font-weight", QStringLiteral("bold")) + Css("font-style", Style()) +
          Css("font-size", m_options.useFixedFontSize
                               ? QStringLiteral("%1pt").arg(int(m_options.fixedFontSize) + 2)
                               : QStringLiteral("110%")) +
          Css("margin-left", QStringLiteral("1px")) + Css("margin-right", QStringLiteral("1px")) +
          Css("margin-top", QStringLiteral("8px")) + Css("margin-bottom", QStringLiteral("1px"));
    // Without a date background, the date heading is set apart by an underline in its text colour
    // instead.
    if (!m_options.detailsDateBackOn)
        dd += Css("border-bottom-width", QStringLiteral("1px")) +
              Css("border-bottom-style", QStringLiteral("solid")) +
              Css("border-bottom-color", FormatColor(m_options.detailsDateTextColor));
    Write(QStringLiteral(".dd{%1}").arg(dd), true);
    Write(QStringLiteral(".dt{%1}").arg(Css("color", FormatColor(m_options.detailsTimeColor)) + weightStyle),
          true);
    Write(QStringLiteral(".ds{%1}").arg(Css("color", FormatColor(m_options.detailsSubjectColor)) +
                                        Css("font-weight", QStringLiteral("bold")) +
                                        Css("font-style", Style()) + FontSize()),
          true);
    Write(QStringLiteral(".dc{%1}").arg(Css("color", FormatColor(m_options.detailsTypeColor)) + weightStyle),
          true);
    Write(QStringLiteral(".dn{%1}").arg(Css("color", FormatColor(m_options.detailsNotesColor)) + weightStyle +
                                        Css("margin-left", QStringLiteral("50px"))),
          true);
}

// Nothing is written when the page needs neither the cell-sizing function nor the selector's
// navigation function.
void CHtmlPageGenerator::WriteScript()
{
    const bool widths = m_request.writeCalendar && m_settings.useScript;
    if (!widths && !m_selector)
        return;
    Write(QStringLiteral("<script type='text/javascript' language='JavaScript'><!-- "), true);
    if (widths) {
        const int columns = std::max(1, m_layout->columns);
        // ac sets the width of every div whose id starts with "qvtd" (the header and day cells),
        // but only where document.all exists.
        Write(QStringLiteral("function ac(bp){ if (null!=document.all){ var size="));
        // With a fixed page width, the size is computed here and held between 50 and 300. For
        // example, width 700 with 7 columns gives (700 − 56 + 8) / 7 = 93.
        if (m_settings.pageWidth > 0)
            Write(QStringLiteral("%1;").arg(
                      std::clamp((m_settings.pageWidth - 8 * columns + 8) / columns, 50, 300)),
                  true);
        else
            Write(QStringLiteral("parseInt((document.body.clientWidth-%1)/%2); if (size<50){ size=50; }")
                      .arg(7 * columns - 4 + (columns == 1 ? 3 : 0))
                      .arg(columns),
                  true);
        Write(QStringLiteral("var divall=document.getElementsByTagName('div'); if (divall!=null){ "
                             "for(i=0;i<divall.length;i++){ if (0==divall[i].id.search(/qvtd/)){ "
                             "divall[i].style.width=size; }}}}"));
        // This line sits after the sizing block, so ac selects the current month in the list even
        // where document.all is missing.
        if (m_selector) {
            Write(QStringLiteral("\r\n"));
            Write(QStringLiteral("document.forms['main'].month.selectedIndex=%1;")
                      .arg(MonthIndex(m_request.firstMonth, m_request.month)));
        }
        Write(QStringLiteral("}"), true);
    }
    // cm moves the window to the page in the chosen option's value.
    if (m_selector)
        Write(QStringLiteral("function cm(fcmb) {var fidx=fcmb.selectedIndex; "
                             "window.location=fcmb.options[fidx].value;}"),
              true);
    Write(QStringLiteral(" --></script>"), true);
}

void CHtmlPageGenerator::WriteTitleTable()
{
    Write(Tag("table", Attr("class", QStringLiteral("noborder")) + Attr("width", Width()) +
                           Attr("cellspacing", QStringLiteral("0")) +
                           Attr("cellpadding", QStringLiteral("4"))));
    Write(Tag("tr"));
    Write(Tag("td"));
    if (m_options.insertTitle) {
        Write(Tag("p", Attr("class", QStringLiteral("title"))));
        Write(!m_options.pageTitle.isEmpty() ? m_options.pageTitle
                                             : HtmlText::Escape(m_layout->calendarTitle));
        Write(End("p"), true);
    }
    if (m_selector) {
        Write(QStringLiteral("<select onchange='cm(this)' size=1 name='month'>"), true);
        // The list runs from the first month through the last, both included, and stops early if
        // AddMonths cannot step.
        for (CDateTime m = m_request.firstMonth; MonthIndex(m, m_request.lastMonth) >= 0;) {
            // The current month's option has no value; the initial month links to the main page,
            // and every other month to its own "qv" page named by four-digit year and two-digit
            // month.
            if (MonthIndex(m, m_request.month) == 0)
                Write(QStringLiteral("<option selected>%1</option>").arg(MonthTitle(m)), true);
            else
                Write(QStringLiteral("<option%1>%2</option>")
                          .arg(Attr("value", MonthIndex(m, m_request.initialMonth) == 0
                                                 ? PageLink(m_settings.mainPageName)
                                                 : QStringLiteral("qv%1%2.html")
                                                       .arg(m.GetYear())
                                                       .arg(Pad(m.GetMonth(), 2))),
                               MonthTitle(m)),
                      true);
            if (!AddMonths(m, 1, 1))
                break;
        }
        Write(End("select"));
    } else {
        Write(Tag("p", Attr("class", QStringLiteral("title"))));
        Write(MonthTitle(m_request.month));
        // A details-only page gets a link back to its calendar page when calendar pages are saved.
        if (m_request.writeDetails && !m_request.writeCalendar && m_options.saveCalendar) {
            Write(QStringLiteral("&nbsp;"));
            Write(QStringLiteral("&nbsp;"));
            Write(Tag("a", Attr("href", PageLink(m_request.monthPageName))));
            Write(Tag("span", Attr("style", Css("color", FormatColor(m_options.titleTextColor)))));
            Write(QStringLiteral("Back to the Calendar"));
            Write(End("span"));
            Write(End("a"));
        }
        Write(End("p"));
    }
    Write(End("td"));
    Write(End("tr"));
    Write(End("table"), true);
}

bool CHtmlPageGenerator::WriteMonthGrid()
{
    const WebMonthLayout &layout = *m_layout;
    Write(Tag("table", Attr("class", QStringLiteral("tbase")) + Attr("width", Width()) +
                           Attr("cellspacing", QStringLiteral("0")) +
                           Attr("cellpadding", QStringLiteral("2"))));
    Write(Tag("tr", Attr("valign", QStringLiteral("top"))));
    CDateTime d = layout.firstShown;
    int shown = 0;
    // The header row follows the same hidden-day filter as the weeks below, so day names line up
    // with cells. Its div ids use week 0 and the shown column.
    for (int i = 0; i < 7; ++i, d = NextDay(d)) {
        if (Hidden(layout, d))
            continue;
        ++shown;
        QString attrs = Attr("class", QStringLiteral("dayname"));
        // The last shown column drops its right border. This compares with the layout's column
        // count as given, not the clamped one.
        if (shown == layout.columns)
            attrs += Attr("style", Css("border-right-style", QStringLiteral("none")));
        Write(Tag("td", attrs));
        Write(Tag("div", Attr("id", QStringLiteral("qvtd0%1").arg(shown))));
        Write(HtmlText::Escape(FormatDateTime(d, QStringLiteral("%A"), m_settings.locale)));
        Write(End("div"));
        Write(End("td"));
    }
    Write(End("tr"));
    d = layout.firstShown;
    // cell counts only shown days across the whole grid, the same numbering the entries and
    // CellDate use.
    int cell = 0;
    for (int w = 1; w <= layout.weeks; ++w) {
        Write(Tag("tr"));
        for (int j = 1; j <= 7; ++j, d = NextDay(d)) {
            if (Hidden(layout, d))
                continue;
            WriteDayCell(d, w, j, cell,
                         d.GetYear() == m_request.month.GetYear() &&
                             d.GetMonth() == m_request.month.GetMonth());
            ++cell;
        }
        Write(End("tr"));
    }
    Write(End("table"), true);
    WriteCredit(false);
    if (m_options.useItemTypeColors && m_options.saveLegend)
        WriteLegend();
    // Always true.
    return true;
}

void CHtmlPageGenerator::WriteDayCell(const CDateTime &date, int week, int column, int cell, bool inMonth)
{
    const WebMonthLayout &layout = *m_layout;
    const int columns = std::max(1, layout.columns);
    QString style;
    // For example, with 7 columns and 5 weeks, cells 6, 13, … lose the right border and cells 28
    // to 34 (the last row) lose the bottom border.
    if (cell % columns + 1 == columns)
        style += Css("border-right-style", QStringLiteral("none"));
    if (cell >= columns * (layout.weeks - 1))
        style += Css("border-bottom-style", QStringLiteral("none"));
    const QString styleAttr = style.isEmpty() ? QString() : Attr("style", style);
    const QString div = Tag("div", Attr("id", QStringLiteral("qvtd%1%2").arg(week).arg(column)));
    // Entries of cells already passed (a day the grid does not show) are stepped over.
    while (m_entryIndex < layout.entries.size() && layout.entries[m_entryIndex].cell < cell)
        ++m_entryIndex;
    // Days outside the month get a blank two-line cell. Their entries are not drawn here; the
    // while loop steps past them on the next call.
    if (!inMonth) {
        Write(Tag("td", Attr("class", QStringLiteral("day2")) + styleAttr));
        Write(div);
        Write(QStringLiteral("<p>&nbsp;<br>&nbsp;</p>"));
        Write(End("div"));
        Write(End("td"));
        return;
    }
    Write(Tag("td", Attr("class", layout.IsWorkDate(date) ? QStringLiteral("day1") : QStringLiteral("day3")) +
                        styleAttr));
    Write(div);
    Write(Tag("table", Attr("class", QStringLiteral("tday")) + Attr("width", QStringLiteral("100%"))));
    Write(Tag("tr"));
    Write(Tag("td", Attr("class", QStringLiteral("daynum"))));
    Write(QString::number(date.GetDay()));
    Write(End("td"));
    Write(End("tr"));
    Write(End("table"), true);
    // Unboxed entries that follow one another share one table, one row each. A boxed entry closes
    // that table and gets a table of its own, which it closes at once.
    bool sharedOpen = false;
    bool any = false;
    for (; m_entryIndex < layout.entries.size() && layout.entries[m_entryIndex].cell == cell;
         ++m_entryIndex) {
        const WebLayoutEntry &e = layout.entries[m_entryIndex];
        any = true;
        if (e.IsBoxed() && sharedOpen) {
            // A table never sits straight inside another's rows: the shared one closes first.
            Write(End("table"), true);
            sharedOpen = false;
        }
        if (e.IsBoxed() || !sharedOpen) {
            Write(Tag("table", Attr("class", EntryClassName(e, 0)) + Attr("width", QStringLiteral("100%")) +
                                   Attr("cellspacing", QStringLiteral("1")) +
                                   Attr("cellpadding", QStringLiteral("0"))));
            sharedOpen = !e.IsBoxed();
        }
        Write(Tag("tr"));
        Write(Tag("td"));
        WriteCellEntry(e);
        Write(End("td"));
        Write(End("tr"));
        if (e.IsBoxed())
            Write(End("table"), true);
    }
    if (sharedOpen)
        Write(End("table"), true);
    // An empty day still gets two blank lines, so the cell keeps its height.
    if (!any)
        Write(QStringLiteral("<p>&nbsp;<br>&nbsp;</p>"));
    Write(End("div"));
    Write(End("td"));
}

void CHtmlPageGenerator::WriteCellEntry(const WebLayoutEntry &entry)
{
    const bool details = m_options.saveDetails != 0;
    // The age and location follow the subject. The location is shown only when the settings ask
    // for it, and an empty result becomes a non-breaking space so the paragraph keeps its height.
    QString text = HtmlText::TextToHtml(entry.subject, false, !details);
    if (entry.age >= 0)
        text += QStringLiteral(" (&nbsp;%1&nbsp;years&nbsp;)").arg(entry.age);
    if (m_settings.showLocation && !entry.location.isEmpty())
        text += QStringLiteral(" (&nbsp;%1&nbsp;)").arg(HtmlText::Escape(entry.location));
    if (text.isEmpty())
        text = QStringLiteral("&nbsp;");
    QString tip;
    // The tooltip says "All Day" for boxed entries and gives the time span for others, adding the
    // click hint when details are saved. The text is prefixed with the start time, or the start
    // and end times, only for unboxed entries.
    if (entry.IsBoxed()) {
        tip = details ? QStringLiteral("All Day - Click for details") : QStringLiteral("All Day");
    } else {
        const QString start = TimeText(entry.start);
        const QString end = TimeText(entry.end);
        tip = QStringLiteral("%1-%2").arg(start, end);
        if (details)
            tip += QStringLiteral(" - Click for details");
        if (m_options.showStartTime)
            text = m_options.showEndTime ? QStringLiteral("%1-%2 %3").arg(start, end, text)
                                         : QStringLiteral("%1 %2").arg(start, text);
    }
    Write(Tag("p", Attr("class", EntryClassName(entry, 1)) + Attr("title", tip)));
    if (details) {
        // The anchor uses the occurrence date's own day, which matches the anchor WriteDetails
        // gives the heading (for the entry that opened it) or the entry itself (for the rest).
        const QString target = PageLink(m_request.detailsPageName) + QLatin1Char('#') +
                               AnchorName(entry.kind, entry.recordId, entry.occurrenceDate);
        Write(Tag("a", Attr("href", target) + Attr("class", EntryClassName(entry, 2))));
        Write(text);
        Write(End("a"));
    } else {
        Write(text);
    }
    Write(End("p"));
}

void CHtmlPageGenerator::WriteLegend()
{
    // Nothing is written when type colours were off while the types were collected.
    if (m_usedTypes.empty())
        return;
    Write(Tag("table", Attr("class", QStringLiteral("noborder")) + Attr("cellspacing", QStringLiteral("2")) +
                           Attr("cellpadding", QStringLiteral("0"))));
    Write(Tag("tr"));
    Write(Tag("td", Attr("class", QStringLiteral("legend"))));
    Write(Tag("b", Attr("style", Css("margin-top", QStringLiteral("15px")) +
                                     Css("margin-bottom", QStringLiteral("15px")))));
    for (const char *piece : {"&nbsp;", "&nbsp;", "Color", "&nbsp;", "code", "&nbsp;", "legend:"})
        Write(QLatin1String(piece));
    Write(End("b"));
    Write(End("td"));
    Write(End("tr"), true);
    // Only used types are listed. Each row uses the type's "cNt" class, and blanks in the name
    // become non-breaking so the name stays on one line.
    for (std::size_t t = 0; t < m_layout->itemTypes.size(); ++t) {
        if (!m_usedTypes[t + 1])
            continue;
        Write(Tag("tr"));
        Write(Tag("td", Attr("class", QStringLiteral("c%1t").arg(t + 1))));
        Write(QStringLiteral("&nbsp;&nbsp;"));
        Write(HtmlText::Escape(m_layout->itemTypes[t].name)
                  .replace(QLatin1Char(' '), QStringLiteral("&nbsp;")));
        Write(QStringLiteral("&nbsp;&nbsp;"));
        Write(End("td"));
        Write(End("tr"), true);
    }
    Write(End("table"), true);
}

// With inTable false the credit gets its own right-aligned table below the grid. With inTable true
// it sits inside a cell of the details table, set off by a rule.
void CHtmlPageGenerator::WriteCredit(bool inTable)
{
    if (!inTable) {
        Write(Tag("table", Attr("class", QStringLiteral("noborder")) + Attr("width", Width()) +
                               Attr("cellspacing", QStringLiteral("0"))));
        Write(Tag("tr"));
        Write(Tag("td", Attr("class", QStringLiteral("crtr"))));
    } else {
        // The rule goes before the paragraph: a paragraph cannot hold it.
        Write(Tag("hr", Attr("class", QStringLiteral("crtr2"))));
    }
    Write(Tag("p"));
    Write(QStringLiteral("Created by "));
    Write(Tag("a", Attr("href", m_settings.siteAddress)));
    Write(Tag("span", Attr("style", QStringLiteral("color:blue;"))));
    Write(Tag("b"));
    Write(kProduct + QStringLiteral("&#8482;"));
    Write(End("b"));
    Write(End("span"));
    Write(End("a"));
    Write(QStringLiteral("&nbsp;"));
    Write(End("p"));
    if (!inTable) {
        Write(End("td"));
        Write(End("tr"));
        Write(End("table"), true);
    }
}

void CHtmlPageGenerator::WriteDetails(bool credit)
{
    const WebMonthLayout &layout = *m_layout;
    // A month without entries writes no details table and so no credit either, even on a
    // details-only page.
    if (layout.entries.empty())
        return;
    Write(Tag("table", Attr("class", QStringLiteral("noborder")) + Attr("width", Width()) +
                           Attr("cellpadding", QStringLiteral("2"))));
    int headingCell = -1;
    for (std::size_t i = 0; i < layout.entries.size(); ++i) {
        const WebLayoutEntry &e = layout.entries[i];
        // An item laid out in several cells, such as a multi-day one, is listed once: an entry is
        // skipped when an earlier entry has the same kind, record and occurrence date. The check
        // scans all earlier entries, so its cost grows with the square of the entry count.
        const bool listed = std::any_of(
            layout.entries.begin(), layout.entries.begin() + std::ptrdiff_t(i), [&](const WebLayoutEntry &o) {
                return o.kind == e.kind && o.recordId == e.recordId && o.occurrenceDate == e.occurrenceDate;
            });
        if (listed)
            continue;
        bool opened = false;
        // A date heading opens whenever the cell changes from the previous listed entry, so
        // headings appear once per day only because entries come grouped by cell. The heading's
        // date comes from the cell, not from the entry.
        if (e.cell != headingCell) {
            Write(Tag("tr"));
            Write(Tag("td"));
            Write(Tag("a", Attr("name", AnchorName(e.kind, e.recordId, e.occurrenceDate))));
            Write(End("a"));
            Write(Tag("p", Attr("class", QStringLiteral("dd"))));
            Write(HtmlText::Escape(FormatDatePicture(CellDate(layout, e.cell),
                                                     m_settings.locale.longDatePicture, m_settings.locale)));
            Write(End("p"));
            Write(End("td"));
            Write(End("tr"));
            headingCell = e.cell;
            opened = true;
        }
        QString subject = HtmlText::TextToHtml(e.subject, false, true);
        if (e.age >= 0)
            subject += QStringLiteral(" (&nbsp;%1&nbsp;years&nbsp;)").arg(e.age);
        // Unlike the grid, the details always show the location, whatever the settings say.
        if (!e.location.isEmpty())
            subject += QStringLiteral(" (&nbsp;%1&nbsp;)").arg(HtmlText::Escape(e.location));
        if (subject.isEmpty())
            subject = QStringLiteral("&nbsp;");
        Write(Tag("tr"));
        Write(Tag("td"));
        // The entry that opened a heading leaves the real day's name to the heading; its own
        // keeps the day after the 99, so that two occurrences of a series that each open a
        // heading of the month are still named apart.
        QString own = AnchorName(e.kind, e.recordId, e.occurrenceDate, opened ? 99 : -1);
        if (opened)
            own += Pad(e.occurrenceDate.GetDay(), 2);
        Write(Tag("a", Attr("name", own)));
        Write(End("a"));
        // Boxed entries show no time. For tasks the time span is empty, leaving only a
        // non-breaking space.
        if (!e.IsBoxed()) {
            Write(Tag("span", Attr("class", QStringLiteral("dt"))));
            Write(HtmlText::Escape(e.kind == WebLayoutEntry::KindEvent ? FormatDetailsTime(e) : QString()));
            Write(QStringLiteral("&nbsp;"));
            Write(End("span"));
        }
        QString attrs = Attr("class", QStringLiteral("ds"));
        if (e.IsCompletedTask())
            attrs += Attr("style", Css("text-decoration", QStringLiteral("line-through")));
        Write(Tag("span", attrs));
        Write(subject);
        Write(End("span"));
        // An item without a type shows no empty brackets.
        if (!e.typeName.isEmpty()) {
            Write(Tag("span", Attr("class", QStringLiteral("dc"))));
            Write(QStringLiteral(" ( "));
            Write(HtmlText::TextToHtml(e.typeName, false, false));
            Write(QStringLiteral(" )"));
            Write(End("span"));
        }
        Write(End("td"));
        Write(End("tr"));
        // Notes get a row of their own only when notes are saved and the entry has any.
        if (m_options.saveNotes && !e.notes.isEmpty()) {
            Write(Tag("tr"));
            Write(Tag("td"));
            Write(Tag("p", Attr("class", QStringLiteral("dn"))));
            Write(HtmlText::TextToHtml(e.notes, true, true));
            Write(End("p"));
            Write(End("td"));
            Write(End("tr"));
        }
    }
    if (credit) {
        Write(Tag("tr"));
        Write(Tag("td", Attr("class", QStringLiteral("crtr"))));
        WriteCredit(true);
        Write(End("td"));
        Write(End("tr"));
    }
    Write(End("table"), true);
}
