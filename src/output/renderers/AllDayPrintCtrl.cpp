// The printed all-day band of Day and Multi-day pages.
#include "output/renderers/AllDayPrintCtrl.h"

#include "core/dates/DateFormats.h"
#include "output/renderers/PageDrawing.h"
#include "toolkit/drawing/DrawHelpers.h"
#include "views/month/LanePacking.h"

#include <QPainter>
#include <algorithm>

namespace {
constexpr int kStyleDay = 257;
} // namespace

CAllDayPrintCtrl::CAllDayPrintCtrl()
{
    SetSectionIndex(kSectionIndex);
    SetBannerDays(5, false);
}

// The struck-out copy for completed items is made once here, so DrawBar does not derive it for
// every bar.
void CAllDayPrintCtrl::SetPrintStyle(int styleId, const PrintOptions &options, const QFont &itemFont,
                                     const QFont &largeFont)
{
    m_styleId = styleId;
    m_options = options;
    m_itemFont = itemFont;
    m_struckFont = itemFont;
    m_struckFont.setStrikeOut(true);
    m_largeFont = largeFont;
}

// Must run before LayoutForPrint and PrintBand, which read these heights. Day pages get no date
// caption row, because its height stays 0.
void CAllDayPrintCtrl::Measure(const CPageDrawing &drawing)
{
    m_lineHeight = drawing.TextHeight(m_itemFont);
    m_baseLaneHeight = m_laneHeight = m_lineHeight + 2 * kInnerMargin;
    m_captionHeight = m_styleId == kStyleDay ? 0 : m_lineHeight + 2 * kInnerMargin;
    // Lined up with the time grid's label column below.
    m_labelWidth = GetColumnCount() <= 1 ? 0 : 11 * kCellMargin + 5 * drawing.AverageCharWidth(m_largeFont);
}

// Shrinks lanes only when one lane per item would overflow. With lane 20, 6 items and band 100,
// 120 exceeds 100, so 100 / 6 gives 16. The floor of 1 keeps a crowded band (10 items in 3 units)
// from a zero lane height.
int CAllDayPrintCtrl::FittedLaneHeight(int laneHeight, int items, int bandHeight)
{
    if (items <= 0 || items * laneHeight <= bandHeight)
        return laneHeight;
    return std::max(1, bandHeight / items);
}

// Page y grows upward, so bottom = top - height. The cell starts below the caption row. With
// several columns the last one runs to the band's right edge, which takes up the division
// remainder. With left 0, right 1000, label 100 and a margin of 2, the width is (1000 - 4 - 100) /
// 3 = 298, giving 100–398, 398–696 and 696–997.
PrintRect CAllDayPrintCtrl::GetPrintCellRect(int column, const PrintRect &band) const
{
    PrintRect cell = band;
    cell.top = band.top - m_captionHeight;
    const int n = std::max(1, GetColumnCount());
    if (n == 1) {
        cell.left = band.left + 5 * kCellMargin;
        cell.right = band.right - 5 * kCellMargin;
        return cell;
    }
    const int x0 = band.left + m_labelWidth;
    const int width = std::max(1, (band.right - 2 * kCellMargin - x0) / n);
    cell.left = x0 + column * width;
    cell.right = column >= n - 1 ? band.right - 3 * kCellMargin : cell.left + width;
    return cell;
}

// Returns the number of lanes used and keeps it in m_rows. Entries get a top-down rect: x in page
// units and y measured below the band's top, starting under the caption. Cell indices are clamped,
// so bars reaching past the printed days end at the outer columns.
int CAllDayPrintCtrl::LayoutForPrint(const PrintRect &band)
{
    const int n = GetColumnCount();
    m_rows = 0;
    if (n == 0)
        return 0;
    const int usable = std::max(1, band.Height() - m_captionHeight);
    m_laneHeight = FittedLaneHeight(m_baseLaneHeight, GetEntryCount(), usable);
    // Bars are placed downward from the band's top: x in page units, y below the band top.
    for (auto &e : m_entries) {
        const PrintRect first = GetPrintCellRect(std::clamp(e->GetFirstCell(), 0, n - 1), band);
        const PrintRect last = GetPrintCellRect(std::clamp(e->GetLastCell(), 0, n - 1), band);
        int left = first.left + 4 * kCellMargin;
        int right = last.right - 4 * kCellMargin;
        if (n == 1) {
            left = first.left;
            right = last.right - 2 * kCellMargin;
        }
        e->SetRect(QRect(left, m_captionHeight, std::max(0, right - left), 0));
    }
    // Each range from ClusterEnd is packed separately with the fitted lane height.
    for (int first = 0; first < GetEntryCount();) {
        const int last = ClusterEnd(m_entries, first);
        FillBannerLanes(m_entries, first, last, m_laneHeight);
        first = last + 1;
    }
    int lowest = m_captionHeight;
    for (const auto &e : m_entries)
        lowest = std::max(lowest, e->GetRect().y() + e->GetRect().height());
    // With caption 22, lane 16 and the lowest bar ending at 70, (70 - 22) / 16 gives 3 rows.
    m_rows = (lowest - m_captionHeight) / std::max(1, m_laneHeight);
    return m_rows;
}

// Turns the top-down layout rect back into page coordinates. With band top 500, y 22 and height
// 16, the bar spans 478 down to 462.
PrintRect CAllDayPrintCtrl::BarRect(const CDisplayItem &entry, const PrintRect &band) const
{
    const QRect &r = entry.GetRect();
    return PrintRect{r.x(), band.top - r.y(), r.x() + r.width(), band.top - r.y() - r.height()};
}

// The highest level any column needs is used for every column, so all day captions share one form.
int CAllDayPrintCtrl::CaptionLevel(const CPageDrawing &drawing, const PrintRect &band) const
{
    int level = 0;
    const auto measure = [&](const QString &text) { return drawing.TextWidth(m_itemFont, text); };
    for (int c = 0; c < GetColumnCount(); ++c) {
        const PrintRect cell = GetPrintCellRect(c, band);
        // Room at both ends: a caption that fills its column to the line reads as run into it.
        level = std::max(level, GetDateCaptionLevel(measure, GetDayDate(c), cell.Width() - 4 * kCellMargin));
    }
    return level;
}

void CAllDayPrintCtrl::DrawBar(const CPageDrawing &drawing, const CDisplayItem &entry, const PrintRect &bar) const
{
    const ItemColors colours = GetItemColors(entry);
    const bool colour = m_options.colours;
    const QColor fill = colour ? ToQColor(colours.background) : QColor(Qt::white);
    const QColor text = colour ? ToQColor(colours.text) : QColor(Qt::black);
    drawing.Fill(bar, fill);
    drawing.Frame(bar, Qt::black);
    // Notches tell that the bar goes on before or after the printed days.
    const int notchHeight = bar.Height() / 2;
    if (entry.HasFlag(CDisplayItem::FlagBeginsBefore))
        drawing.Fill(PrintRect{bar.left, bar.top - (bar.Height() - notchHeight) / 2,
                               bar.left + kCellMargin + 1, bar.top - (bar.Height() + notchHeight) / 2},
                     BandGround());
    if (entry.HasFlag(CDisplayItem::FlagEndsAfter))
        drawing.Fill(PrintRect{bar.right - kCellMargin - 1, bar.top - (bar.Height() - notchHeight) / 2,
                               bar.right, bar.top - (bar.Height() + notchHeight) / 2},
                     BandGround());
    const QString caption =
        entry.GetTimeRangeText(false, false, m_options.itemType, m_options.categories, false, false);
    const PrintRect inner{bar.left + kCellMargin, bar.top, bar.right - kCellMargin, bar.bottom};
    const bool struck = entry.HasFlag(CDisplayItem::FlagCompleted);
    drawing.Text(inner, struck ? m_struckFont : m_itemFont, text, caption, Qt::AlignCenter);
}

QColor CAllDayPrintCtrl::BandGround() const
{
    // Plain white whenever colours or coloured bars are off, matching the black-on-white bars.
    if (!m_options.colours || !m_options.colourBars)
        return Qt::white;
    return ToQColor(m_backgroundColour == 0xFFFFFFFF ? 0xFFFFFF : m_backgroundColour);
}

// Returns the height drawn: caption plus rows times lane height, or 0 for an empty rect. Layout is
// redone on every call, so a changed band size is always used.
int CAllDayPrintCtrl::PrintBand(const CPageDrawing &drawing, const PrintRect &rect)
{
    if (rect.IsEmpty())
        return 0;
    LayoutForPrint(rect);
    const int n = GetColumnCount();
    if (m_captionHeight > 0) {
        const PrintRect row{GetPrintCellRect(0, rect).left, rect.top, GetPrintCellRect(n - 1, rect).right,
                            rect.top - m_captionHeight};
        drawing.Fill(row, m_options.colours ? QColor(0xE8, 0xE8, 0xE8) : QColor(Qt::white));
        drawing.Frame(row, Qt::black);
        const int level = CaptionLevel(drawing, rect);
        for (int c = 0; c < n; ++c) {
            const PrintRect cell = GetPrintCellRect(c, rect);
            drawing.Text(
                PrintRect{cell.left + 2 * kCellMargin, rect.top, cell.right - 2 * kCellMargin, row.bottom},
                m_itemFont, Qt::black, FormatDateCaptionAtLevel(GetDayDate(c), level), Qt::AlignCenter);
        }
    }
    const int used = m_rows * m_laneHeight + m_captionHeight;
    // With colours and backgrounds the band lies on the view's ground; the bars go over it.
    const QColor ground = BandGround();
    // The ground is skipped when it is white or there are no lanes, since there is nothing to
    // cover.
    if (ground != QColor(Qt::white) && m_rows > 0)
        drawing.Fill(PrintRect{GetPrintCellRect(0, rect).left, rect.top - m_captionHeight,
                               GetPrintCellRect(n - 1, rect).right, rect.top - used},
                     ground);
    // The day lines first: a bar over several days covers them, as a line through its text
    // would read as two captions.
    if (n > 1)
        for (int c = 0; c < n; ++c) {
            const int x = GetPrintCellRect(c, rect).left;
            drawing.Line(x, rect.top, x, rect.top - used, Qt::black);
        }
    for (const auto &e : m_entries) {
        // Bars that are hidden, or that the clamping and margins left with no width or height, are
        // not drawn.
        if (e->HasState(CDisplayItem::StateHidden) || e->GetRect().width() <= 0 || e->GetRect().height() <= 0)
            continue;
        DrawBar(drawing, *e, BarRect(*e, rect));
    }
    return used;
}
