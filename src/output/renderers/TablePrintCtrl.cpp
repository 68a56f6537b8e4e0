// The Table print style: column widths and column pages, row bands, and the drawing of the
// header row and the rows of one page in page units.
#include "output/renderers/TablePrintCtrl.h"

#include "containers/lists/TablePaging.h"
#include "core/items/DisplayItem.h"
#include "core/items/TaskDisplayItem.h"
#include "core/items/TaskItem.h"
#include "core/lists/ItemTypeList.h"
#include "toolkit/drawing/DrawHelpers.h"
#include "views/drawing/TypeIconDrawing.h"
#include "views/list/ListColumns.h"
#include "views/list/ListEntryRules.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <functional>

namespace {
// Field ids that the width rules below pick out by name.
constexpr int kSubjectField = 4;
constexpr int kItemTypeField = 6;
constexpr int kStartField = 16;
constexpr int kDueField = 35;
constexpr int kPercentField = 38;
// Width of a picture column's icon in page units, that is 4 mm; DrawIcon also caps the icon side
// at it.
constexpr int kIconWidthUnits = 40;

// Columns printed as pictures rather than text: they get fixed widths, are dropped when images are
// not printed, and are headed by an icon.
bool IsImageField(int id)
{
    return id == 0 || id == 1 || id == 2 || id == 3 || id == 10 || id == 32 || id == 33;
}

// Glyphs of the list's status strip, as the list view draws them.
constexpr int kGlyphRecurring = 0;
constexpr int kGlyphReminder = 1;
constexpr int kGlyphChanged = 2;
constexpr int kGlyphNotes = 3;
constexpr int kGlyphLocked = 4;
constexpr int kGlyphNotComplete = 7;
constexpr int kGlyphComplete = 8;
// Side of an icon in its own drawing coordinates; the cached image is this times kIconScale, 64
// pixels.
constexpr int kIconPixels = 16;
// Icons are drawn at four times their screen size so that they stay sharp on paper.
constexpr int kIconScale = 4;

// Heading text of a column, taken from the list's column table except for field 33; an unknown id
// gives an empty caption, which measures as zero width.
QString Caption(int id)
{
    if (id == 33)
        return QStringLiteral("Complete");
    const ListColumnInfo *info = FindListColumn(id);
    return info ? QString::fromUtf8(info->text) : QString();
}
} // namespace

// CountPages must run before PrintPage: it sets the row height, column widths, column pages and
// page starts that PrintPage reads.
CTablePrintCtrl::CTablePrintCtrl(std::vector<const CDisplayItem *> entries, int viewKind)
    : m_entries(std::move(entries)), m_viewKind(viewKind)
{
    m_font.setPointSize(8);
}

// Replaces any earlier columns with the given widths and field ids; the widths that print are set
// later by SplitColumnsIntoPages.
void CTablePrintCtrl::SetPrintColumns(const std::vector<CTablePrintColumns::Column> &columns)
{
    m_columns.clear();
    for (const auto &c : columns)
        m_columns.push_back(PrintColumn{0, c.width, c.fieldId});
}

// Returns printImages as given; when it is false every picture column is removed before the
// columns are split into pages.
bool CTablePrintCtrl::DropUnprintedColumns(bool printImages)
{
    if (!printImages)
        std::erase_if(m_columns, [](const PrintColumn &c) { return IsImageField(c.fieldId); });
    return printImages;
}

// Pages run across all column pages of one band of rows before the next band: with 3 column pages,
// page 5 gives band 1, column page 1. A page below 1 and a count below 1 are taken as 1.
void CTablePrintCtrl::PageCell(int page, int columnPages, int &band, int &columnPage)
{
    const int across = std::max(1, columnPages);
    band = (std::max(1, page) - 1) / across;
    columnPage = (std::max(1, page) - 1) % across;
}

// Columns that carry list widths keep them, scaled to paper, and are packed onto as many column
// pages as needed; otherwise they are measured from their texts, all share one column page, and
// are then fitted to the page by view kind.
void CTablePrintCtrl::SplitColumnsIntoPages(const MeasureFn &measure, int pageWidth, bool twoColumn)
{
    m_columnPages.clear();
    const int margins = 6 * kCellMargin;
    pageWidth = std::max(1, pageWidth);
    // The first column's list width alone decides which of the two ways is taken.
    if (!m_columns.empty() && m_columns.front().listWidth != 0) {
        int onPage = 0;
        int sum = 0;
        for (PrintColumn &c : m_columns) {
            // Screen pixels at 96 to the inch, as page units of 0.1 mm.
            c.printedWidth = IsImageField(c.fieldId) ? (std::max(0, c.listWidth) + 6) * kCellMargin
                                                     : std::max(0, c.listWidth) * 254 / 96 + margins;
            // Example: a 96-pixel list column prints 254 units plus margins; a column at least as
            // wide as the page closes the page being filled, gets a page to itself and is cut to
            // the page width.
            if (c.printedWidth >= pageWidth) {
                if (onPage > 0)
                    m_columnPages.push_back(onPage);
                m_columnPages.push_back(1);
                c.printedWidth = pageWidth;
                onPage = 0;
                sum = 0;
                continue;
            }
            // A column that would overflow the page starts a new one: with page width 1000 and
            // widths 400, 400, 300 the pages hold 2 and 1 columns.
            if (onPage > 0 && sum + c.printedWidth > pageWidth) {
                m_columnPages.push_back(onPage);
                onPage = 0;
                sum = 0;
            }
            ++onPage;
            sum += c.printedWidth;
        }
        if (onPage > 0)
            m_columnPages.push_back(onPage);
        return;
    }

    // From here every column lands on one column page, however wide they are together.
    if (m_columns.empty())
        return;
    m_columnPages.push_back(int(m_columns.size()));
    for (PrintColumn &c : m_columns) {
        if (IsImageField(c.fieldId)) {
            c.printedWidth = kIconWidthUnits + margins;
            continue;
        }
        // Widest of the bold caption and each row's text, every row measured in the font it prints
        // in; six margins are added.
        int widest = measure(Caption(c.fieldId), true);
        for (const CDisplayItem *e : m_entries)
            if (e)
                widest = std::max(
                    widest, measure(CellText(*e, c.fieldId), ListRowEmphasisOf(*e) == ListRowEmphasis::Bold));
        c.printedWidth = widest + margins;
    }
    // First column with the field id, or null when none has it.
    auto find = [this](int id) -> PrintColumn * {
        for (PrintColumn &c : m_columns)
            if (c.fieldId == id)
                return &c;
        return nullptr;
    };
    int total = 0;
    for (const PrintColumn &c : m_columns)
        total += c.printedWidth;
    // Number of columns besides one, used by the task list's subject rule alone.
    const int others = int(m_columns.size()) - 1;
    if (m_viewKind != kTaskListKind) {
        FitTextColumns(measure, pageWidth);
        // The item type column is made no wider than the start column, yet never narrower than its
        // own caption.
        PrintColumn *type = find(kItemTypeField);
        PrintColumn *start = find(kStartField);
        if (type && start)
            type->printedWidth = std::max(std::min(type->printedWidth, start->printedWidth),
                                          measure(Caption(kItemTypeField), true) + margins);
        if (PrintColumn *subject = find(kSubjectField)) {
            total = 0;
            for (const PrintColumn &c : m_columns)
                if (&c != subject)
                    total += c.printedWidth;
            // The subject takes what is left, but never less than its caption and margins: a
            // row of wide columns must not leave it a negative width. The columns print edge to
            // edge, so what is left is all it gets: more would cut the last column at the page.
            const int least = measure(Caption(kSubjectField), true) + margins;
            subject->printedWidth = std::max(least, pageWidth - total);
        }
    } else if (twoColumn && m_columns.size() >= 2) {
        // Two-column task print: a second column under half the page leaves the rest to the first,
        // else both get half; with page 1000 and second 300, the first gets 700.
        PrintColumn &first = m_columns[0];
        PrintColumn &second = m_columns[1];
        if (second.printedWidth < pageWidth / 2) {
            first.printedWidth = pageWidth - second.printedWidth;
        } else {
            first.printedWidth = second.printedWidth = pageWidth / 2;
        }
    } else {
        // Task list: the percent column is no wider than the due column.
        PrintColumn *percent = find(kPercentField);
        PrintColumn *due = find(kDueField);
        if (percent && due)
            percent->printedWidth = std::min(percent->printedWidth, due->printedWidth);
        if (PrintColumn *subject = find(kSubjectField)) {
            total = 0;
            for (const PrintColumn &c : m_columns)
                total += c.printedWidth;
            // The subject grows or shrinks by the spare page width less one margin per other
            // column; if that shrinks it below both its measured width and the due column, it
            // takes the due column's width, otherwise at least its caption.
            const int wider = subject->printedWidth + (pageWidth - total) - kCellMargin * others;
            if (wider < subject->printedWidth && due && wider < due->printedWidth)
                subject->printedWidth = due->printedWidth;
            else
                subject->printedWidth = std::max(wider, measure(Caption(kSubjectField), true) + margins);
        }
    }
}

// Example: room 900 and text widths 100, 300 and 800: the 100 and 300 fit under an even share,
// leaving 500 for the last column, so the 800 column is cut to 500 unless its caption needs more.
void CTablePrintCtrl::FitTextColumns(const MeasureFn &measure, int pageWidth)
{
    // Texts wider together than the page: the widest columns give way first, down to a common
    // width at which all fit, each keeping room for its caption. One long location must not
    // leave the subject its caption alone and push the columns after it off the page.
    int room = pageWidth;
    // Picture columns keep their widths and take their share of the room away from the text
    // columns.
    std::vector<PrintColumn *> texts;
    for (PrintColumn &c : m_columns) {
        if (IsImageField(c.fieldId))
            room -= c.printedWidth;
        else
            texts.push_back(&c);
    }
    int total = 0;
    for (const PrintColumn *c : texts)
        total += c->printedWidth;
    if (texts.empty() || total <= room)
        return;
    std::vector<int> widths;
    for (const PrintColumn *c : texts)
        widths.push_back(c->printedWidth);
    std::sort(widths.begin(), widths.end());
    // With no room left the limit is 0, and each text column falls to its caption width.
    int left = std::max(0, room);
    int wider = int(widths.size());
    for (int w : widths) {
        if (w * wider > left)
            break;
        left -= w;
        --wider;
    }
    const int limit = wider > 0 ? left / wider : left;
    for (PrintColumn *c : texts)
        c->printedWidth =
            std::min(c->printedWidth, std::max(limit, measure(Caption(c->fieldId), true) + 6 * kCellMargin));
}

// Index of the first column on a column page: the sum of the column counts of the pages before it;
// pages past the last add nothing.
int CTablePrintCtrl::FirstColumnOf(int columnPage) const
{
    int first = 0;
    for (int i = 0; i < columnPage && i < int(m_columnPages.size()); ++i)
        first += m_columnPages[std::size_t(i)];
    return first;
}

// Empty when the list gives no text for the field.
QString CTablePrintCtrl::CellText(const CDisplayItem &entry, int fieldId) const
{
    QString text;
    if (ListCellText(entry, fieldId, text))
        return text;
    return {};
}

// Key for IconImage: kind 1 holds the type index shifted left one bit plus the task bit, kinds 2
// and 3 hold the picture number; -1 means no picture. In a heading each picture column returns its
// picture whatever the flags.
int CTablePrintCtrl::IconOf(const CDisplayItem &entry, int fieldId, bool heading)
{
    const bool task = entry.GetKind() == CDisplayItem::KindTask;
    // A key: the kind of picture (high bits) and which one.
    switch (fieldId) {
    case 0:
        // The heading shows the default icon (type number 0x7FFF names no type).
        return (1 << 16) | ((heading ? 0x7FFF : entry.GetItemTypeIndex() & 0x7FFF) << 1) | (task ? 1 : 0);
    case 1:
        // A recurring item that was changed shows the changed glyph instead of the recurring one.
        if (heading || entry.HasFlag(CDisplayItem::FlagRecurring))
            return (2 << 16) |
                   (entry.HasFlag(CDisplayItem::FlagChanged) && !heading ? kGlyphChanged : kGlyphRecurring);
        return -1;
    case 2:
        return heading || entry.HasFlag(CDisplayItem::FlagReminder) ? (2 << 16) | kGlyphReminder : -1;
    case 3:
        return heading || entry.HasFlag(CDisplayItem::FlagNotes) ? (2 << 16) | kGlyphNotes : -1;
    case 10:
        return heading || entry.HasFlag(CDisplayItem::FlagLocked) ? (2 << 16) | kGlyphLocked : -1;
    // Among items, only tasks get a completion picture, chosen by the completed flag.
    case 33:
        if (heading)
            return (2 << 16) | kGlyphComplete;
        if (!task)
            return -1;
        return (2 << 16) | (entry.HasFlag(CDisplayItem::FlagCompleted) ? kGlyphComplete : kGlyphNotComplete);
    case 32: {
        if (heading)
            return (3 << 16) | 4;
        // Only items in task form get a priority picture; the picture number counts down, so
        // priority 1 gives picture 3.
        const CDisplayItem *t = entry.IsTaskForm() ? &entry : nullptr;
        const int priority = t ? t->GetPriority() : CTaskItem::PriorityNormal;
        // Normal priority has no picture.
        if (!t || priority == CTaskItem::PriorityNormal || priority < 0 || priority > 4)
            return -1;
        return (3 << 16) | (4 - priority);
    }
    default:
        return -1;
    }
}

const QImage &CTablePrintCtrl::IconImage(int key, QRgb ink) const
{
    // One image per picture and ink: a PDF then holds each picture once, however many rows.
    const std::pair<int, QRgb> id{key, ink};
    auto it = m_icons.find(id);
    if (it != m_icons.end())
        return it->second;
    QImage image(kIconPixels * kIconScale, kIconPixels * kIconScale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The painter lives only in this block, so painting ends before the image is moved into
        // the cache.
        QPainter p(&image);
        // The scale lets the drawing code work in 16-pixel coordinates while filling the 64-pixel
        // image.
        p.scale(kIconScale, kIconScale);
        p.setPen(QColor::fromRgb(ink));
        const int kind = key >> 16;
        const int which = key & 0xFFFF;
        // The type index 0x7FFF reaches the type icon drawing as -1.
        if (kind == 1)
            DrawTypeIconAt(p, (which >> 1) == 0x7FFF ? -1 : which >> 1, 0, 0, 0, (which & 1) != 0);
        else if (kind == 2)
            DrawItemGlyph(p, which, 1, 2, 14, 11, 14);
        else if (kind == 3)
            DrawImageListIcon(p, which, 0, 1, 0);
    }
    return m_icons.emplace(id, std::move(image)).first->second;
}

void CTablePrintCtrl::DrawIcon(QPainter &painter, const CPrintUnits &units, const PrintRect &cell, int key,
                               QRgb ink) const
{
    // A key of -1 leaves the cell blank.
    if (key < 0)
        return;
    const QRectF box = units.ToDevice(cell).normalized();
    // A square as high as the row allows, centred in the cell and cut by it.
    const double side = std::max(
        1.0, std::min(box.height() - units.DeviceX(2 * kCellMargin), units.DeviceX(kIconWidthUnits)));
    const QRectF target(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    painter.save();
    painter.setClipRect(box, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(target, IconImage(key, ink));
    painter.restore();
}

// Returns false and leaves text and back unchanged unless the item's type is found and has its own
// colours flag; the caller's black ink then stands.
bool CTablePrintCtrl::TypeColours(const CDisplayItem &entry, QColor &text, QColor &back)
{
    const auto *types = dynamic_cast<const CItemTypeList *>(GetItemTypeCatalog());
    const CItemType *type = types ? types->GetType(entry.GetItemTypeIndex()) : nullptr;
    if (!type || !type->HasFlag(CItemType::kFlagOwnColors))
        return false;
    text = ToQColor(type->GetTextColor());
    back = ToQColor(type->GetFillColor());
    return true;
}

// Row height is the font height plus three margins; columns are split against the body width with
// measuring that picks bold metrics per text; the result is the number of page starts, which
// PrintPage indexes by page minus one.
int CTablePrintCtrl::CountPages(QPainter &painter, const CPrintUnits &units, const PrintRect &body)
{
    const QFontMetricsF metrics(m_font, painter.device());
    QFont bold = m_font;
    bold.setBold(true);
    const QFontMetricsF boldMetrics(bold, painter.device());
    m_rowHeight = units.HeightToUnits(metrics.height()) + 3 * kCellMargin;
    SplitColumnsIntoPages(
        [&](const QString &text, bool inBold) {
            return units.WidthToUnits((inBold ? boldMetrics : metrics).horizontalAdvance(text));
        },
        body.Width(), false);
    m_rowsPerPage = CTablePaging::RowsPerPage(body.Height(), m_rowHeight);
    m_pageStarts = CTablePaging::PageStarts(int(m_entries.size()), m_rowsPerPage, ColumnPages());
    return int(m_pageStarts.size());
}

// Text is inset three margins on each side and lowered one and a half margins from the top (page y
// grows upward); line breaks become spaces, and the line is cut with "..." to the inner width and
// clipped to the whole cell. Empty text or a cell too narrow for the insets draws nothing.
void CTablePrintCtrl::DrawCell(QPainter &painter, const CPrintUnits &units, const PrintRect &cell,
                               const QString &text, const QFont &font) const
{
    if (text.isEmpty())
        return;
    PrintRect inner = cell;
    inner.left += 3 * kCellMargin;
    inner.right -= 3 * kCellMargin;
    inner.top -= kCellMargin + kCellMargin / 2;
    if (inner.right <= inner.left)
        return;
    const QFontMetricsF metrics(font, painter.device());
    const QRectF box = units.ToDevice(inner).normalized();
    painter.setFont(font);
    painter.save();
    painter.setClipRect(units.ToDevice(cell).normalized(), Qt::IntersectClip);
    QString line = text;
    line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    painter.drawText(QPointF(box.left(), box.top() + metrics.ascent()),
                     metrics.elidedText(line, Qt::ElideRight, box.width()));
    painter.restore();
}

void CTablePrintCtrl::PrintPage(QPainter &painter, const CPrintUnits &units, const PrintRect &body, int page)
{
    // A page number outside the counted pages or an empty body draws nothing.
    if (body.Height() <= 0 || page < 1 || std::size_t(page) > m_pageStarts.size())
        return;
    int band = 0, columnPage = 0;
    PageCell(page, ColumnPages(), band, columnPage);
    const int firstRow = m_pageStarts[std::size_t(page - 1)];
    const int endRow = std::min(int(m_entries.size()), firstRow + m_rowsPerPage);
    const int firstColumn = FirstColumnOf(columnPage);
    const int columnCount =
        columnPage < int(m_columnPages.size()) ? m_columnPages[std::size_t(columnPage)] : 0;

    // Where each column of this page starts and ends, cut at the page's right edge.
    std::vector<std::pair<int, int>> spans;
    // Columns stop at the body's right edge; one that would start there or beyond is left off this
    // page.
    int x = body.left;
    for (int i = firstColumn; i < firstColumn + columnCount && i < int(m_columns.size()); ++i) {
        if (x >= body.right)
            break;
        const int right = std::min(body.right, x + m_columns[std::size_t(i)].printedWidth);
        spans.emplace_back(x, right);
        x = right;
    }
    const int tableRight = spans.empty() ? body.left : spans.back().second;
    const int rows = endRow - firstRow;
    // The table ends the header and its rows below the top, but never lower than the body's
    // bottom, since page y grows upward.
    const int tableBottom = std::max(body.bottom, body.top - (rows + 1) * m_rowHeight);

    painter.save();
    QPen pen(Qt::black);
    pen.setWidthF(units.DeviceX(2));
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    PrintRect headerRow{body.left, body.top, tableRight, body.top - m_rowHeight};
    // In colour, the whole table gets the background unless it is white or unset; then the header
    // row is greyed over it.
    if (m_colour && m_background.isValid() && m_background != QColor(Qt::white))
        painter.fillRect(units.ToDevice(PrintRect{body.left, body.top, tableRight, tableBottom}).normalized(),
                         m_background);
    if (m_colour)
        painter.fillRect(units.ToDevice(headerRow).normalized(), QColor(0xE0, 0xE0, 0xE0));
    QFont bold = m_font;
    bold.setBold(true);
    QFont struck = m_font;
    struck.setStrikeOut(true);
    // The heading of an icon column is its picture, as the list's header shows it.
    CDisplayItem sample;
    // Headings come from IconOf in heading mode on this sample item.
    sample.SetFlags(CDisplayItem::FlagRecurring | CDisplayItem::FlagReminder | CDisplayItem::FlagNotes |
                    CDisplayItem::FlagLocked | CDisplayItem::FlagCompleted);
    for (std::size_t c = 0; c < spans.size(); ++c) {
        const PrintColumn &column = m_columns[std::size_t(firstColumn) + c];
        const PrintRect cell{spans[c].first, headerRow.top, spans[c].second, headerRow.bottom};
        if (IsImageField(column.fieldId))
            DrawIcon(painter, units, cell, IconOf(sample, column.fieldId, true), qRgb(0, 0, 0));
        else
            DrawCell(painter, units, cell, Caption(column.fieldId), bold);
    }
    for (int r = 0; r < rows; ++r) {
        const CDisplayItem *entry = m_entries[std::size_t(firstRow + r)];
        if (!entry)
            continue;
        const int top = body.top - (r + 1) * m_rowHeight;
        // The row stands out as it does in the list on screen.
        const QFont *fonts[] = {&m_font, &struck, &bold};
        // The emphasis value picks plain, struck-out or bold, in that order.
        const QFont &rowFont = *fonts[int(ListRowEmphasisOf(*entry))];
        // In colour, an item whose type has colours of its own prints in them; the rest black on
        // white.
        QColor ink(Qt::black);
        QColor fill;
        // The row fill goes down before the cells so their text lands on it.
        if (m_colour && TypeColours(*entry, ink, fill)) {
            painter.fillRect(
                units.ToDevice(PrintRect{body.left, top, tableRight, top - m_rowHeight}).normalized(), fill);
        }
        painter.save();
        painter.setPen(ink);
        for (std::size_t c = 0; c < spans.size(); ++c) {
            const PrintColumn &column = m_columns[std::size_t(firstColumn) + c];
            const PrintRect cell{spans[c].first, top, spans[c].second, top - m_rowHeight};
            // A picture column that has text for this item prints the text instead of the picture.
            if (IsImageField(column.fieldId)) {
                QString text;
                if (ListCellText(*entry, column.fieldId, text) && !text.isEmpty())
                    DrawCell(painter, units, cell, text, rowFont);
                else
                    DrawIcon(painter, units, cell, IconOf(*entry, column.fieldId, false), ink.rgb());
            } else {
                DrawCell(painter, units, cell, CellText(*entry, column.fieldId), rowFont);
            }
        }
        painter.restore();
        // The rule under each row is drawn after restore, in the black frame pen rather than the
        // row's ink.
        painter.drawLine(units.ToDevice(body.left, top - m_rowHeight),
                         units.ToDevice(tableRight, top - m_rowHeight));
    }
    // The frame, the rule under the heading and the grid lines between the columns.
    painter.drawRect(units.ToDevice(PrintRect{body.left, body.top, tableRight, tableBottom}).normalized());
    painter.drawLine(units.ToDevice(body.left, headerRow.bottom),
                     units.ToDevice(tableRight, headerRow.bottom));
    // Grid lines start at the second column, since the frame draws the outer edges.
    for (std::size_t c = 1; c < spans.size(); ++c)
        painter.drawLine(units.ToDevice(spans[c].first, body.top),
                         units.ToDevice(spans[c].first, tableBottom));
    painter.restore();
}
