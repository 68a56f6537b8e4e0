// The item-type field.
#include "editing/types/ItemTypeEdit.h"

#include "core/lists/ItemType.h"
#include "core/lists/ItemTypeCatalog.h"
#include "core/lists/ItemTypeList.h"
#include "core/system/ConstStrings.h"
#include "core/system/Profile.h"
#include "toolkit/drawing/DrawHelpers.h"
#include "toolkit/drawing/ImagePixelsQt.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

// Read-only and never focused: the field only shows a type, and SetItemType is the only way to
// change what it shows.
CItemTypeEdit::CItemTypeEdit(QWidget *parent) : QLineEdit(parent)
{
    setReadOnly(true);
    setFocusPolicy(Qt::NoFocus);
    // The screen depth is checked only here. A primary screen of 8 bits or fewer gets the flat
    // fill; with no primary screen the gradient stays allowed.
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (screen && screen->depth() <= 8)
        m_gradientAllowed = false;
}

// The look is worked out anew on every call from the catalog, so it follows changes to the open
// file's types. The index is kept whenever the name is found, even when the colours fall back to
// the palette.
CItemTypeEdit::Look CItemTypeEdit::CurrentLook() const
{
    Look look;
    if (const auto *list = dynamic_cast<const CItemTypeList *>(GetItemTypeCatalog())) {
        look.index = list->FindType(m_name);
        const CItemType *type = look.index >= 0 ? list->GetType(look.index) : nullptr;
        if (type && type->HasFlag(CItemType::kFlagOwnColors)) {
            look.ownColors = true;
            look.text = type->GetTextColor();
            look.back = type->GetFillColor();
            look.shades = type->GetGradientColors();
        }
    }
    if (!look.ownColors) {
        look.text = FromQColor(palette().color(QPalette::ButtonText));
        look.back = FromQColor(palette().color(QPalette::Button));
        // Both gradient ends are the background, so even a gradient fill would look flat.
        look.shades = GradientPair{look.back, look.back};
    }
    return look;
}

int CItemTypeEdit::GetTypeIndex() const
{
    return CurrentLook().index;
}

bool CItemTypeEdit::UsesGradient() const
{
    // All three must hold: gradient allowed, the setting nonzero (it defaults to 1, so it is on
    // when unset), and a type with its own colours.
    return m_gradientAllowed && GetProfileInt(ConstName::Common, ConstName::UG, 1) != 0 &&
           CurrentLook().ownColors;
}

void CItemTypeEdit::SetItemType(const QString &name)
{
    m_name = name;
    update();
}

void CItemTypeEdit::paintEvent(QPaintEvent *)
{
    const Look look = CurrentLook();
    QPainter painter(this);
    const QRect area = rect();
    if (UsesGradient())
        FillGradientRect(painter, area, look.shades.light, look.shades.dark, false, true);
    else
        painter.fillRect(area, ToQColor(look.back));
    constexpr int kIcon = CItemTypeList::kSmallIconSize;
    const auto *list = dynamic_cast<const CItemTypeList *>(GetItemTypeCatalog());
    ImagePixels large, small;
    if (list && look.index >= 0 && list->GetTypeIcons(look.index, large, small)) {
        // The icon is centred vertically and clamped at the top. For example, a 16-pixel icon in a
        // 22-pixel field sits at 3, and a field shorter than the icon puts it at 0.
        const int top = std::max(0, (area.height() - kIcon) / 2);
        painter.drawPixmap(2, top,
                           PixmapFromPixels(small, list->GetSmallImages().GetImageWidth(),
                                            list->GetSmallImages().GetImageHeight()));
    }
    // The name follows an 18-pixel icon column, 4 pixels on and 1 down.
    const QRect textRect = area.adjusted(18 + 4, 1, 0, 0);
    painter.setPen(ToQColor(look.text));
    painter.setFont(font());
    // A long name is cut at the field's edge rather than drawn past it.
    painter.setClipRect(area);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_name);
}
