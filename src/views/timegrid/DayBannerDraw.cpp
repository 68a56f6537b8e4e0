// The all-day banner's painting: columns, today bars, item boxes and the day-header strip; and
// its fonts and colours.
#include "core/system/AppSettings.h"
#include "core/system/ConstStrings.h"
#include "core/dates/DateFormats.h"
#include "core/lists/LogFont.h"
#include "core/system/Profile.h"
#include "core/dates/WeekRules.h"
#include "views/timegrid/DayBannerCtrl.h"
#include "toolkit/drawing/DrawHelpers.h"
#include "views/drawing/ItemBox.h"
#include "toolkit/style/MenuLook.h"
#include "toolkit/style/ViewResources.h"

#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

namespace {

// The days glyph with black in the header text colour and its background colours in the
// header background; null when the image is missing.
QImage LoadRecolouredGlyph(const QString &path, COLORREF text, COLORREF background)
{
    // A file that is missing or cannot be read gives a null image, and the empty QImage returned
    // here makes Draw skip the glyph.
    QImage image(path);
    if (image.isNull())
        return {};
    // Converting to ARGB32 turns every scan line into an array of QRgb, so the loop can read and
    // rewrite pixels in place whatever format the file was stored in.
    image = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb textRgb = ToQColor(text).rgba();
    const QRgb backRgb = ToQColor(background).rgba();
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The alpha byte is masked off so the tests compare colour alone; a replaced pixel
            // takes the full rgba of its new colour, alpha included.
            const QRgb rgb = line[x] & 0xFFFFFF;
            // Pure black becomes the header text colour and the four colours listed next become
            // the header background; any other pixel keeps its value.
            if (rgb == 0x000000)
                line[x] = textRgb;
            else if (rgb == 0x808080 || rgb == 0xFF00FF || rgb == 0xFFFFFF || rgb == 0xC0C0C0)
                line[x] = backRgb;
        }
    }
    return image;
}

// Fills only when the strip has area: callers pass widths such as cell.width() - 1, which is zero
// or negative for a very narrow column, and such calls draw nothing.
void FillColumn(QPainter &painter, int x, int top, int width, int height, COLORREF colour)
{
    if (width > 0 && height > 0)
        painter.fillRect(QRect(x, top, width, height), ToQColor(colour));
}

} // namespace

QString CDayBannerCtrl::GetCornerText() const
{
    // Outside work-week mode the count last given to SetBannerDays is shown, so seven days read
    // "7".
    return m_workWeek ? QStringLiteral("W") : QString::number(m_dayCount);
}

// The stored font defaults to 10 points for a single column and 8 for several, and a single column
// is always bold. The fonts go to SetFonts as normal, struck and bold, and GetBoldFont reads the
// third one back.
bool CDayBannerCtrl::LoadFonts(bool redraw)
{
    const bool single = GetColumnCount() <= 1;
    const LogFont stored =
        LoadFontSettingPoints(GetConstString(m_sectionIndex), QStringLiteral("Font"), single ? 10 : 8);
    QFont normal(stored.FaceName());
    // The absolute value of the stored height is the point size, kept at 1 or more, so a negative
    // or zero height still yields a font.
    normal.setPointSize(std::max(1, std::abs(stored.height)));
    normal.setItalic(stored.italic != 0);
    normal.setWeight(single || stored.weight >= 700 ? QFont::Bold : QFont::Normal);
    QFont struck = normal;
    struck.setStrikeOut(true);
    QFont bold = normal;
    bold.setWeight(QFont::Bold);
    SetFonts(normal, struck, bold);

    const int textHeight = QFontMetrics(normal).height();
    // Row height and lane step both come from the normal font: a 15-pixel line gives 20-pixel
    // lanes.
    m_rowHeight = m_laneStep = textHeight + 5;
    const QFontMetrics boldMetrics(bold);
    m_widestDayName = 0;
    const QLocale locale;
    // QLocale::dayName takes 1 to 7, so the loop measures all seven local day names in the bold
    // font and keeps the widest.
    for (int day = 1; day <= 7; ++day)
        m_widestDayName = std::max(m_widestDayName, boldMetrics.horizontalAdvance(locale.dayName(day)));
    // The header strip is one bold line plus 6 pixels; GetHeaderHeight returns it only while there
    // are two or more columns.
    m_headerHeight = boldMetrics.height() + 6;
    // Row positions depend on the row height just changed, so scrolling starts again from row 0
    // and no entry keeps the focus before the refresh.
    m_topRow = 0;
    m_focusedEntry = -1;
    Refresh(false);
    if (redraw)
        InvalidateAll();
    return true;
}

void CDayBannerCtrl::LoadViewColors()
{
    CCalendarViewCtrl::LoadViewColors();
    InitViewResources();
    const CMenuLook::Colors &colors = CMenuLook::Instance().GetColors();
    const QString section = GetConstString(m_sectionIndex);
    const auto base = std::uint32_t(GetProfileInt(section, QStringLiteral("CB3"), int(0xFF000000u)));
    // A stored value of all ones, or a display of 256 colours or fewer, takes the menu look's
    // default grid, background and highlight colours.
    if (base == 0xFFFFFFFFu || GetDisplayColorCount() <= 256) {
        m_gridLineColour = colors.gridLineDefault;
        m_backgroundColour = m_softColour = colors.defaultBackground;
        m_selectedCellColour = colors.highlight;
    } else {
        // A stored value equal to the default read above means the default calendar colour; any
        // other value is the base colour itself, from which the grid line, background and soft
        // shades are derived.
        const COLORREF e = base == 0xFF000000u ? colors.defaultCalendar : base;
        m_gridLineColour = GetSoftShadeDarker(e);
        m_backgroundColour = GetProfileInt(section, QStringLiteral("CBS"), 0) != 0 ? colors.defaultBackground
                                                                                   : GetPaleShade(e);
        m_softColour = GetSoftShade(e);
        // The selected cells use the system highlight when the CSS option is set or the base
        // equals the window colour, otherwise the base darkened by 100.
        m_selectedCellColour = GetProfileInt(section, QStringLiteral("CSS"), 0) != 0 || e == colors.window
                                   ? colors.highlight
                                   : DarkenColor(100, e);
    }
    // The glyph is recoloured on every colour load, so it follows changes of the header colours.
    m_daysGlyph =
        LoadRecolouredGlyph(QString::fromLatin1(kDaysGlyphPath), colors.headerText, colors.headerBackground);
}

// Paints in two passes: the columns, today bars and item boxes clipped to this class's view
// rectangle, then, with two or more columns, the day-header strip clipped to the base class's view
// rectangle.
void CDayBannerCtrl::Draw(QPainter &painter, const QRect &)
{
    const CMenuLook::Colors &colors = CMenuLook::Instance().GetColors();
    const QRect view = GetViewRect();
    const int n = GetColumnCount();
    painter.save();
    painter.setClipRect(view);
    painter.fillRect(view, ToQColor(m_backgroundColour));

    // Column lines.
    if (n >= 2) {
        // Each column line sits on its cell's left edge; a closing line is drawn 3 pixels inside
        // the view's right edge.
        painter.setPen(ToQColor(m_gridLineColour));
        for (int c = 0; c < n; ++c) {
            const int x = GetCellRect(c, 0).left();
            painter.drawLine(x, view.top(), x, view.bottom());
        }
        const int right = view.left() + view.width() - 3;
        painter.drawLine(right, view.top(), right, view.bottom());
    }

    // Columns, the selected ones marked while the banner has the focus and nothing else is.
    const bool showCells = CellSelectionShown();
    // Ordering anchor and focus lets a selection made leftwards, anchor 4 and focus 1, still mark
    // columns 1 to 4.
    const int low = std::min(m_anchorCell, m_currentCell), high = std::max(m_anchorCell, m_currentCell);
    for (int c = 0; c < n; ++c) {
        const QRect cell = GetCellRect(c, 0);
        const bool selected = showCells && c >= low && c <= high;
        // The fill starts one pixel right of the cell's edge so the column line drawn above stays
        // visible.
        FillColumn(painter, cell.left() + 1, cell.top(), cell.width() - 1, cell.height(),
                   selected ? m_selectedCellColour : m_backgroundColour);
    }

    // Today is marked by two 2-pixel bars inside its column's edges over the full view height; a
    // today column of -1 or out of range, or a single column, draws none.
    if (n >= 2 && m_todayColumn >= 0 && m_todayColumn < n) {
        const QRect today = GetCellRect(m_todayColumn, 0);
        FillColumn(painter, today.left() + 1, view.top(), 2, view.height(), colors.today);
        FillColumn(painter, today.left() + today.width() - 2, view.top(), 2, view.height(), colors.today);
    }

    const CDisplayItem *edited = GetEditedEntry();
    for (int i = 0; i < GetEntryCount(); ++i) {
        const CDisplayItem &e = *m_entries[std::size_t(i)];
        if (e.HasState(CDisplayItem::StateDragged) || e.GetRect().height() <= 0)
            continue;
        // Each box is inset 3 pixels left and right and 1 pixel top and bottom; while editing, the
        // entry IsSame finds equal to the edited one is drawn in its edit form.
        const QRect box = GetEntryRect(i).adjusted(3, 1, -3, -1);
        if (!box.intersects(view))
            continue;
        DrawItemBox(painter, *this, e, box, IsEditing() && edited && edited->IsSame(e));
    }
    painter.restore();

    // A single column has no header strip, so painting ends here.
    if (n < 2)
        return;

    // The day-header strip.
    const QRect client = CCalendarViewCtrl::GetViewRect();
    const QRect strip(client.left(), client.top(), client.width(), GetHeaderHeight());
    painter.save();
    painter.setClipRect(strip);
    painter.fillRect(strip, ToQColor(colors.headerBackground));
    painter.setPen(ToQColor(colors.grid));
    // The strip is framed on its top, left and right sides only.
    painter.drawLine(strip.left(), strip.top(), strip.right(), strip.top());
    painter.drawLine(strip.left(), strip.top(), strip.left(), strip.bottom());
    painter.drawLine(strip.right(), strip.top(), strip.right(), strip.bottom());

    painter.setFont(GetBoldFont());
    const QFontMetrics metrics(GetBoldFont());
    const QColor headerText = ToQColor(colors.headerText);

    const QString corner = GetCornerText();
    const int cornerRight = strip.left() + m_labelWidth + 5;
    const int textWidth = metrics.horizontalAdvance(corner);
    // The corner text is centred in the corner width less 13 pixels, leaving room for the glyph at
    // its right: strip left 0, label width 40 and text 8 wide give cornerRight 45, textLeft (45 -
    // 8 - 13) / 2 = 12 and the glyph at x 22.
    const int textLeft = strip.left() + (cornerRight - textWidth - strip.left() - 13) / 2;
    painter.setPen(headerText);
    painter.drawText(QRect(textLeft, strip.top(), textWidth + 1, strip.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, corner);
    if (!m_daysGlyph.isNull())
        painter.drawImage(textLeft + textWidth + 2, strip.top() + (strip.height() - m_daysGlyph.height()) / 2,
                          m_daysGlyph);

    // One caption level serves every column, so all captions use the same date format, measured in
    // the bold font.
    const int level =
        GetCaptionLevel([&metrics](const QString &text) { return metrics.horizontalAdvance(text); });
    const bool shadow = ProgramSettings().nonWorkDayShadow != 0;
    const int flags = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine;
    for (int c = 0; c < n; ++c) {
        const QRect caption = GetCaptionRect(c);
        const CDateTime date = GetDayDate(c);
        const QString text = FormatDateCaptionAtLevel(date, level);
        // With the non-work-day shadow setting on, a non-work date's caption is drawn once offset
        // by (1, 1) in the shadow colour, then in the text colour on top.
        if (shadow && IsNonWorkDate(date)) {
            painter.setPen(ToQColor(colors.headerShadow));
            painter.drawText(caption.translated(1, 1), flags, text);
        }
        painter.setPen(headerText);
        painter.drawText(caption, flags, text);
        // A separator in the header text colour stands at each caption's left edge, 4 pixels in
        // from the strip's top and bottom.
        painter.drawLine(caption.left(), strip.top() + 4, caption.left(), strip.bottom() - 4);
    }
    const QRect lastCaption = GetCaptionRect(n - 1);
    // The closing separator follows the last caption but never lies past one pixel inside the
    // strip's right edge.
    const int end = std::min(lastCaption.left() + lastCaption.width(), strip.right() - 1);
    painter.drawLine(end, strip.top() + 4, end, strip.bottom() - 4);
    painter.restore();
}
