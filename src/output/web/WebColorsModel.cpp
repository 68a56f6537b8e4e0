// The Colors page's schemes, elements and preview.
#include "output/web/WebColorsModel.h"

#include "core/dates/DateFormats.h"
#include "core/dates/WeekRules.h"

#include <array>

namespace {

// One column of the scheme table, schemes 1 to 7.
struct SchemeColours
{
    // Each row of kSchemes fills these fields in declaration order, so moving a field changes what
    // every row means.
    std::uint32_t bodyBack, bodyText, titleBack, titleText, border, weekdayBack, weekdayText, dateNumber,
        cell, otherCell, weekendCell, sampleBack, sampleText, eventText, detailsDateBack, detailsDateText,
        details;
    // ApplyScheme copies these 0/1 flags into the options' background-on switches, where
    // IsTransparent reads 0 as a transparent background.
    std::uint8_t titleBackOn, backOn;
};

// kSchemes[i] holds scheme number i + 1, as the constructor and ApplyScheme read it; for example,
// scheme 3 reads kSchemes[2].
constexpr std::array<SchemeColours, 7> kSchemes = {{
    {0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF, 0xFFFFFF, 0x000000, 0xFFFFFF, 0xFFFFFF, 0x000000, 0x000000,
     0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF, 0xFFFFFF, 0, 1},
    {0xF2E3C1, 0x8E7439, 0xF2E3C1, 0xA28541, 0xA28541, 0x8E7439, 0xFFFFFF, 0xFFFFFF, 0xD7B056, 0xCAA551,
     0xD7B056, 0x8E7439, 0xFFFFFF, 0xFFFFFF, 0xF2E3C1, 0x8E7439, 0x8E7439, 0, 1},
    {0xFFFFFF, 0x808080, 0x808080, 0xFFFFFF, 0xC0C0C0, 0x808080, 0xFFFFFF, 0x808080, 0xFFFFFF, 0xE0E0E0,
     0xFFFFFF, 0x808080, 0xFFFFFF, 0x808080, 0xFFFFFF, 0x808080, 0x808080, 1, 1},
    {0x66CC99, 0x00862D, 0x66CC99, 0x009933, 0x009933, 0x00862D, 0xFFFFFF, 0xFFFFFF, 0x00CC66, 0x00BF60,
     0x00CC66, 0x00862D, 0xFFFFFF, 0xFFFFFF, 0x66CC99, 0x00862D, 0x00862D, 0, 1},
    {0xD1CEFE, 0x4A44A6, 0xD1CEFE, 0x544EBE, 0x544EBE, 0x4A44A6, 0xFFFFFF, 0xFFFFFF, 0x6F68FC, 0x6861EC,
     0x6F68FC, 0x4A44A6, 0xFFFFFF, 0xFFFFFF, 0xD1CEFE, 0x4A44A6, 0x4A44A6, 0, 1},
    {0xFFFFFF, 0x000000, 0xFFFFFF, 0x000000, 0x000000, 0xFFFFFF, 0x000000, 0x000000, 0xFFFFFF, 0xFFFFFF,
     0xFFFFFF, 0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF, 0x000000, 0x000000, 0, 1},
    {0xFFFFFF, 0xA7A7A7, 0x000000, 0xA7A7A7, 0xCCCCCC, 0x000000, 0xA7A7A7, 0xA7A7A7, 0x000000, 0xFFF4EC,
     0x000000, 0xA8FFFF, 0xB68F74, 0xB68F74, 0x000000, 0xA7A7A7, 0xB68F74, 0, 0},
}};

} // namespace

// A name's position is the scheme number stored in colorScheme: position 0 is the custom entry,
// and positions 1 to 7 are the rows of kSchemes.
QStringList CWebColorsModel::SchemeNames()
{
    return {QStringLiteral("< Custom >"),
            QStringLiteral("Black and White"),
            QStringLiteral("Blue"),
            QStringLiteral("Gray"),
            QStringLiteral("Green"),
            QStringLiteral("Red"),
            QStringLiteral("White and Black"),
            QStringLiteral("Default Scheme")};
}

QStringList CWebColorsModel::ElementNames()
{
    return {QStringLiteral("Body"),
            QStringLiteral("Title"),
            QStringLiteral("Weekday name"),
            QStringLiteral("Calendar cell"),
            QStringLiteral("Calendar cell (other)"),
            QStringLiteral("Calendar cell (weekend)"),
            QStringLiteral("Date number"),
            QStringLiteral("Event"),
            QStringLiteral("Calendar border"),
            QStringLiteral("Details date"),
            QStringLiteral("Details time"),
            QStringLiteral("Details subject"),
            QStringLiteral("Details item type"),
            QStringLiteral("Details notes")};
}

CWebColorsModel::CWebColorsModel(CWebPublishOptions &options) : m_options(options)
{
    // The sample colours are not kept in the options, so they are recovered from the stored scheme
    // number. For the custom entry or a number outside 1 to 7, they keep their defaults.
    if (options.colorScheme >= 1 && options.colorScheme <= 7) {
        m_sampleBack = kSchemes[options.colorScheme - 1].sampleBack;
        m_sampleText = kSchemes[options.colorScheme - 1].sampleText;
    }
}

void CWebColorsModel::ApplyScheme(int scheme)
{
    // A number outside the range leaves the options untouched. Choosing Custom only records that
    // choice and keeps every current colour.
    if (scheme < 0 || scheme >= SchemeCount)
        return;
    m_options.colorScheme = std::uint8_t(scheme);
    if (scheme == Custom)
        return;
    const SchemeColours &s = kSchemes[std::size_t(scheme - 1)];
    CWebPublishOptions &o = m_options;
    o.bodyBackColor = s.bodyBack;
    o.bodyTextColor = s.bodyText;
    o.titleBackColor = s.titleBack;
    o.titleTextColor = s.titleText;
    o.borderColor = s.border;
    o.weekdayBackColor = s.weekdayBack;
    o.weekdayTextColor = s.weekdayText;
    o.dateNumberColor = s.dateNumber;
    o.cellBackColor = s.cell;
    o.otherCellBackColor = s.otherCell;
    o.weekendCellBackColor = s.weekendCell;
    m_sampleBack = s.sampleBack;
    m_sampleText = s.sampleText;
    o.eventTextColor = s.eventText;
    o.detailsDateBackColor = s.detailsDateBack;
    o.detailsDateTextColor = s.detailsDateText;
    // All four details text colours take the single details column.
    o.detailsTimeColor = o.detailsSubjectColor = o.detailsTypeColor = o.detailsNotesColor = s.details;
    o.titleBackOn = s.titleBackOn;
    // backOn decides weekday, cell and weekend backgrounds. The other-cell background is always
    // switched on and the details date background always off, whatever the row says. So the last
    // row's 0 makes weekday, cell and weekend transparent but leaves the other cell filled.
    o.weekdayBackOn = o.cellBackOn = s.backOn;
    o.weekendCellBackOn = s.backOn;
    o.otherCellBackOn = 1;
    o.detailsDateBackOn = 0;
}

// The element is mapped to pointers into the options, and a null pointer means the element has no
// such colour. Callers test the pointers, not the colours, and an element outside the switch gets
// Fields as default-constructed.
CWebColorsModel::Fields CWebColorsModel::FieldsOf(int element)
{
    CWebPublishOptions &o = m_options;
    Fields f;
    switch (element) {
    case Body:
        f.back = &o.bodyBackColor;
        f.text = &o.bodyTextColor;
        break;
    case Title:
        f.back = &o.titleBackColor;
        f.text = &o.titleTextColor;
        f.backOn = &o.titleBackOn;
        break;
    case WeekdayName:
        f.back = &o.weekdayBackColor;
        f.text = &o.weekdayTextColor;
        f.backOn = &o.weekdayBackOn;
        break;
    case Cell:
        f.back = &o.cellBackColor;
        f.backOn = &o.cellBackOn;
        break;
    case OtherCell:
        f.back = &o.otherCellBackColor;
        f.backOn = &o.otherCellBackOn;
        break;
    case WeekendCell:
        f.back = &o.weekendCellBackColor;
        // Only the weekend cell uses weekendOn. Every caller checks backOn first and then
        // weekendOn, so both flags behave alike.
        f.weekendOn = &o.weekendCellBackOn;
        break;
    case DateNumber:
        f.text = &o.dateNumberColor;
        break;
    case Event:
        f.text = &o.eventTextColor;
        break;
    case Border:
        f.back = &o.borderColor;
        break;
    case DetailsDate:
        f.back = &o.detailsDateBackColor;
        f.text = &o.detailsDateTextColor;
        f.backOn = &o.detailsDateBackOn;
        break;
    case DetailsTime:
        f.text = &o.detailsTimeColor;
        break;
    case DetailsSubject:
        f.text = &o.detailsSubjectColor;
        break;
    case DetailsType:
        f.text = &o.detailsTypeColor;
        break;
    case DetailsNotes:
        f.text = &o.detailsNotesColor;
        break;
    default:
        break;
    }
    return f;
}

bool CWebColorsModel::HasTransparentCheck(int element)
{
    const Fields f = FieldsOf(element);
    // True for the title, weekday name, calendar cell, other cell, weekend cell and details date,
    // which are the elements FieldsOf gives a background-on flag.
    return f.backOn || f.weekendOn;
}

bool CWebColorsModel::IsTransparent(int element)
{
    const Fields f = FieldsOf(element);
    if (f.backOn)
        return *f.backOn == 0;
    if (f.weekendOn)
        return *f.weekendOn == 0;
    return false;
}

bool CWebColorsModel::BackgroundEnabled(int element)
{
    // The border has a background and no flag, so its background stays enabled. The date number
    // has no background pointer, so it returns false.
    return FieldsOf(element).back && !IsTransparent(element);
}

bool CWebColorsModel::TextEnabled(int element)
{
    // Items take their item type's colours while those are on.
    if (element == Event && m_options.useItemTypeColors)
        return false;
    return FieldsOf(element).text != nullptr;
}

void CWebColorsModel::SetBackground(int element, std::uint32_t colour)
{
    if (std::uint32_t *back = FieldsOf(element).back) {
        *back = colour;
        // The stored scheme changes to Custom only when the element really owns the field. The
        // colours then match no row, so reopening the page will not apply the named row again.
        m_options.colorScheme = Custom;
    }
}

void CWebColorsModel::SetText(int element, std::uint32_t colour)
{
    if (std::uint32_t *text = FieldsOf(element).text) {
        *text = colour;
        m_options.colorScheme = Custom;
    }
}

void CWebColorsModel::SetTransparent(int element, bool transparent)
{
    const Fields f = FieldsOf(element);
    if (f.backOn)
        *f.backOn = transparent ? 0 : 1;
    else if (f.weekendOn)
        *f.weekendOn = transparent ? 0 : 1;
    else
        return;
    m_options.colorScheme = Custom;
}

std::array<QString, 2> CWebColorsModel::PreviewDayNames()
{
    // The week setting counts 0 Monday .. 6 Sunday, the names 0 Sunday .. 6 Saturday.
    const LocaleDateData &names = GetLocaleDateData();
    // For example, a week setting of 6 (Sunday) gives first = 0, so the preview shows Sunday and
    // Monday. A setting of 0 (Monday) gives 1, so it shows Monday and Tuesday.
    const int first = (GetFirstDayOfWeek() + 1) % 7;
    return {names.dayNames[first], names.dayNames[(first + 1) % 7]};
}

CWebColorsModel::PreviewLayout CWebColorsModel::LayOutPreview(const QRect &area, int titleHeight,
                                                              int textHeight)
{
    PreviewLayout l;
    l.area = area;
    // A 5-pixel margin around inner is left for the body colour. HitTest answers Body for any
    // point in that margin.
    l.inner = area.adjusted(5, 5, -5, -5);
    const int line = textHeight + 2;
    int y = l.inner.top();
    l.title = QRect(l.inner.left(), y, l.inner.width(), titleHeight + 4);
    y = l.title.bottom() + 4;
    // The grid holds one header line and two cell lines (day number and item), plus 8 pixels for
    // its frame and the gap under the header. With textHeight 12, line is 14 and the grid is 50
    // pixels high.
    const int gridHeight = line + 2 * line + 8;
    l.grid = QRect(l.inner.left(), y, l.inner.width(), gridHeight);
    const QRect inside = l.grid.adjusted(2, 2, -2, -2);
    l.header = QRect(inside.left(), inside.top(), inside.width(), line);
    // The two cells split the inner grid width with a 2-pixel gap between them. For an inside
    // width of 180, half is 90: the other cell is 89 wide at the left edge, and the cell is 89
    // wide starting 91 pixels to the right.
    const int half = inside.width() / 2;
    const int cellTop = l.header.bottom() + 2;
    l.otherCell = QRect(inside.left(), cellTop, half - 1, inside.bottom() - cellTop + 1);
    l.cell =
        QRect(inside.left() + half + 1, cellTop, inside.width() - half - 1, inside.bottom() - cellTop + 1);
    l.dayNumber = QRect(l.cell.left() + 2, l.cell.top() + 1, l.cell.width() - 4, line);
    l.item = QRect(l.cell.left() + 2, l.dayNumber.bottom() + 1, l.cell.width() - 4, line);
    y = l.grid.bottom() + 6;
    QRect *details[] = {&l.detailsDate, &l.detailsTime, &l.detailsSubject, &l.detailsType, &l.detailsNotes};
    // The date on a line of its own, time, subject and type on the next, the notes below.
    l.detailsDate = QRect(l.inner.left(), y, l.inner.width(), line);
    y += line + 2;
    const int third = l.inner.width() / 3;
    l.detailsTime = QRect(l.inner.left(), y, third, line);
    l.detailsSubject = QRect(l.inner.left() + third, y, third, line);
    l.detailsType = QRect(l.inner.left() + 2 * third, y, l.inner.width() - 2 * third, line);
    y += line;
    l.detailsNotes = QRect(l.inner.left() + 20, y, l.inner.width() - 20, line);
    // The details rectangles are clipped to inner, so a short preview area never gives rectangles
    // outside it. A rectangle that becomes empty can never be hit.
    for (QRect *r : details)
        *r = r->intersected(l.inner);
    return l;
}

int CWebColorsModel::HitTest(const PreviewLayout &l, const QPoint &p)
{
    // The tests go from the outside in, and the most specific rectangle wins. Inside the grid, the
    // day number and item are tested before their cell. Any grid point outside the header and the
    // two cells, such as the frame or the gap, is the border.
    if (!l.area.contains(p))
        return -1;
    if (!l.inner.contains(p))
        return Body;
    if (l.title.contains(p))
        return Title;
    if (l.grid.contains(p)) {
        if (l.header.contains(p))
            return WeekdayName;
        if (l.otherCell.contains(p))
            return OtherCell;
        if (l.cell.contains(p)) {
            if (l.dayNumber.contains(p))
                return DateNumber;
            if (l.item.contains(p))
                return Event;
            return Cell;
        }
        return Border;
    }
    const std::pair<const QRect *, int> details[] = {{&l.detailsDate, DetailsDate},
                                                     {&l.detailsTime, DetailsTime},
                                                     {&l.detailsSubject, DetailsSubject},
                                                     {&l.detailsType, DetailsType},
                                                     {&l.detailsNotes, DetailsNotes}};
    for (const auto &[rect, element] : details)
        if (rect->contains(p))
            return element;
    // A point inside inner that lies in no part, such as the space between the title, the grid and
    // the details, selects the body.
    return Body;
}
