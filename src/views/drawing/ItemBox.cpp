// Painting of the item box shared by the views.
#include "views/drawing/ItemBox.h"

#include "core/items/DisplayItem.h"
#include "core/lists/ItemType.h"
#include "core/lists/ItemTypeCatalog.h"
#include "core/lists/ItemTypeList.h"
#include "views/base/CalendarViewCtrl.h"
#include "toolkit/drawing/DrawHelpers.h"
#include "toolkit/style/MenuLook.h"
#include "views/drawing/TextShapeCache.h"
#include "views/drawing/TypeIconDrawing.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

// Sizes step with the row height. Status icons are 14×11 up to 17, 18×15 up to 24, and 25×20 above
// that. The square type icon is 14 below 15, 16 up to 24, and 25 above. For example, row 16 gives
// status 14×11 and type 16.
ItemBoxIconSizes ItemBoxIcons(int rowHeight)
{
    ItemBoxIconSizes sizes;
    if (rowHeight <= 17)
        sizes.status = QSize(14, 11);
    else if (rowHeight <= 24)
        sizes.status = QSize(18, 15);
    else
        sizes.status = QSize(25, 20);
    sizes.type = rowHeight < 15 ? 14 : (rowHeight <= 24 ? 16 : 25);
    return sizes;
}

int ItemBoxIconOffset(int rowHeight, int iconHeight)
{
    // Centres the icon in the row, with the half pixel going below. Row 16 with icon 11 gives
    // twice = 6 and an offset of 3. Row 17 with icon 11 gives 4. When the icon is taller than the
    // row, the negative value is halved toward zero: -3 gives -1.
    const int twice = rowHeight - iconHeight + 1;
    return twice > 0 ? (twice + 1) / 2 : twice / 2;
}

// Order of the glyphs: the task state first (8 completed, 7 open), then reminder 1, recurring (2
// when changed, else 0), locked (4 for the user's own item, else 5), and notes 3.
std::vector<int> ItemBoxStatusGlyphs(const CDisplayItem &entry)
{
    std::vector<int> glyphs;
    if (entry.GetKind() == CDisplayItem::KindTask)
        glyphs.push_back(entry.HasFlag(CDisplayItem::FlagCompleted) ? 8 : 7);
    if (entry.HasFlag(CDisplayItem::FlagReminder))
        glyphs.push_back(1);
    if (entry.HasFlag(CDisplayItem::FlagRecurring))
        glyphs.push_back(entry.HasFlag(CDisplayItem::FlagChanged) ? 2 : 0);
    if (entry.HasFlag(CDisplayItem::FlagLocked))
        glyphs.push_back(entry.HasFlag(CDisplayItem::FlagOwnItem) ? 4 : 5);
    if (entry.HasFlag(CDisplayItem::FlagNotes))
        glyphs.push_back(3);
    return glyphs;
}

ItemBoxLayout LayoutItemBoxIcons(const QRect &inner, int rowHeight, bool typeIcon,
                                 const std::vector<int> &glyphs)
{
    ItemBoxLayout layout;
    layout.textLeft = inner.left() + 1;
    const ItemBoxIconSizes sizes = ItemBoxIcons(rowHeight);
    std::vector<std::pair<int, QSize>> icons;
    // The type icon goes first and is marked with glyph -1.
    if (typeIcon)
        icons.emplace_back(-1, QSize(sizes.type, sizes.type));
    for (int g : glyphs)
        icons.emplace_back(g, sizes.status);
    // With no icons, the text starts one pixel inside the box.
    if (icons.empty())
        return layout;

    const int iconHeight = std::max(typeIcon ? sizes.type : 0, glyphs.empty() ? 0 : sizes.status.height());
    // Icon rows step by the row height, or by the tallest icon when that is larger.
    const int step = std::max(iconHeight, rowHeight);
    int columnLeft = inner.left();
    int columnRight = columnLeft;
    int row = 0;
    int columns = 1;
    for (const auto &[glyph, size] : icons) {
        int top = inner.top() + row * step + ItemBoxIconOffset(rowHeight, size.height());
        // The first icon of a column is always placed, even when it overflows. So in a box one row
        // high, each further icon opens a new column.
        if (row > 0 && top + size.height() > inner.bottom() + 1) {
            // No room below: the next column, in the first row.
            columnLeft = columnRight + 1;
            ++columns;
            row = 0;
            top = inner.top() + ItemBoxIconOffset(rowHeight, size.height());
        }
        const QRect r(columnLeft, top, size.width(), size.height());
        layout.icons.push_back({glyph, r});
        // columnRight is the right edge plus one of the widest icon so far, across all columns. A
        // new column starts one pixel past it.
        columnRight = std::max(columnRight, r.right() + 1);
        ++row;
    }
    // Text starts 2 pixels after a single column and 1 after several. With inner.left 10 and one
    // 16-pixel type icon, columnRight is 26 and textLeft is 28.
    layout.textLeft = columnRight + (columns == 1 ? 2 : 1);
    return layout;
}

ItemColors CCalendarViewCtrl::GetItemColors(const CDisplayItem &entry) const
{
    ItemColors colours;
    // A type's own colours apply only when the catalog is a CItemTypeList and the type has
    // kFlagOwnColors. Otherwise both gradient shades equal the shared background, so DrawItemBox
    // paints the box flat.
    const auto *types = dynamic_cast<const CItemTypeList *>(GetItemTypeCatalog());
    const CItemType *type = types ? types->GetType(entry.GetItemTypeIndex()) : nullptr;
    if (type && type->HasFlag(CItemType::kFlagOwnColors)) {
        colours.text = type->GetTextColor();
        colours.background = type->GetFillColor();
        const GradientPair shades = type->GetGradientColors();
        colours.gradientLight = shades.light;
        colours.gradientDark = shades.dark;
        return colours;
    }
    const CMenuLook::Colors &shared = CMenuLook::Instance().GetColors();
    colours.text = shared.itemText;
    colours.background = colours.gradientLight = colours.gradientDark = shared.viewBackground;
    return colours;
}

void DrawItemBox(QPainter &painter, const CCalendarViewCtrl &view, const CDisplayItem &entry,
                 const QRect &rect, bool editing)
{
    const CMenuLook::Colors &shared = CMenuLook::Instance().GetColors();
    const ItemColors colours = view.GetItemColors(entry);
    const bool allDay = entry.HasFlag(CDisplayItem::FlagAllDay);
    const bool completed =
        entry.GetKind() == CDisplayItem::KindTask && entry.HasFlag(CDisplayItem::FlagCompleted);
    const QString caption = entry.GetTimeRangeText(
        view.m_showStartTime, view.m_showEndTime, view.m_showItemType, view.m_showCategories,
        entry.HasFlag(CDisplayItem::FlagBeginsBefore), entry.HasFlag(CDisplayItem::FlagEndsAfter));
    // inner is the box less a one-pixel frame. A box two pixels or less in width or height draws
    // nothing.
    const QRect inner = rect.adjusted(1, 1, -1, -1);
    if (inner.isEmpty())
        return;
    // A flat box whose frame is its own colour (all but the all-day bars) is one fill; the texts
    // and icons stay inside the frame line, so it may come first. A gradient between two equal
    // shades of the box's own colour is flat too.
    const bool flat = !view.m_gradient || (colours.gradientLight == colours.gradientDark &&
                                           colours.gradientLight == colours.background);
    // A one-fill box also covers its frame pixels. All-day bars fill only inside and get the
    // shared frame colour around it.
    const bool oneFill = flat && !allDay;
    if (flat)
        painter.fillRect(oneFill ? rect : inner, ToQColor(colours.background));
    else
        FillGradientRect(painter, inner, colours.gradientLight, colours.gradientDark, true);

    const int rowHeight = view.m_rowHeight;
    // A box no taller than two rows shows one elided line. With row 16, a 32-pixel box does this,
    // while a 33-pixel box wraps its text.
    const bool twoRows = 2 * rowHeight >= rect.height();
    const ItemBoxLayout icons =
        LayoutItemBoxIcons(inner, rowHeight, view.m_showTypeIcon != 0,
                           view.m_showStatusIcons ? ItemBoxStatusGlyphs(entry) : std::vector<int>());
    // Icons can reach past the box, and a caller's clip must come back: then the painter's state
    // is kept and the box clipped. Otherwise the texts stay inside their own rectangles, and
    // the painter is left with the box's pen, brush and font, as callers set their own.
    const bool keepState = painter.hasClipping() || !icons.icons.empty();
    if (keepState) {
        painter.save();
        painter.setClipRect(inner);
    }
    painter.setPen(ToQColor(colours.text));
    for (const ItemBoxIconPlace &icon : icons.icons) {
        const QRect &r = icon.rect;
        // Glyph -1 is the type icon.
        if (icon.glyph < 0)
            DrawTypeIconSized(painter, entry.GetItemTypeIndex(), r.left(), r.top(), r.width(), r.height(),
                              false);
        else
            DrawItemGlyph(painter, icon.glyph, r.left(), r.top(), r.width(), r.height(),
                          inner.right() + 1 - r.left());
    }

    const QFont &font = completed ? view.GetCompletedFont() : view.GetItemFont();
    // The font is set only when it differs from the painter's current font.
    if (painter.font() != font)
        painter.setFont(font);
    // The pen is set to the text colour again after the icons, so the texts use it whatever the
    // icon drawing left.
    if (!icons.icons.empty())
        painter.setPen(ToQColor(colours.text));
    CTextShapeCache &texts = view.TextCache();
    QRect textRect(QPoint(icons.textLeft, inner.top()), inner.bottomRight());
    if (twoRows) {
        // The width is clamped to 0 when the icons reach past the text area. The DPI is 0 when the
        // painter has no device.
        const QString shown = texts.Elided(painter.font(), caption, std::max(textRect.width(), 0),
                                           painter.device() ? painter.device()->logicalDpiY() : 0);
        const int align = allDay ? Qt::AlignHCenter : Qt::AlignLeft;
        // One line in the first row.
        const QRect line(textRect.left(), inner.top(), textRect.width(), std::min(rowHeight, inner.height()));
        texts.DrawText(painter, line, Qt::TextSingleLine | align | Qt::AlignVCenter, shown);
    } else {
        texts.DrawText(painter, textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, caption);
        // Notes fill what the subject left of a tall box; only then is the subject measured.
        if (view.m_showNotes && entry.HasFlag(CDisplayItem::FlagNotes) && !entry.IsPrivate() &&
            !entry.GetNotes().isEmpty()) {
            const QFontMetrics fm(painter.font());
            // The wrapped caption's bounding box, clipped to the text area, tells where it ends;
            // the notes start on the next pixel.
            const QRect used =
                fm.boundingRect(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, caption)
                    .intersected(textRect);
            const QRect notesRect(QPoint(textRect.left(), used.bottom() + 1), textRect.bottomRight());
            // Notes are drawn only when the caption took some height and room is left below it.
            if (used.height() > 0 && notesRect.height() > 0)
                painter.drawText(notesRect,
                                 Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextExpandTabs,
                                 entry.GetNotes());
        }
    }
    // Clipping is turned off so the frame, which lies outside inner, can be drawn. The restore at
    // the end brings back the caller's clip.
    if (keepState)
        painter.setClipping(false);

    // The frame line as four fills: the same pixels as an outline drawn with a one-pixel pen,
    // without the stroker.
    if (!oneFill) {
        // Frames other than all-day ones take the box's own background colour, which shows around
        // a gradient or an inner fill.
        const QColor frame = ToQColor(allDay ? shared.frame : colours.background);
        painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), frame);
        painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), frame);
        // The side edges skip the corner pixels that the top and bottom fills already painted.
        painter.fillRect(QRect(rect.left(), rect.top() + 1, 1, rect.height() - 2), frame);
        painter.fillRect(QRect(rect.right(), rect.top() + 1, 1, rect.height() - 2), frame);
    }
    painter.setBrush(Qt::NoBrush);
    if (allDay) {
        // Notches at an edge the bar goes on past.
        painter.setPen(ToQColor(colours.background));
        // A line in the background colour over the frame edge, leaving two pixels at each end,
        // marks that the bar goes on past that edge.
        if (entry.HasFlag(CDisplayItem::FlagBeginsBefore))
            painter.drawLine(rect.left(), rect.top() + 2, rect.left(), rect.bottom() - 2);
        if (entry.HasFlag(CDisplayItem::FlagEndsAfter))
            painter.drawLine(rect.right(), rect.top() + 2, rect.right(), rect.bottom() - 2);
    }
    const std::uint32_t state = entry.GetState();
    // The frame is drawn only for a selected entry that has the focus or is being edited. Editing
    // draws one line in the highlight colour; the focus draws two nested lines.
    if ((state & CDisplayItem::StateSelected) && ((state & CDisplayItem::StateFocus) || editing)) {
        painter.setPen(ToQColor(editing ? shared.highlightFrame : shared.focusFrame));
        // The rectangle is shrunk by one pixel because a one-pixel pen's rectangle covers one
        // pixel more than its width and height.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
        if (!editing)
            painter.drawRect(rect.adjusted(1, 1, -2, -2));
    }
    // The restore matches the save above, so the painter gets back the caller's pen, brush, font
    // and clip.
    if (keepState)
        painter.restore();
}
