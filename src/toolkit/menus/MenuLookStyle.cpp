// The menu look as a proxy style.
#include "toolkit/menus/MenuLookStyle.h"

#include "toolkit/controls/ComboBoxWidth.h"
#include "toolkit/controls/ComboPopupKeys.h"
#include "toolkit/drawing/DrawHelpers.h"
#include "toolkit/menus/MenuMetrics.h"
#include "toolkit/menus/MenuPlacement.h"
#include "toolkit/style/MenuLook.h"

#include <QComboBox>
#include <QFrame>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolButton>
#include <algorithm>
#include <cmath>

namespace {

// The image side, used as the small icon size, as the image measure handed to the menu metrics and
// as the size of the pixmap requested for an item's icon.
constexpr int kImageSize = 16;

// The check mark of a checked item without an image.
void DrawCheckGlyph(QPainter *painter, const QRect &cell, const QColor &colour)
{
    // The tick runs from the cell centre offset (-3.5, -0.5) down to (-1, 2.5) and up to (3.5,
    // -2.5); save and restore keep the antialiasing and the thick pen from leaking into later item
    // drawing.
    const QPointF c = QRectF(cell).center();
    QPainterPath path;
    path.moveTo(c.x() - 3.5, c.y() - 0.5);
    path.lineTo(c.x() - 1.0, c.y() + 2.5);
    path.lineTo(c.x() + 3.5, c.y() - 2.5);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter->drawPath(path);
    painter->restore();
}

// The sub-menu arrow, pointing away from the text.
void DrawSubMenuArrow(QPainter *painter, const QRect &square, const QColor &colour, bool rightToLeft)
{
    const QPoint c = square.center();
    painter->save();
    painter->setPen(colour);
    // Four vertical lines, each 2 px shorter than the last: i = 0 spans c.y-3 to c.y+3 (7 px) and
    // i = 3 a single pixel. Left to right, x runs c.x-1 to c.x+2, so the tip points right; right
    // to left it mirrors.
    for (int i = 0; i < 4; ++i) {
        const int x = rightToLeft ? c.x() + 1 - i : c.x() - 1 + i;
        painter->drawLine(x, c.y() - 3 + i, x, c.y() + 3 - i);
    }
    painter->restore();
}

unsigned ToolButtonState(const QStyleOption *option, const QWidget *widget)
{
    unsigned state = 0;
    // Without a widget or a window the button counts as active, so hover highlighting is still
    // allowed.
    const bool active = !widget || !widget->window() || widget->window()->isActiveWindow();
    if (!(option->state & QStyle::State_Enabled))
        state |= kStateDisabled;
    if (option->state & QStyle::State_On)
        state |= kStateChecked;
    // A sunken button is both selected and hot; otherwise it becomes hot only when its window is
    // active, it is hovered or raised, and it is enabled.
    if (option->state & QStyle::State_Sunken)
        state |= kStateSelected | kStateHot;
    else if (active && (option->state & (QStyle::State_MouseOver | QStyle::State_Raised)) &&
             !(state & kStateDisabled))
        state |= kStateHot;
    // An open drop-down adds the indeterminate bit, which alone is enough for DrawToolButtonPanel
    // to draw a panel.
    if (widget && widget->property(CMenuLookStyle::kOpenDropDown).toBool())
        state |= kStateIndeterminate;
    return state;
}

} // namespace

void CMenuLookStyle::polish(QWidget *widget)
{
    // Every widget this style polishes is passed to CComboPopupKeys::Watch once the base style has
    // polished it.
    QProxyStyle::polish(widget);
    CComboPopupKeys::Watch(widget);
}

// With no look given, m_look stays null and Look() falls back to CMenuLook::Instance(); the Fusion
// style serves as the base for everything not overridden.
CMenuLookStyle::CMenuLookStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

// Only a pointer to the look is kept, so the look must outlive the style.
CMenuLookStyle::CMenuLookStyle(const CMenuLook &look)
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), m_look(&look)
{
}

const CMenuLook &CMenuLookStyle::Look() const
{
    return m_look ? *m_look : CMenuLook::Instance();
}

int CMenuLookStyle::MenuHeight(const QWidget *widget) const
{
    // Without a widget the default font's height decides the item height.
    const QFontMetrics fm = widget ? widget->fontMetrics() : QFontMetrics(QFont());
    return MenuHeightForFont(fm.height());
}

int CMenuLookStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    switch (metric) {
    case PM_MenuPanelWidth:
        return 1;
    case PM_MenuVMargin: // with the panel: the popup frame's two pixels at top and bottom
        return 1;
    // With no horizontal margin, popup items reach the side frame.
    case PM_MenuHMargin:
    case PM_MenuBarPanelWidth:
    case PM_MenuBarItemSpacing:
    case PM_MenuBarVMargin:
        return 0;
    case PM_MenuBarHMargin:
        return 3; // the bar's left border
    case PM_SmallIconSize:
        // Small icons are the same 16 px as item images.
        return kImageSize;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

int CMenuLookStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                              QStyleHintReturn *returnData) const
{
    switch (hint) {
    case SH_MenuBar_AltKeyNavigation:
        return 0; // the menu bar runs its own Alt and F10 menu mode
    case SH_Menu_AllowActiveAndDisabled:
        return 1; // the keyboard may rest on a greyed item
    case SH_Menu_MouseTracking:
    case SH_MenuBar_MouseTracking:
        return 1;
    case SH_Menu_FlashTriggeredItem:
    case SH_Menu_FadeOutOnHide:
        return 0;
    case SH_ComboBox_Popup:
        // A combo drops a list of rows below itself, as many as its visible-item count allows;
        // the menu look, its measures and its frame belong to menus only.
        return 0;
    case SH_ComboBox_PopupFrameStyle:
        return QFrame::Box | QFrame::Plain; // the list's edge shows over a white field below it
    default:
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

QSize CMenuLookStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                                       const QWidget *widget) const
{
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (item && type == CT_MenuItem) {
        // Metrics come from the widget's font height and the fixed image size.
        MenuMetrics m{MenuHeight(widget), kImageSize};
        if (item->menuItemType == QStyleOptionMenuItem::Separator)
            return MeasureMenuSeparator(m);
        const bool hasTab = item->text.contains(QLatin1Char('\t'));
        // The system widens owner-drawn items by the check-mark width; the text gap and the
        // icon column's two extra pixels come out of it.
        const QSize s = MeasureMenuPopupItem(size, hasTab, m);
        return {s.width() + kMenuTextGap + 4, s.height()};
    }
    if (item && type == CT_MenuBarItem) {
        MenuMetrics m{MenuHeight(widget), kImageSize};
        const QSize s = MeasureMenuBarItem(size, m);
        // Bar items get 14 px of width and 2 px of height beyond the shared measure; a measured 30
        // x 18 item becomes 44 x 20.
        return {s.width() + 14, s.height() + 2};
    }
    if (type == CT_ComboBox && qobject_cast<const QComboBox *>(widget)) {
        // Only the content width is replaced, by CComboBoxWidth::FieldContent from the given width
        // and the font's average character width; the base style then adds the frame and arrow
        // around it.
        const QSize field(CComboBoxWidth::FieldContent(size.width(), widget->fontMetrics().averageCharWidth()),
                          size.height());
        return QProxyStyle::sizeFromContents(type, option, field, widget);
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

QRect CMenuLookStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl sub,
                                     const QWidget *widget) const
{
    // Only the list-popup rectangle of a QComboBox is changed; every other sub-control keeps the
    // base style's rectangle.
    QRect r = QProxyStyle::subControlRect(control, option, sub, widget);
    const auto *combo = qobject_cast<const QComboBox *>(widget);
    if (control != CC_ComboBox || sub != SC_ComboBoxListBoxPopup || !combo)
        return r;
    const QScreen *screen = combo->screen();
    // Without a screen the available width passed is 0.
    const int width = CComboBoxWidth::ListWidth(r.width(), CComboBoxWidth::WidestEntry(*combo),
                                                CComboBoxWidth::ListChrome(*combo),
                                                screen ? screen->availableGeometry().width() : 0);
    // Right to left, the right edge stays put and the list grows leftwards: for r spanning x 100
    // to 199 and width 150, left becomes 200 - 150 = 50.
    if (option->direction == Qt::RightToLeft)
        r.setLeft(r.right() + 1 - width);
    else
        r.setWidth(width);
    return r;
}

void CMenuLookStyle::FillBarBackground(QPainter *painter, const QRect &rect, const QWidget *widget) const
{
    // A kBarColour property on the widget replaces the look's brush with that plain colour, and
    // then no brush alignment is needed.
    if (widget && widget->property(kBarColour).isValid()) {
        painter->fillRect(rect, widget->property(kBarColour).value<QColor>());
        return;
    }
    painter->save();
    // Aligned to the frame, so the background runs on across neighbouring bars.
    if (widget && widget->window())
        painter->setBrushOrigin(-widget->mapTo(widget->window(), QPoint(0, 0)));
    painter->fillRect(rect, GetBarBackgroundBrush(Look()));
    painter->restore();
}

void CMenuLookStyle::DrawPopupItem(const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    // Options other than menu items draw nothing.
    const auto *mi = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (!mi)
        return;
    const MenuMetrics m{MenuHeight(widget), kImageSize};
    const QRect r = mi->rect;
    const bool rtl = mi->direction == Qt::RightToLeft;
    const int column = MenuIconColumnWidth(m);
    // The icon column sits at the left edge for left-to-right menus and at the right edge for
    // right-to-left ones, with its width from MenuIconColumnWidth.
    const QRect iconColumn = rtl ? QRect(r.right() - column + 1, r.top(), column, r.height())
                                 : QRect(r.left(), r.top(), column, r.height());
    const bool enabled = mi->state & State_Enabled;
    bool selected = mi->state & State_Selected;
    // A greyed item under the mouse looks unselected; reached by the keyboard it keeps the look.
    if (selected && !enabled && !(widget && widget->property(kKeyboardSelect).toBool()))
        selected = false;
    const bool checked = mi->checkType != QStyleOptionMenuItem::NotCheckable && mi->checked;
    // A disabled item carries both the disabled and the grayed bits, and the colour lookups below
    // all read this one state.
    unsigned state = (selected ? unsigned(kStateSelected) : 0u) |
                     (enabled ? 0u : unsigned(kStateDisabled) | unsigned(kStateGrayed)) |
                     (checked ? unsigned(kStateChecked) : 0u);

    // The column gradient's two colours are swapped right to left, so the mirrored column shades
    // the same way away from the text.
    const ColorPair gradient = GetItemGradientColors(false, state, Look());
    FillGradientRect(*painter, iconColumn, rtl ? gradient.second : gradient.first,
                     rtl ? gradient.first : gradient.second, false);
    // The text starts kMenuTextGap pixels past the icon column, on whichever side the column lies.
    const int textStart = rtl ? iconColumn.left() - kMenuTextGap : iconColumn.right() + 1 + kMenuTextGap;
    const QRect textArea =
        rtl ? QRect(r.left(), r.top(), iconColumn.left() - r.left(), r.height())
            : QRect(iconColumn.right() + 1, r.top(), r.right() - iconColumn.right(), r.height());

    // A separator fills the text area, then draws a shadow line at mid-height from the text start
    // to the far edge, and draws no icon or text.
    if (mi->menuItemType == QStyleOptionMenuItem::Separator) {
        painter->fillRect(textArea, ToQColor(GetMenuIconBackColor(0, Look())));
        const int y = r.top() + r.height() / 2;
        painter->setPen(ToQColor(GetMenuLookShadowColor(Look())));
        if (rtl)
            painter->drawLine(r.left(), y, textStart, y);
        else
            painter->drawLine(textStart, y, r.right(), y);
        return;
    }

    // The selected box is drawn after the column gradient, so it covers the column too. It is
    // inset 1 px on the column side and 2 px on the far side, where a line in the background
    // colour first clears the outer edge.
    if (selected) {
        painter->setPen(ToQColor(GetMenuIconBackColor(0, Look())));
        const int edge = rtl ? r.left() : r.right();
        painter->drawLine(edge, r.top(), edge, r.bottom());
        const QRect box = rtl ? r.adjusted(2, 0, -1, 0) : r.adjusted(1, 0, -2, 0);
        painter->fillRect(box, ToQColor(GetMenuIconBackColor(kStateSelected, Look())));
        painter->setPen(ToQColor(GetMenuItemBorderColor(false, true, kStateSelected, Look())));
        painter->drawRect(box.adjusted(0, 0, -1, -1));
    } else {
        painter->fillRect(textArea, ToQColor(GetMenuIconBackColor(0, Look())));
    }

    // The icon cell: the column deflated by 2 and 1, made square.
    QRect cell = iconColumn.adjusted(2, 1, -2, -1);
    // A cell that is not square is narrowed to its shorter side and centred: 20 x 22 becomes 20 x
    // 20, moved 1 px down.
    const int side = std::min(cell.width(), cell.height());
    cell =
        QRect(cell.left() + (cell.width() - side) / 2, cell.top() + (cell.height() - side) / 2, side, side);
    const QColor textColour = ToQColor(GetMenuTextColor(state, Look()));
    // A checked item gets a filled and bordered cell whether or not it has an icon.
    if (checked) {
        painter->fillRect(cell, ToQColor(GetMenuCheckBackColor(state, Look())));
        painter->setPen(ToQColor(GetMenuItemBorderColor(false, true, kStateChecked, Look())));
        painter->drawRect(cell.adjusted(0, 0, -1, -1));
    }
    if (!mi->icon.isNull()) {
        // The pixmap is requested at the device's pixel ratio and centred by its logical size, so
        // a high-density pixmap still fills only the inner cell, which is inset 1 px.
        const QPixmap pixmap =
            mi->icon.pixmap(QSize(kImageSize, kImageSize), painter->device()->devicePixelRatioF(),
                            enabled ? QIcon::Normal : QIcon::Disabled);
        const QRect inner = cell.adjusted(1, 1, -1, -1);
        const QSize logical = pixmap.deviceIndependentSize().toSize();
        painter->drawPixmap(inner.left() + (inner.width() - logical.width()) / 2,
                            inner.top() + (inner.height() - logical.height()) / 2, pixmap);
    } else if (checked) {
        DrawCheckGlyph(painter, cell, textColour);
    }

    QFont font = mi->font;
    // The default item of a menu is drawn in bold.
    if (mi->menuItemType == QStyleOptionMenuItem::DefaultItem)
        font.setBold(true);
    painter->setFont(font);
    painter->setPen(textColour);
    const MenuItemText text = SplitMenuItemText(mi->text);
    // The text rectangle keeps one item height clear at the far edge, where a sub-menu arrow may
    // go. The label and the accelerator share this rectangle with opposite alignments.
    const QRect textRect =
        rtl ? QRect(r.left() + m.menuHeight, r.top(), textStart - r.left() - m.menuHeight, r.height())
            : QRect(textStart, r.top(), r.right() - m.menuHeight - textStart, r.height());
    // Popup items always underline their mnemonic, unlike bar items, which follow kShowMnemonics.
    const int mnemonic = Qt::TextShowMnemonic;
    painter->drawText(textRect,
                      int(rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextSingleLine |
                          mnemonic,
                      text.label);
    // The accelerator is the part SplitMenuItemText returned after the label and is drawn only
    // when present, without mnemonic processing.
    if (!text.accelerator.isEmpty())
        painter->drawText(textRect,
                          int(rtl ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter | Qt::TextSingleLine,
                          text.accelerator);
    if (mi->menuItemType == QStyleOptionMenuItem::SubMenu) {
        // The arrow square has the item height as its side, is centred vertically and sits at the
        // far edge, inside the space the text rectangle left free.
        const QRect square =
            rtl ? QRect(r.left(), r.top() + (r.height() - m.menuHeight) / 2, m.menuHeight, m.menuHeight)
                : QRect(r.right() - m.menuHeight + 1, r.top() + (r.height() - m.menuHeight) / 2, m.menuHeight,
                        m.menuHeight);
        DrawSubMenuArrow(painter, square, textColour, rtl);
    }
}

void CMenuLookStyle::DrawBarItem(const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    const auto *mi = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (!mi)
        return;
    unsigned state = 0;
    // A bar item that is selected and sunken is drawn as selected (its popup is open); selected
    // alone is drawn as hot.
    if ((mi->state & State_Selected) && (mi->state & State_Sunken))
        state = kStateSelected;
    else if (mi->state & State_Selected)
        state = kStateHot;
    if (!(mi->state & State_Enabled))
        state |= kStateDisabled;
    const QRect r = mi->rect;
    // A highlighted bar item draws a 1 px border, then a vertical gradient inside it; any other
    // item shows the bar background.
    if (state & (kStateSelected | kStateHot)) {
        const ColorPair pair = GetItemGradientColors(true, state, Look());
        painter->setPen(ToQColor(GetMenuItemBorderColor(true, true, state, Look())));
        painter->drawRect(r.adjusted(0, 0, -1, -1));
        FillGradientRect(*painter, r.adjusted(1, 1, -1, -1), pair.first, pair.second, true);
    } else {
        FillBarBackground(painter, r, widget);
    }
    // Mnemonic underlines on the bar follow the bar widget's kShowMnemonics property and stay
    // hidden without a widget.
    const bool mnemonics = widget && widget->property(kShowMnemonics).toBool();
    painter->setPen(ToQColor(GetMenuTextColor(state, Look())));
    painter->setFont(mi->font);
    painter->drawText(
        r, Qt::AlignCenter | Qt::TextSingleLine | (mnemonics ? Qt::TextShowMnemonic : Qt::TextHideMnemonic),
        mi->text);
}

void CMenuLookStyle::DrawPopupFrame(const QStyleOption *option, QPainter *painter,
                                    const QWidget *widget) const
{
    const QRect r = option->rect;
    // Inside the border, the second row from the top and from the bottom is painted in the menu
    // background, so together with the border the frame is two pixels at top and bottom.
    const QColor iconBack = ToQColor(GetMenuIconBackColor(0, Look()));
    painter->save();
    painter->setPen(iconBack);
    painter->drawLine(r.left() + 1, r.top() + 1, r.right() - 1, r.top() + 1);
    painter->drawLine(r.left() + 1, r.bottom() - 1, r.right() - 1, r.bottom() - 1);
    painter->setPen(ToQColor(GetMenuItemBorderColor(false, false, 0, Look())));
    painter->drawRect(r.adjusted(0, 0, -1, -1));
    // Where the popup meets its open bar item the border gives way, so both form one outline.
    if (widget) {
        const QRect item = widget->property(kOpenItemRect).toRect();
        if (!item.isEmpty()) {
            // The popup rectangle is mapped to screen coordinates to be compared with
            // kOpenItemRect, and the gap PopupBorderGap returns is moved back into painter
            // coordinates before it is filled.
            const QRect popup(widget->mapToGlobal(r.topLeft()), r.size());
            const QRect gap = PopupBorderGap(popup, item);
            if (!gap.isEmpty())
                painter->fillRect(gap.translated(-popup.topLeft() + r.topLeft()), iconBack);
        }
    }
    painter->restore();
}

void CMenuLookStyle::DrawToolButtonPanel(const QStyleOption *option, QPainter *painter,
                                         const QWidget *widget) const
{
    // A button with none of these bits set draws no panel, so the bar background shows through.
    const unsigned state = ToolButtonState(option, widget);
    if (!(state & (kStateSelected | kStateChecked | kStateHot | kStateIndeterminate)))
        return;
    // Both fill colours start as the bar background and are then handed to
    // GetToolbarButtonFillColors to be set for the state.
    ColorPair fill{Look().GetColors().barBackground, Look().GetColors().barBackground};
    GetToolbarButtonFillColors(state, fill, Look());
    const QRect r = option->rect;
    painter->save();
    painter->setPen(ToQColor(GetToolbarButtonBorderColor(state, Look())));
    painter->drawRect(r.adjusted(0, 0, -1, -1));
    FillGradientRect(*painter, r.adjusted(1, 1, -1, -1), fill.first, fill.second, true);
    painter->restore();
}

void CMenuLookStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                 const QWidget *widget) const
{
    switch (element) {
    // Popup items, bar items and the bar's empty area get the menu look; other controls are left
    // to the base style.
    case CE_MenuItem:
        DrawPopupItem(option, painter, widget);
        return;
    case CE_MenuBarItem:
        DrawBarItem(option, painter, widget);
        return;
    case CE_MenuBarEmptyArea:
    case CE_ToolBar:
        FillBarBackground(painter, option->rect, widget);
        return;
    // Empty menu space, tear-off and scroller areas take the menu background, matching
    // PE_PanelMenu.
    case CE_MenuEmptyArea:
    case CE_MenuTearoff:
    case CE_MenuScroller:
        painter->fillRect(option->rect, ToQColor(GetMenuIconBackColor(0, Look())));
        return;
    default:
        QProxyStyle::drawControl(element, option, painter, widget);
    }
}

void CMenuLookStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                        QPainter *painter, const QWidget *widget) const
{
    const auto *button = qstyleoption_cast<const QStyleOptionToolButton *>(option);
    if (control == CC_ToolButton && button && widget && widget->property(kOpenDropDown).toBool()) {
        // A button whose drop-down is open shows pressed-open while the pointer is elsewhere.
        QStyleOptionToolButton open = *button;
        // The extra raised and hover state bits make the base style draw the button as
        // highlighted.
        open.state |= State_Raised | State_MouseOver;
        QProxyStyle::drawComplexControl(control, &open, painter, widget);
        return;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

void CMenuLookStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                   const QWidget *widget) const
{
    switch (element) {
    case PE_FrameMenu:
        DrawPopupFrame(option, painter, widget);
        return;
    case PE_PanelMenu:
        painter->fillRect(option->rect, ToQColor(GetMenuIconBackColor(0, Look())));
        return;
    case PE_PanelMenuBar:
    case PE_PanelToolBar:
        FillBarBackground(painter, option->rect, widget);
        return;
    case PE_IndicatorToolBarSeparator: {
        // An etched line: shadow then light, two pixels when they differ.
        const QColor shadow = ToQColor(GetMenuLookShadowColor(Look()));
        const QColor light = ToQColor(GetMenuLookLightColor(Look()));
        const QRect r = option->rect;
        painter->save();
        if (option->state & State_Horizontal) {
            // The line sits one pixel left of the middle: for r from x 0 to 5, the shadow goes at
            // x 1 and the light at x 2. Both lines stop 3 px short of each end.
            const int x = (r.left() + r.right()) / 2 - 1;
            painter->setPen(shadow);
            painter->drawLine(x, r.top() + 3, x, r.bottom() - 3);
            if (shadow != light) {
                painter->setPen(light);
                painter->drawLine(x + 1, r.top() + 3, x + 1, r.bottom() - 3);
            }
        } else {
            const int y = (r.top() + r.bottom()) / 2 - 1;
            painter->setPen(shadow);
            painter->drawLine(r.left() + 3, y, r.right() - 3, y);
            if (shadow != light) {
                painter->setPen(light);
                painter->drawLine(r.left() + 3, y + 1, r.right() - 3, y + 1);
            }
        }
        painter->restore();
        return;
    }
    case PE_PanelButtonTool:
        // Only tool buttons get the look's panel; panels of other widgets fall through to the base
        // style.
        if (qobject_cast<const QToolButton *>(widget)) {
            DrawToolButtonPanel(option, painter, widget);
            return;
        }
        break;
    case PE_IndicatorArrowDown:
        if (qobject_cast<const QToolButton *>(widget)) {
            // Three short lines narrowing downwards, in the text colour.
            const QPoint c = option->rect.center();
            painter->save();
            painter->setPen(ToQColor(GetToolbarTextColor(ToolButtonState(option, widget), Look())));
            // The lines are 5 px, 3 px and 1 px wide, coloured from the same button state as the
            // panel.
            painter->drawLine(c.x() - 2, c.y() - 1, c.x() + 2, c.y() - 1);
            painter->drawLine(c.x() - 1, c.y(), c.x() + 1, c.y());
            painter->drawPoint(c.x(), c.y() + 1);
            painter->restore();
            return;
        }
        break;
    case PE_FrameStatusBarItem:
        return; // flat panes
    default:
        break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

QImage CMenuLookStyle::MakeGreyAlphaImage(const QImage &image, double divisor)
{
    // The divisor is raised to at least 1.5, so the alpha is never more than two thirds of the
    // source.
    divisor = std::max(divisor, 1.5);
    // Conversion to non-premultiplied ARGB32 lets qRgba write a plain alpha next to unscaled grey
    // channels.
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = line[x];
            // The grey is the plain average of the channels: (30, 60, 90) gives 60. With divisor
            // 3, an alpha of 255 becomes 85.
            const int grey = (qRed(p) + qGreen(p) + qBlue(p)) / 3;
            line[x] = qRgba(grey, grey, grey, int(qAlpha(p) / divisor));
        }
    }
    return out;
}

QPixmap CMenuLookStyle::generatedIconPixmap(QIcon::Mode mode, const QPixmap &pixmap,
                                            const QStyleOption *option) const
{
    if (mode == QIcon::Disabled) {
        // Disabled icons are greyed with a third of their alpha; every other mode is left to the
        // base style.
        QPixmap out = QPixmap::fromImage(MakeGreyAlphaImage(pixmap.toImage(), 3.0));
        // The source's device pixel ratio is set on the result, so the greyed pixmap keeps the
        // logical size that item drawing centres by.
        out.setDevicePixelRatio(pixmap.devicePixelRatio());
        return out;
    }
    return QProxyStyle::generatedIconPixmap(mode, pixmap, option);
}
