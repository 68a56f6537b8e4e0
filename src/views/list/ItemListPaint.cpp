// Painting of the list view: its header, its rows with their icon and text cells, the grid and
// the selection and focus marks.
#include "core/items/TaskDisplayItem.h"
#include "core/items/TaskItem.h"
#include "core/lists/ItemTypeCatalog.h"
#include "core/lists/ItemTypeList.h"
#include "toolkit/drawing/DrawHelpers.h"
#include "views/list/ItemListCtrl.h"
#include "views/drawing/TypeIconDrawing.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>
#include <algorithm>

namespace {

// Each cell is inset this many pixels from both edges of its column, so a column of width w gives
// a cell of w - 4, and a column 4 pixels wide or less gives no cell at all.
constexpr int kCellInset = 2;
// Side of the square that icon cells centre their image in. An 18-pixel icon column gives a
// 14-pixel cell, so the box starts at (14 - 16) / 2 = -1, one pixel left of the cell, and
// overhangs it; the type and priority images are clipped to the cell for that reason.
constexpr int kIconBox = 16;
constexpr int kGlyphWidth = 14;
constexpr int kGlyphHeight = 11;

// Glyphs of the status strip.
constexpr int kGlyphRecurring = 0;
constexpr int kGlyphReminder = 1;
constexpr int kGlyphChanged = 2;
constexpr int kGlyphNotes = 3;
constexpr int kGlyphLocked = 4;
constexpr int kGlyphNotComplete = 7;
constexpr int kGlyphComplete = 8;

// Centres horizontally even when the cell is narrower than the box. Vertically, the max keeps the
// box from starting above a short cell: with top 40 and height 12, (12 - 16) / 2 = -2 and the box
// starts at 40.
QPoint IconBoxOrigin(const QRect &cell)
{
    return {cell.left() + (cell.width() - kIconBox) / 2,
            std::max(cell.top(), cell.top() + (cell.height() - kIconBox) / 2)};
}

// The glyph sits one pixel right of and two pixels below the box origin.
void DrawGlyphInCell(QPainter &painter, int glyph, const QRect &cell)
{
    const QPoint box = IconBoxOrigin(cell);
    const int x = box.x() + 1;
    // The last argument is the room from x to the cell's right edge, capped at the glyph width.
    // For a cell at left 100 and 10 wide (right 109), the box starts at 97, x is 98 and the limit
    // is min(14, 110 - 98) = 12.
    DrawItemGlyph(painter, glyph, x, box.y() + 2, kGlyphWidth, kGlyphHeight,
                  std::min(kGlyphWidth, cell.right() + 1 - x));
}

} // namespace

// Three exclusive paths: solid selection colours, then the open calendar's type colours when
// m_optionC is set, then the default colours with task state. Only the first one that applies is
// used.
CItemListCtrl::RowColors CItemListCtrl::GetRowColors(const CDisplayItem &entry, bool shownSelected) const
{
    const CMenuLook::Colors &colors = CMenuLook::Instance().GetColors();
    RowColors rc;
    // A solid selection overrides type and task colours. The focused row gets the highlight pair,
    // and a selected row without focus gets the item text on the window shade.
    if (m_solidSelection && shownSelected) {
        if (entry.HasState(CDisplayItem::StateFocus)) {
            rc.text = colors.highlightText;
            rc.back = colors.highlight;
        } else {
            rc.text = colors.itemText;
            rc.back = colors.windowShade;
        }
        return rc;
    }
    rc.back = m_backgroundColour;
    rc.text = colors.itemText;
    if (m_optionC) {
        // The open calendar's types: a type with colours of its own colours its rows.
        const auto *types = dynamic_cast<const CItemTypeList *>(GetItemTypeCatalog());
        const CItemType *type = types ? types->GetType(entry.GetItemTypeIndex()) : nullptr;
        if (type && type->HasFlag(CItemType::kFlagOwnColors)) {
            rc.text = type->GetTextColor();
            rc.back = type->GetFillColor();
            // The gradient is only offered here; DrawRow uses it only when the view's m_gradient
            // is set, and otherwise fills with rc.back.
            const GradientPair shades = type->GetGradientColors();
            rc.gradient = {shades.light, shades.dark};
            rc.useGradient = true;
        }
        // Returning here means that, while m_optionC is set, completed and overdue tasks get no
        // colour of their own.
        return rc;
    }
    if (entry.GetKind() == CDisplayItem::KindTask) {
        // Completed wins over overdue when both flags are set.
        if (entry.HasFlag(CDisplayItem::FlagCompleted))
            rc.text = m_completedColour;
        else if (entry.HasFlag(CDisplayItem::FlagOverdue))
            rc.text = m_overdueColour;
    }
    return rc;
}

// Column ids match kColumns: 0 Icon, 1 Recurring, 2 Reminder, 3 Notes, 10 Locked, 32 Priority, 33
// Complete. A glyph column whose flag is clear draws nothing over the background DrawRow already
// filled. DrawHeader also calls this with a sample item, so the header shows the same glyphs.
void CItemListCtrl::DrawIconCell(QPainter &painter, const QRect &cell, const CDisplayItem &entry,
                                 int columnId) const
{
    const bool task = entry.GetKind() == CDisplayItem::KindTask;
    switch (columnId) {
    case 0: {
        const QPoint box = IconBoxOrigin(cell);
        painter.save();
        painter.setClipRect(cell, Qt::IntersectClip);
        DrawTypeIconAt(painter, entry.GetItemTypeIndex(), box.x(), box.y(), 0, task);
        painter.restore();
        break;
    }
    case 1:
        // FlagChanged replaces the recurring glyph with the changed glyph. FlagChanged on its own
        // draws nothing.
        if (entry.HasFlag(CDisplayItem::FlagRecurring))
            DrawGlyphInCell(painter,
                            entry.HasFlag(CDisplayItem::FlagChanged) ? kGlyphChanged : kGlyphRecurring, cell);
        break;
    case 2:
        if (entry.HasFlag(CDisplayItem::FlagReminder))
            DrawGlyphInCell(painter, kGlyphReminder, cell);
        break;
    case 3:
        if (entry.HasFlag(CDisplayItem::FlagNotes))
            DrawGlyphInCell(painter, kGlyphNotes, cell);
        break;
    case 10:
        if (entry.HasFlag(CDisplayItem::FlagLocked))
            DrawGlyphInCell(painter, kGlyphLocked, cell);
        break;
    case 33:
        // Only the task kind gets a completion glyph, whichever of the two its FlagCompleted
        // picks.
        if (task)
            DrawGlyphInCell(painter,
                            entry.HasFlag(CDisplayItem::FlagCompleted) ? kGlyphComplete : kGlyphNotComplete,
                            cell);
        break;
    case 32:
        // The test is IsTaskForm, not the task kind used elsewhere in this method.
        if (const CDisplayItem *t = entry.IsTaskForm() ? &entry : nullptr) {
            // Urgent draws image 4, Lowest image 0; Normal draws nothing.
            const int priority = t->GetPriority();
            // Priorities outside 0..4 draw nothing. For the rest, 4 - priority maps 0..4 onto
            // images 4..0; for example, priority 3 draws image 1.
            if (priority != CTaskItem::PriorityNormal && priority >= 0 && priority <= 4) {
                const QPoint box = IconBoxOrigin(cell);
                painter.save();
                painter.setClipRect(cell, Qt::IntersectClip);
                DrawImageListIcon(painter, 4 - priority, box.x(), box.y() + 1, 0);
                painter.restore();
            }
        }
        break;
    default:
        break;
    }
}

// The background band spans the client width or the visible part of the columns, whichever is
// wider. With a client 500 wide, columns totalling 800 and a scroll of 200, it is 600 wide.
void CItemListCtrl::DrawHeader(QPainter &painter) const
{
    const CMenuLook::Colors &colors = CMenuLook::Instance().GetColors();
    const QRect client = Client();
    const QRect band(0, 0, std::max(client.width(), m_columns.TotalWidth() - m_horzPos), m_headerHeight);
    painter.fillRect(band, ToQColor(colors.buttonFace));
    painter.setFont(m_fonts[0]);
    for (int v = 0; v < m_columns.Count(); ++v) {
        const QRect r = GetHeaderItemRect(v);
        // Header items that lie wholly left or right of the client area are skipped.
        if (r.right() < 0 || r.left() > client.right())
            continue;
        const int id = m_columns.IdAt(v);
        painter.setPen(ToQColor(colors.buttonShadow));
        // A separator inset two pixels from the top and bottom at the item's right edge, plus a
        // bottom rule.
        painter.drawLine(r.right(), r.top() + 2, r.right(), r.bottom() - 2);
        painter.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        const QRect inner = r.adjusted(4, 0, -4, 0);
        // When the button face matches the window text colour, the text would vanish, so the
        // window colour is used instead.
        painter.setPen(ToQColor(colors.buttonFace == colors.windowText ? colors.window : colors.windowText));
        const bool sorted = m_columns.SortId() == id;
        if (IsIconColumn(id)) {
            CDisplayItem sample;
            // Task kind for ids 32 and 33, so the Complete glyph draws. With every flag set, each
            // glyph column shows its glyph. FlagChanged stays clear, so Recurring shows the
            // recurring glyph.
            sample.SetKind(id == 32 || id == 33 ? CDisplayItem::KindTask : CDisplayItem::KindEvent);
            sample.SetFlags(CDisplayItem::FlagRecurring | CDisplayItem::FlagReminder |
                            CDisplayItem::FlagNotes | CDisplayItem::FlagLocked | CDisplayItem::FlagCompleted);
            // The Priority header always shows image 4, placed one pixel in from the left rather
            // than centred, and clipped to the header item.
            if (id == 32) {
                painter.save();
                painter.setClipRect(r, Qt::IntersectClip);
                DrawImageListIcon(painter, 4, r.left() + 1, r.top() + (r.height() - kIconBox) / 2, 0);
                painter.restore();
            } else {
                DrawIconCell(painter, r.adjusted(1, 0, -1, 0), sample, id);
            }
        } else {
            // A sorted text column keeps 12 pixels free on the right for the mark.
            const int markSpace = sorted ? 12 : 0;
            const QRect textRect = inner.adjusted(0, 0, -markSpace, 0);
            // FindListColumn never returns null here, because every id in m_columns came through
            // Append, which only takes ids FindListColumn knows.
            const QString text = QFontMetrics(painter.font())
                                     .elidedText(QString::fromLatin1(FindListColumn(id)->text),
                                                 Qt::ElideRight, std::max(0, textRect.width()));
            painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        }
        // The sort mark is not drawn for icon columns or for columns 16 pixels wide or less.
        if (sorted && !IsIconColumn(id) && r.width() > 16) {
            // The sort mark: a small triangle at the right, pointing up when ascending.
            const int cx = r.right() - 8, cy = r.center().y();
            QPolygon mark;
            if (m_columns.Ascending())
                mark << QPoint(cx - 3, cy + 2) << QPoint(cx + 3, cy + 2) << QPoint(cx, cy - 2);
            else
                mark << QPoint(cx - 3, cy - 2) << QPoint(cx + 3, cy - 2) << QPoint(cx, cy + 2);
            // Saving and restoring puts back the hints, brush and pen that were changed only for
            // the mark.
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.setBrush(ToQColor(colors.buttonShadow));
            painter.setPen(Qt::NoPen);
            painter.drawPolygon(mark);
            painter.restore();
        }
    }
}

// Steps in order: the bottom grid line, the background, the cells, each column's right grid line,
// the selection frame, and the focus mark last, so that each frame lies over the cells.
void CItemListCtrl::DrawRow(QPainter &painter, int index, const QRect &rowRect) const
{
    // Whole and in its final row.
    const CDisplayItem &e = *GetEntry(index);
    const CMenuLook::Colors &colors = CMenuLook::Instance().GetColors();

    painter.setPen(ToQColor(colors.grid));
    painter.drawLine(rowRect.left(), rowRect.bottom(), rowRect.right(), rowRect.bottom());
    // r leaves out the bottom grid line and the far-right pixel, so fills and frames never cover
    // the bottom grid line.
    const QRect r = rowRect.adjusted(0, 0, -1, -1);

    const std::uint32_t state = e.GetState();
    // A selected row shows as selected when it has focus, or when its selection is not hidden.
    const bool shownSelected = (state & CDisplayItem::StateSelected) &&
                               ((state & CDisplayItem::StateFocus) || !IsRowSelectionHidden(index));
    const RowColors rc = GetRowColors(e, shownSelected);
    if (rc.useGradient && m_gradient)
        FillGradientRect(painter, r, rc.gradient.first, rc.gradient.second, true);
    else
        painter.fillRect(r, ToQColor(rc.back));

    // The row's emphasis picks one of the view's fonts, and the metrics below use that font for
    // elision.
    painter.setFont(m_fonts[int(ListRowEmphasisOf(e))]);
    const QFontMetrics fm(painter.font());

    int left = r.left();
    for (int v = 0; v < m_columns.Count(); ++v) {
        const int width = m_columns.At(v).width;
        const int id = m_columns.IdAt(v);
        // Example: a column at left 18 that is 330 wide gives a cell from x = 20 that is 326 wide.
        const QRect cell(left + kCellInset, r.top(), width - 2 * kCellInset, r.height());
        if (cell.width() > 0) {
            // The text pen must be set again for each cell, because the grid line at the end of
            // each pass leaves the grid pen set.
            painter.setPen(ToQColor(rc.text));
            if (IsIconColumn(id)) {
                DrawIconCell(painter, cell, e, id);
            } else {
                const QString shown = fm.elidedText(CellText(e, id), Qt::ElideRight, cell.width());
                painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
            }
        }
        // Narrow columns still advance left and get their grid line, so the columns after them
        // stay aligned.
        left += width;
        painter.setPen(ToQColor(colors.grid));
        // The vertical grid line sits on the column's last pixel, left - 1.
        painter.drawLine(left - 1, rowRect.top(), left - 1, rowRect.bottom());
    }

    // A selection that is not solid is drawn as a two-pixel frame, in a different colour depending
    // on whether the row has focus.
    if (!m_solidSelection && shownSelected) {
        painter.setPen(
            ToQColor((state & CDisplayItem::StateFocus) ? colors.windowHighlight : colors.windowShade));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        painter.drawRect(r.adjusted(1, 1, -2, -2));
    }
    // The dotted focus mark is drawn only while the control has focus.
    if (index == m_focusedEntry && m_hasFocus) {
        QPen pen(Qt::black);
        pen.setStyle(Qt::DotLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r.adjusted(0, 0, -1, -1));
    }
}

// Rows are painted under a clip that excludes the header. The header is drawn after the restore,
// so it lies outside that clip and is always painted whole.
void CItemListCtrl::Draw(QPainter &painter, const QRect &updateRect)
{
    const QRect client = Client();
    const int total = m_columns.TotalWidth();
    painter.save();
    painter.setClipRect(
        QRect(0, m_headerHeight, client.width(), std::max(0, client.height() - m_headerHeight)) &
        (updateRect.isEmpty() ? client : updateRect));
    for (int i = m_firstRow; i < GetEntryCount(); ++i) {
        // Rows begin at m_firstRow below the header and shift left by the scroll. With a header 20
        // high, rows 18 high and m_firstRow 5, row 7 starts at y = 20 + 2 * 18 = 56.
        const QRect row(-m_horzPos, m_headerHeight + (i - m_firstRow) * m_rowHeight, total, m_rowHeight);
        // Later rows lie lower still, so the loop ends at the first row that starts below the
        // client.
        if (row.top() > client.bottom())
            break;
        if (updateRect.isEmpty() || row.intersects(updateRect))
            DrawRow(painter, i, row);
    }
    painter.restore();
    DrawHeader(painter);
}
