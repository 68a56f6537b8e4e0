// The Year print style: the title, the month blocks fitted to the page and their days.
#include "output/renderers/YearPrintView.h"

#include "containers/month/CalendarPeriodRules.h"
#include "core/dates/DateFormats.h"
#include "core/dates/WeekRules.h"
#include "core/lists/ItemTypeList.h"
#include "output/renderers/PageCanvas.h"
#include "toolkit/drawing/DrawHelpers.h"

#include <QLocale>
#include <QPen>
#include <algorithm>

namespace {
// Returns a copy of the font with its point size kept at one or more and its weight set to bold or
// normal.
QFont AtPoints(const QFont &font, int points, bool bold)
{
    QFont f = font;
    f.setPointSize(std::max(1, points));
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    return f;
}
} // namespace

CYearPrintView::CYearPrintView()
{
    // The default title font is 16-point bold; SetTitleFont replaces it whole.
    m_titleFont.setPointSize(16);
    m_titleFont.setWeight(QFont::Bold);
}

void CYearPrintView::SetPrintItemTypes(const CItemTypeList *types)
{
    m_types = types;
    SetItemTypes(types);
}

void CYearPrintView::LoadCalendarOptions(const CViewPrintHooks::ReadIntFn &read, const QFont &font)
{
    m_printHooks.LoadPrintOptions(read, font);
    m_printFont = m_printHooks.NormalFont();
    // Floored at the model's minimum size; this also covers a font sized in pixels, whose
    // pointSize() is -1.
    m_printPoints = std::max(CYearGridModel::kMinPoints, m_printFont.pointSize());
    // Week numbers are on unless SWN is stored as 0; the flag goes to the view and to the model.
    m_weekNumbers = read(QStringLiteral("SWN"), 1) != 0;
    m_showWeekNumbers = m_weekNumbers ? 1 : 0;
    Model().SetWeekNumbers(m_weekNumbers);
    m_pageOptions.colours = m_printHooks.Options().colours;
    // Backgrounds need colour printing as well as the B option, which defaults to on.
    m_pageOptions.backgrounds = m_pageOptions.colours && read(QStringLiteral("B"), 1) != 0;
    // The Year style never prints overflow marks or the task pad.
    m_pageOptions.overflowMarks = false;
    m_pageOptions.taskPad = false;
}

void CYearPrintView::AlignRange(CDateTime &start, CDateTime &end) const
{
    CCalendarPeriodRules::AlignToYears(start, end);
}

void CYearPrintView::SetPageDate(const CDateTime &date)
{
    // Rebuilding the date from year, month and day drops any time of day.
    SetDate(CDateTime(date.GetYear(), date.GetMonth(), date.GetDay()));
    std::fill(m_cellMarks.begin(), m_cellMarks.end(), std::uint8_t(0));
    // No cell is marked as today on paper.
    Model().SetTodayCell(-1);
}

void CYearPrintView::LayoutMonths(const QRect &area, YearFontProbe probe)
{
    CYearGridModel &model = Model();
    // The probe is handed over before Relayout, which sizes the fonts with it.
    model.SetFontProbe(std::move(probe));
    model.SetWeekNumbers(m_weekNumbers);
    // The months fill their share of the paper: the font grows from the print font as far as a
    // month still fits, or shrinks down to the floor.
    model.SetAutoSize(true);
    // The panels are created once and reused for later pages.
    if (!model.HasPanels())
        model.CreatePanels();
    // The layout starts from the print font's size, already floored at the model's minimum.
    model.SetFontPoints(m_printPoints);
    model.Relayout(area, m_printPoints);
    model.StretchToPanels();
}

int CYearPrintView::PrintCalendarPage(const CPageCanvas &canvas, const QRect &area, int)
{
    if (area.height() <= 0 || area.width() <= 0)
        return 0;
    // The year over the months.
    const int titleHeight = canvas.TextHeight(m_titleFont);
    // The title row is clipped to the area's height.
    const QRect title(area.left(), area.top(), area.width(), std::min(titleHeight, area.height()));
    canvas.Text(title, m_titleFont, Qt::black, Qt::AlignCenter, GetCaption(), false);
    // The months start below the title plus the title font's descent.
    const int monthsTop = area.top() + titleHeight + canvas.Descent(m_titleFont);
    // The months are inset 2 * kCellMargin at the sides and 2 * kInnerMargin at the top and
    // bottom. Example: area top 0, height 2000, monthsTop 100: the months run from 104 to 1996.
    const QRect months(area.left() + 2 * kCellMargin, monthsTop + 2 * kInnerMargin,
                       area.width() - 4 * kCellMargin, area.top() + area.height() - monthsTop - 4 * kInnerMargin);
    if (months.width() <= 0 || months.height() <= 0)
        return area.height();
    const QFont base = m_printFont;
    LayoutMonths(months, [&canvas, base](int points, YearFontSizes &out) {
        // A size of zero or less, or one that measures to no height or no average width, is
        // reported as unusable by returning false.
        if (points <= 0)
            return false;
        const QFont normal = AtPoints(base, points, false), bold = AtPoints(base, points, true);
        out.height = canvas.TextHeight(normal);
        out.averageWidth = canvas.AverageWidth(normal);
        out.boldHeight = canvas.TextHeight(bold);
        return out.height > 0 && out.averageWidth > 0;
    });
    // The fonts are rebuilt at the size the model chose, so the drawing matches what the probe
    // measured.
    const int points = Model().GetFontPoints();
    const QFont normal = AtPoints(base, points, false), bold = AtPoints(base, points, true);
    for (int panel = 0; panel < CYearGridModel::kPanels; ++panel)
        DrawMonth(canvas, panel, normal, bold);
    return area.height();
}

void CYearPrintView::DrawMonth(const CPageCanvas &canvas, int panel, const QFont &normal, const QFont &bold) const
{
    const CYearGridModel &model = Model();
    const YearGridMetrics &m = model.GetMetrics();
    const CNavigatorMonth &month = model.GetPanel(panel);
    const QRect content = model.ContentRect(panel);
    const QRect cells = model.CellArea(panel);
    const QLocale locale;
    const double penWidth = std::max(1.0, canvas.Units().DeviceX(2));

    // The month name is centred over the day columns, to the right of the week-number column.
    const QRect caption(content.left() + m.weekNumberWidth, content.top(), content.width() - m.weekNumberWidth,
                        m.captionHeight);
    canvas.Text(caption, bold, Qt::black, Qt::AlignCenter, locale.standaloneMonthName(month.firstOfMonth.GetMonth()),
                false);
    const int rowTop = content.top() + m.captionHeight;
    const int firstDay = GetFirstDayOfWeek();
    for (int c = 0; c < CNavigatorMonth::kColumns; ++c) {
        const QRect box(cells.left() + c * m.cellWidth, rowTop, m.cellWidth, m.weekdayRowHeight);
        // Column c shows the name at index (firstDay + c + 1) % 7, cut to its first letter; with
        // firstDay 6, column 0 uses index 0.
        const QString name = GetLocaleDateData().shortDayNames[std::size_t((firstDay + c + 1) % 7)];
        canvas.Text(box, normal, Qt::black, Qt::AlignCenter, name.left(1), false);
    }
    canvas.Line(cells.left(), rowTop + m.weekdayRowHeight, cells.left() + cells.width(), rowTop + m.weekdayRowHeight,
                QPen(Qt::black, penWidth));
    if (m_weekNumbers) {
        const int columnLeft = content.left() + m.sideMargin;
        for (int row = 0; row < CNavigatorMonth::kRows; ++row) {
            const int week = month.weekNumbers[std::size_t(row)];
            // Each week number is right-aligned in a box one cell margin narrower than the
            // week-number column; a week of 0 or less prints blank.
            const QRect box(columnLeft, cells.top() + row * m.cellHeight, m.weekNumberWidth - kCellMargin, m.cellHeight);
            canvas.Text(box, normal, QColor(0x70, 0x70, 0x70), Qt::AlignRight | Qt::AlignVCenter,
                        week > 0 ? QString::number(week) : QString(), false);
        }
    }
    for (int i = 0; i < CNavigatorMonth::kCells; ++i) {
        const int cell = panel * CNavigatorMonth::kCells + i;
        const CYearDayCell *day = model.GetCell(cell);
        // Cells that show no day are left empty.
        if (!day || !day->ShowsDay())
            continue;
        const QRect r = model.GetCellRect(cell);
        const QString number = QString::number(model.GetDayDate(cell).GetDay());
        const bool busy = !day->entries.empty();
        // The type is looked up only for a busy day, with a type list set and a common type index
        // of 0 or more.
        const CItemType *type = busy && m_types && day->commonType >= 0 ? m_types->GetType(day->commonType) : nullptr;
        // A type's own colours apply only in colour printing; the fill is inset one unit, and
        // otherwise busy days print in bold black.
        if (busy && m_pageOptions.colours && type && type->HasFlag(CItemType::kFlagOwnColors)) {
            canvas.Fill(r.adjusted(1, 1, -1, -1), ToQColor(type->GetFillColor()));
            canvas.Text(r, normal, ToQColor(type->GetTextColor()), Qt::AlignCenter, number, false);
        } else {
            canvas.Text(r, busy ? bold : normal, Qt::black, Qt::AlignCenter, number, false);
        }
    }
}
